// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/diagnostic.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What the language server answers, each a small function over the checker's
// findings and the statement table. Lines and characters are zero-based, as the
// protocol counts them; a character is a UTF-16 code unit of the decoded line,
// which for an event file is one column.

namespace Lsp {

/// Where a document stands in a story: the story's folder and the file's name in
/// it, "ibent/03" for an event file or its source's name.
struct StoryPlace
{
    QString folder;
    int event = 0;
    QString name;
    bool source = false; ///< UTF-8 source text rather than the code page 932 event file
};

/// The story a file belongs to: an event file ibent/NN (NN 00 to 10) of a folder,
/// or the source it is written from.
std::optional<StoryPlace> storyPlace(const QString &path);

/// The checker's findings on `file` ("ibent/03") as protocol diagnostics, each
/// spanning from its column to the end of its line in `lines`. Notes go along as
/// related information, located in `folder`.
QJsonArray diagnosticsFor(const QList<Checker::Diagnostic> &findings, const QString &file,
                          const QStringList &lines, const QString &folder);

/// The hover text (Markdown) for the statement at `line` of `lines`: its name and
/// each field by name, with its columns, the text as written and what the game
/// decodes it to, and for picture, sprite and sound statements the file they
/// read (for a character statement, the sprite a set above loads for it). With
/// `images`, each picture that is there is shown as well. Nothing for a comment.
std::optional<QString> hoverText(const QStringList &lines, int line, const QString &folder,
                                 bool images = false);

/// The quick fixes of `diagnostics` (as diagnosticsFor gives them) whose lines
/// meet the lines `first` to `last` of the document `uri`: each puts a name that
/// is there in place of a missing one.
QJsonArray codeActionsFor(const QJsonArray &diagnostics, const QString &uri, int first, int last);

/// Completion items at `character` in `line`: the statement letters at the start
/// of a line, scene and view names from img/ and sound names from snd/ in their
/// fields.
QJsonArray completionItems(const QString &line, int character, const QString &folder);

/// The file the statement in `line` names at `character` (a scene, view, mask,
/// sprite or sound) as a path in `folder`; nothing when it names none or the file
/// is not there.
std::optional<QString> definitionPath(const QString &line, int character, const QString &folder);

/// The document's text as the game's line reader splits it: CR LF, a lone CR or a
/// lone LF ends a line, and the last line may lack one.
QStringList splitLines(const QString &text);

} // namespace Lsp
