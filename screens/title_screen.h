// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "screens/screen_window.h"
#include "ui/window_lifetime.h"

#include <array>

class HotSpot;
class QLabel;

/// The title screen, the program's first window and its home: the cover of the
/// diary with new game, continue, character introductions, quit and the version
/// box. Creating it runs its load step, which reads the progress record from the
/// store. Unloading destroys it; the next use creates it anew, running the
/// load step again. What its options lead to is the game flow's business: the
/// window only reports which one was clicked.
class Form0 : public ScreenWindow, public WindowLifetime<Form0>
{
    Q_OBJECT
    friend class WindowLifetime<Form0>;

public:
    /// Shows in pic_title(0) the title picture for game_Rank, creating the title
    /// screen first when it does not exist.
    static void SetTitlePicture();

    /// The version box's text, "ルフナリ Ver.1.10" for version 1.1.0.0.
    static QString versionText();

    QLabel *pic_title(int index) const { return m_picTitle[index]; }
    HotSpot *Label1() const { return m_label[0]; }
    HotSpot *Label2() const { return m_label[1]; }
    HotSpot *Label3() const { return m_label[2]; }
    HotSpot *Label4() const { return m_label[3]; }
    HotSpot *Label5() const { return m_label[4]; }

    /// 思い出: opens the list of the endings seen over the title screen, as its
    /// settings menu does.
    void openEndingsSeen();

signals:
    void newGameClicked();
    void continueClicked();
    void introductionsClicked();
    void quitClicked();

protected:
    /// Escape on the title asks whether to quit, as the quit option would.
    void escapePressed() override;
    /// The settings menu, with 思い出 first.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    /// Makes the screen and runs the load step: the progress is read and the
    /// cover chosen by its rank.
    Form0();
    void applyTitlePicture();
    void onVersion();

    std::array<PictureLabel *, 5> m_picTitle{};
    std::array<HotSpot *, 5> m_label{};
};
