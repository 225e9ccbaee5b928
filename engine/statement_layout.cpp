// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/statement_layout.h"

#include "engine/statement_handlers.h"

#include <QtGlobal>

namespace Module1 {

namespace {

using S = WorkingSlot;

// Columns are 1-based and inclusive; a width of 0 is a rest field.
constexpr FieldLayout SceneFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "scene name"), 2, 2, false, S::Text}};
constexpr FieldLayout CharacterFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "character id"), 2, 1, true, S::Number},
    {QT_TRANSLATE_NOOP("Statements", "pose number"), 3, 2, true, S::First},
    {QT_TRANSLATE_NOOP("Statements", "stage column"), 5, 1, true, S::Second},
};
constexpr FieldLayout ViewFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "view name"), 2, 2, false, S::Text},
    {QT_TRANSLATE_NOOP("Statements", "view type"), 4, 1, true, S::Number},
};
constexpr FieldLayout PauseFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "seconds"), 2, 0, true, S::Number}};
constexpr FieldLayout SoundFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "sound name"), 2, 0, false, S::Text}};
constexpr FieldLayout ChoiceFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "block 1 length"), 2, 2, true, S::First},
    {QT_TRANSLATE_NOOP("Statements", "block 2 length"), 4, 2, true, S::Second},
};
constexpr FieldLayout AffectionFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "amount"), 2, 1, true, S::Sum}};
constexpr FieldLayout MessageFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "marker index"), 2, 1, true, S::First},
    {QT_TRANSLATE_NOOP("Statements", "speaker column"), 3, 1, true, S::Second},
    {QT_TRANSLATE_NOOP("Statements", "message text"), 4, 0, false, S::Text},
};
constexpr FieldLayout TitleFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "title"), 2, 0, false, S::Text}};
constexpr FieldLayout FlagBranchFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "flag index"), 2, 1, true, S::Number},
    {QT_TRANSLATE_NOOP("Statements", "block 1 length"), 3, 2, true, S::First},
    {QT_TRANSLATE_NOOP("Statements", "block 2 length"), 5, 2, true, S::Second},
};
constexpr FieldLayout SetFlagFields[] = {
    {QT_TRANSLATE_NOOP("Statements", "flag index"), 2, 1, true, S::First},
    {QT_TRANSLATE_NOOP("Statements", "flag value"), 3, 1, true, S::Second},
};

// One row per statement, in letter order: letter, name, how a finding names it,
// fields, caption lines, whether blocks follow, handler. J decodes its 20
// triples itself, slot by slot (walkSpriteSet). The letters are distinct, so a
// line matches one row at most and the order changes nothing.
using C = Command;
namespace H = Handlers;
const StatementLayout Layouts[] = {
    {C::Scene, QT_TRANSLATE_NOOP("Statements", "scene"),
     QT_TRANSLATE_NOOP("Statements", "the scene statement"), SceneFields, 0, false, H::showScene},
    {C::Character, QT_TRANSLATE_NOOP("Statements", "character"),
     QT_TRANSLATE_NOOP("Statements", "the character statement"), CharacterFields, 0, false,
     H::showCharacter},
    {C::View, QT_TRANSLATE_NOOP("Statements", "view"),
     QT_TRANSLATE_NOOP("Statements", "the view statement"), ViewFields, 0, false, H::showView},
    {C::Pause, QT_TRANSLATE_NOOP("Statements", "pause"),
     QT_TRANSLATE_NOOP("Statements", "the pause"), PauseFields, 0, false, H::pause},
    {C::Sound, QT_TRANSLATE_NOOP("Statements", "sound"),
     QT_TRANSLATE_NOOP("Statements", "the sound statement"), SoundFields, 0, false, H::playSound},
    {C::Choice, QT_TRANSLATE_NOOP("Statements", "choice"),
     QT_TRANSLATE_NOOP("Statements", "the choice"), ChoiceFields, AnswerButtons, true,
     H::offerChoice},
    {C::Affection, QT_TRANSLATE_NOOP("Statements", "affection"),
     QT_TRANSLATE_NOOP("Statements", "the affection statement"), AffectionFields, 0, false,
     H::addAffection},
    {C::Message, QT_TRANSLATE_NOOP("Statements", "message"),
     QT_TRANSLATE_NOOP("Statements", "the message"), MessageFields, 0, false, H::showMessage},
    {C::TitleCard, QT_TRANSLATE_NOOP("Statements", "title card"),
     QT_TRANSLATE_NOOP("Statements", "the title card"), TitleFields, 0, false, H::showTitleCard},
    {C::SpriteSet,
     QT_TRANSLATE_NOOP("Statements", "sprite set"),
     QT_TRANSLATE_NOOP("Statements", "the sprite set"),
     {},
     0,
     false,
     H::loadSprites},
    {C::FlagBranch, QT_TRANSLATE_NOOP("Statements", "flag branch"),
     QT_TRANSLATE_NOOP("Statements", "the flag branch"), FlagBranchFields, 0, true,
     H::branchOnFlag},
    {C::SetFlag, QT_TRANSLATE_NOOP("Statements", "set flag"),
     QT_TRANSLATE_NOOP("Statements", "the flag statement"), SetFlagFields, 0, false, H::setFlag},
    {C::Nothing,
     QT_TRANSLATE_NOOP("Statements", "nothing"),
     QT_TRANSLATE_NOOP("Statements", "the empty statement"),
     {},
     0,
     false,
     H::doNothing},
};

// The number value a field is decoded into; the sum value for the text slot too,
// which no number field names.
template <typename Values> auto &numberSlot(WorkingSlot slot, Values &values)
{
    switch (slot) {
    case S::Number:
        return values.number;
    case S::First:
        return values.first;
    case S::Second:
        return values.second;
    case S::Sum:
    case S::Text:
        break;
    }
    return values.sum;
}

} // namespace

std::span<const StatementLayout> statementTable()
{
    return Layouts;
}

const StatementLayout *statementLayout(QChar letter)
{
    for (const StatementLayout &layout : Layouts) {
        if (layout.letter() == letter)
            return &layout;
    }
    return nullptr;
}

const StatementLayout &statementLayout(Command command)
{
    return *statementLayout(QChar(char16_t(command)));
}

const StatementLayout *statementLayoutOf(const QString &line)
{
    return line.isEmpty() ? nullptr : statementLayout(line.at(0));
}

std::optional<QString> fieldText(const FieldLayout &field, const QString &line)
{
    if (field.width == 0)
        return takeRest(line, field.column);
    return takeField(line, field.column, field.width);
}

bool decodeField(const FieldLayout &field, const QString &line, WorkingValues &values)
{
    if (!field.number) {
        const std::optional<QString> text = fieldText(field, line);
        if (!text)
            return false;
        values.text = *text;
        return true;
    }
    // A number is read where it stands, without a copy of its text: the checker
    // decodes every statement once for each state it plays it in.
    QStringView text(line);
    if (field.width == 0) {
        if (line.size() < field.column - 1)
            return false;
        text = text.sliced(field.column - 1);
    } else if (field.column < 1 || field.column > line.size()) {
        text = QStringView();
    } else {
        text = text.sliced(field.column - 1).left(field.width);
    }
    return storeInto(numberSlot(field.slot, values), decodeNumber(text));
}

void decodeFields(const StatementLayout &layout, const QString &line, WorkingValues &values)
{
    for (const FieldLayout &field : layout.fields)
        decodeField(field, line, values);
}

QString workingValueText(const FieldLayout &field, const WorkingValues &values)
{
    if (field.slot == S::Text)
        return values.text;
    return QString::number(numberSlot(field.slot, values));
}

void breakMessageLines(QString &text)
{
    text.replace(u'\\', QStringLiteral("\r\n"));
}

FieldLayout spriteCharacterField(int slot)
{
    return {QT_TRANSLATE_NOOP("Statements", "character id"), 2 + 3 * slot, 1, true, S::First};
}

FieldLayout spritePoseField(int slot)
{
    return {QT_TRANSLATE_NOOP("Statements", "pose number"), 3 + 3 * slot, 2, true, S::Second};
}

void walkSpriteSet(const QString &line, WorkingValues &values,
                   const std::function<void(const SpriteLoad &)> &load)
{
    for (int s = 0; s < SpriteSlots; ++s) {
        decodeField(spriteCharacterField(s), line, values);
        decodeField(spritePoseField(s), line, values);
        // A character id of 0 leaves the slot as it is.
        if (values.first <= 0)
            continue;
        values.text = spritePrefix(values.first);
        const QString file = spritePictureFile(values.first, values.second);
        // The slot gets the last tag that could be computed, even when this one
        // leaves the 16-bit range.
        storeInto(values.sum, spriteTag(values.first, values.second));
        load({s, values.first, values.second, file, values.sum});
    }
}

QString scenePictureFile(const QString &sceneName)
{
    return QStringLiteral("img/scene") + sceneName;
}

QString viewPictureFile(const QString &viewName)
{
    return QStringLiteral("img/view") + viewName;
}

QString viewMaskFile(const QString &viewName)
{
    return QStringLiteral("img/mask_view") + viewName;
}

QString spritePrefix(qint16 characterId)
{
    switch (characterId) {
    case 1:
        return QStringLiteral("ruf");
    case 2:
        return QStringLiteral("tani");
    default:
        return QStringLiteral("other");
    }
}

QString spritePictureFile(qint16 characterId, qint16 pose)
{
    // The format "00": at least two digits, a sign in front of them.
    const QString digits = QString::number(qAbs(int(pose))).rightJustified(2, u'0');
    return QStringLiteral("img/") + spritePrefix(characterId) +
           (pose < 0 ? QStringLiteral("-") : QString()) + digits;
}

std::optional<qint16> spriteTag(qint16 characterId, qint16 pose)
{
    const std::optional<qint16> hundreds = checkedMul(characterId, 100);
    return hundreds ? checkedAdd(*hundreds, pose) : std::nullopt;
}

bool isEmptyPictureName(const QString &name)
{
    return name == u"00";
}

} // namespace Module1
