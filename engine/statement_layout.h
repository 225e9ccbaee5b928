// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/fields.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <span>

// The statement table: one row per command letter with the statement's name, its
// fields (which columns they stand at and which working value each one is decoded
// into), the lines it reads and the runner's handler that executes it. The runner
// dispatches and decodes by this table, its trace names statements by it, and the
// event checker and the story tests read the same rows, so none of them can
// disagree about a letter or a column.

namespace Module1 {

struct Statement;
using StatementHandler = void (*)(Statement &);

/// The thirteen statements by their command letters. The letters are spelled
/// here and nowhere else; every other line of an event file is a comment.
enum class Command : char16_t {
    Scene = u'A',
    Character = u'B',
    View = u'C',
    Pause = u'D',
    Sound = u'E',
    Choice = u'F',
    Affection = u'G',
    Message = u'H',
    TitleCard = u'I',
    SpriteSet = u'J',
    FlagBranch = u'K',
    SetFlag = u'L',
    Nothing = u'Z',
};

/// The working value a field is decoded into.
enum class WorkingSlot { Text, Number, First, Second, Sum };

struct FieldLayout
{
    const char *name; ///< what the field means, for messages ("pose number")
    int column;       ///< first column, 1-based
    int width;        ///< number of columns; 0 runs to the end of the line
    bool number;      ///< decoded as a number; otherwise taken as written
    WorkingSlot slot;
};

struct StatementLayout
{
    Command command;
    const char *name;        ///< what the statement is called, in traces: "choice"
    const char *description; ///< how a finding names it: "the choice"
    std::span<const FieldLayout> fields;
    /// Lines read right after the statement before its blocks (the captions of F).
    int captionLines;
    /// True for F and K: two blocks follow, one executed and one skipped.
    bool opensBlocks;
    /// What the runner does with the statement once its fields are decoded
    /// (engine/runner.cpp).
    StatementHandler execute;

    QChar letter() const { return QChar(char16_t(command)); }
};

/// Every row, in letter order.
std::span<const StatementLayout> statementTable();

/// The row of the statement with this command letter; nothing for a letter that
/// is no command (such lines are comments).
const StatementLayout *statementLayout(QChar letter);
/// The row of a command.
const StatementLayout &statementLayout(Command command);

/// The layout of the statement in `line`; nothing for a comment or an empty line.
const StatementLayout *statementLayoutOf(const QString &line);

/// The text of a field as the runner takes it: a fixed-width field is cut short or
/// empty past the end of the line; a field to the end of the line is nothing when
/// the line is too short for it.
std::optional<QString> fieldText(const FieldLayout &field, const QString &line);

/// Decodes one field into its working value; false when it cannot be decoded, and
/// then the working value keeps what it held.
bool decodeField(const FieldLayout &field, const QString &line, WorkingValues &values);

/// Decodes all of a statement's fields, in column order.
void decodeFields(const StatementLayout &layout, const QString &line, WorkingValues &values);

/// The working value a field is decoded into, as text for messages.
QString workingValueText(const FieldLayout &field, const WorkingValues &values);

/// D: the longest pause, in seconds. The timer's interval is a 16-bit number of
/// milliseconds, so a longer pause (or a negative one, which the timer refuses)
/// leaves the interval as it was.
constexpr qint16 MaxPauseSeconds = 32;

/// The answer buttons of a choice. The choice counts through them in the number
/// value, which is left at this count when the captions are read.
constexpr int AnswerButtons = 2;

/// H: the message text as lbl_Msg shows it; every "\" becomes a line break.
void breakMessageLines(QString &text);

// ---- the sprite set (J) ----------------------------------------------------

constexpr int SpriteSlots = 20;
/// The length of a J line that names every slot; a shorter one repeats its last
/// complete triple into the later slots.
constexpr int FullSpriteSetLength = 1 + 3 * SpriteSlots;

/// The character id and pose number fields of sprite slot `slot`.
FieldLayout spriteCharacterField(int slot);
FieldLayout spritePoseField(int slot);

/// One slot that a J statement loads.
struct SpriteLoad
{
    int slot;
    qint16 characterId;
    qint16 pose;
    QString file; ///< the picture, relative to the application folder
    qint16 tag;   ///< the slot's new sprite tag
};

/// Walks the 20 slots of a J statement in order, decoding into `values` with the
/// carry-over of failed fields, and calls `load` for each slot that receives a
/// sprite.
void walkSpriteSet(const QString &line, WorkingValues &values,
                   const std::function<void(const SpriteLoad &)> &load);

// ---- the files picture statements read -------------------------------------

/// A: "img/scene" and the scene name as written.
QString scenePictureFile(const QString &sceneName);
/// C: "img/view" and the view name.
QString viewPictureFile(const QString &viewName);
/// C with view type 1: "img/mask_view" and the view name.
QString viewMaskFile(const QString &viewName);
/// J: "ruf" for character 1, "tani" for 2, "other" for any other.
QString spritePrefix(qint16 characterId);
/// J: "img/", the prefix and the pose with at least two digits.
QString spritePictureFile(qint16 characterId, qint16 pose);
/// character id × 100 + pose; nothing when that leaves the 16-bit range.
std::optional<qint16> spriteTag(qint16 characterId, qint16 pose);

/// The name of the scene and view that shows nothing new ("00").
bool isEmptyPictureName(const QString &name);

} // namespace Module1
