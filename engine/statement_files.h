// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/fields.h"
#include "engine/statement_layout.h"

#include <QList>
#include <QString>

#include <span>

// The files a statement reads: the scene picture of A, the view picture of C and,
// for view type 1, its mask, the sound of E, and for J the sprite of every slot
// it loads. The runner's stage and sound read them; the checker looks for them,
// the author's watch watches them and the language server links them by this one
// definition, so none of them can name a file the game would not read.

namespace Module1 {

struct StatementFile
{
    /// The field that asks for the file: the name of A, C or E, the view type
    /// for the mask, a sprite slot's character and pose (three columns) for J.
    FieldLayout field;
    QString file;     ///< relative to the application folder: "img/scene05", "snd/se/door.wav"
    const char *what; ///< how a finding names it: "the scene picture"
    int slot = -1;    ///< J: the slot that loads it
};

enum class FileReach {
    /// What the statement reads with the working values it has decoded.
    Read,
    /// Everything it may read whatever the values before it held: the view
    /// mask at any view type.
    Possible,
};

/// The files statement `command` reads, its fields decoded into `values`
/// already; `loads` are the slots a J loads (walkSpriteSet). In the order the
/// statement reads them; a sprite set may name a file more than once.
QList<StatementFile> statementFiles(Command command, const WorkingValues &values,
                                    std::span<const SpriteLoad> loads,
                                    FileReach reach = FileReach::Read);

/// The same for the statement in `line`, decoding its fields into `values` first
/// (the working values it meets, which it leaves as the runner's decoding
/// would). Nothing for a comment.
QList<StatementFile> statementFiles(const QString &line, WorkingValues &values,
                                    FileReach reach = FileReach::Read);

} // namespace Module1
