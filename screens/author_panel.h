// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFrame>
#include <QMap>
#include <QStringList>

#include <functional>

class Form1;
class QLabel;
class QPlainTextEdit;

/// For story authors only: what the game skipped or could not read while the
/// event played, what the checker finds in it, and what the watch did, over the
/// top of the game window's stage, at ibent/NN.rfn:LINE:COLUMN where a source
/// is there. F9 or its button hides it, F9 brings it back. A player's game
/// never makes one.
class AuthorPanel : public QFrame
{
    Q_OBJECT

public:
    /// The panel of `game`, made and shown on first use.
    static AuthorPanel *of(Form1 *game);
    /// The panel of the game window when it has one, otherwise null.
    static AuthorPanel *ofGameWindow();

    /// The one line at its top: what plays, or what the watch waits for.
    void setStatus(const QString &text);
    QString status() const;
    /// One part of what it lists, in a fixed order: what the watch could not
    /// write, the checker's findings, what the game skipped.
    enum class Part { Sources, Findings, Skipped };
    void setLines(Part part, const QStringList &lines);
    void addLine(Part part, const QString &line);
    /// Everything it shows, status first, as text.
    QString text() const;

    /// Where a diagnostic of the engine (a skipped step) stands in what the
    /// author wrote: "ibent/03:17: ..." becomes "ibent/03.rfn:17:1: ..." when
    /// the story folder holds that source.
    static QString atSource(const QString &diagnostic);

    /// The event file the panel tells of, "ibent/03"; empty before the first.
    QString event() const { return m_event; }
    /// Another event begins: what was skipped in the one before is gone.
    void setEvent(const QString &eventName);

    /// From here on, what the engine and the stage skip is also listed in the
    /// panel `panelOf` gives (by default the game window's, when it has one).
    static void listSkippedSteps(std::function<AuthorPanel *()> panelOf = {});

signals:
    /// A part's lines were set, whether or not they changed: the findings of a
    /// save are in even when they are those of the save before.
    void linesTold(AuthorPanel::Part part);

private:
    explicit AuthorPanel(Form1 *game);
    void showLines();
    void fitHeight();

    QLabel *m_status = nullptr;
    QPlainTextEdit *m_lines = nullptr;
    QMap<Part, QStringList> m_parts;
    QString m_event;
};
