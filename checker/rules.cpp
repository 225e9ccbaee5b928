// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/rules.h"

#include <QCoreApplication>

namespace Checker {

namespace {

constexpr std::array<RuleInfo, RuleCount> Table{{
    {Rule::FieldNotANumber, "RF0001", "field-not-a-number",
     QT_TRANSLATE_NOOP(
         "Rules",
         "A number field holds something that is not a number, so the game uses the value an "
         "earlier field left."),
     Severity::Error},
    {Rule::FieldNotDigitsOfWidth, "RF0002", "field-not-digits-of-width",
     QT_TRANSLATE_NOOP(
         "Rules",
         "A number field is not decimal digits filling its width; the game still reads a number "
         "from it."),
     Severity::Warning},
    {Rule::LineEndsBeforeField, "RF0003", "line-ends-before-field",
     QT_TRANSLATE_NOOP(
         "Rules", "A line ends before one of its statement's fields, so the game uses the value an "
                  "earlier field left."),
     Severity::Error},
    {Rule::BlockLengthMismatch, "RF0004", "block-length-mismatch",
     QT_TRANSLATE_NOOP("Rules", "A block holds a statement of more than one line, so skipping the "
                                "block goes on at another "
                                "line than running it."),
     Severity::Error},
    {Rule::BlockPastEndOfFile, "RF0005", "block-past-end-of-file",
     QT_TRANSLATE_NOOP(
         "Rules",
         "A block of a choice or a flag branch is longer than what is left of the event file."),
     Severity::Error},
    {Rule::CaptionsPastEndOfFile, "RF0006", "captions-past-end-of-file",
     QT_TRANSLATE_NOOP("Rules", "The event file ends before the caption lines of a choice."),
     Severity::Error},
    {Rule::BlocksNestedTooDeep, "RF0007", "blocks-nested-too-deep",
     QT_TRANSLATE_NOOP(
         "Rules",
         "Blocks are nested deeper than the game goes; it does not execute the statements there."),
     Severity::Error},
    {Rule::NotCodePage932, "RF0008", "not-code-page-932",
     QT_TRANSLATE_NOOP(
         "Rules",
         "An event file holds bytes that are not code page 932; the game shows U+FFFD for them."),
     Severity::Error},
    {Rule::EventFileMissing, "RF0009", "event-file-missing",
     QT_TRANSLATE_NOOP(
         "Rules",
         "An event file of ibent/00 to ibent/10 is missing, so its event plays as an empty one."),
     Severity::Warning},
    {Rule::EventFileNotRegular, "RF0010", "event-file-not-regular",
     QT_TRANSLATE_NOOP("Rules", "An event file is a folder, a FIFO, a device, a socket or a broken "
                                "link; the game plays it "
                                "as an empty event."),
     Severity::Error},
    {Rule::FileMissing, "RF0011", "file-missing",
     QT_TRANSLATE_NOOP(
         "Rules",
         "A picture or sound that a statement names does not exist under that exact name."),
     Severity::Error},
    {Rule::FileNotRegular, "RF0012", "file-not-regular",
     QT_TRANSLATE_NOOP("Rules", "A picture or sound that a statement names is not a regular file; "
                                "the game cannot open it."),
     Severity::Error},
    {Rule::LinkLeavesFolder, "RF0013", "link-leaves-folder",
     QT_TRANSLATE_NOOP(
         "Rules",
         "A file of the story is a link that leads out of the application folder; a copy of the "
         "folder lacks it."),
     Severity::Warning},
    {Rule::SoundLeavesSnd, "RF0014", "sound-leaves-snd",
     QT_TRANSLATE_NOOP("Rules", "A sound name leads out of snd/; the game plays nothing."),
     Severity::Error},
    {Rule::SpriteNotInSlot, "RF0015", "sprite-not-in-slot",
     QT_TRANSLATE_NOOP("Rules", "A character statement looks for a sprite that no slot it reaches "
                                "holds on some way through "
                                "the event."),
     Severity::Error},
    {Rule::ShortSpriteSet, "RF0016", "short-sprite-set",
     QT_TRANSLATE_NOOP("Rules", "A sprite set line shorter than a full one loads its last sprite "
                                "into the later slots too."),
     Severity::Warning},
    {Rule::MessageTooLong, "RF0017", "message-too-long",
     QT_TRANSLATE_NOOP("Rules", "A message needs more lines than the message box shows at the "
                                "game's font; the rest is cut "
                                "off."),
     Severity::Warning},
    {Rule::FlagNeverTested, "RF0018", "flag-never-tested",
     QT_TRANSLATE_NOOP("Rules", "A flag is set but no flag branch of the story tests it."),
     Severity::Warning},
    {Rule::FlagNeverSet, "RF0019", "flag-never-set",
     QT_TRANSLATE_NOOP(
         "Rules",
         "A flag is tested but nothing in the story sets it, so the branch's block 2 never runs."),
     Severity::Warning},
    {Rule::EndingUnreachable, "RF0020", "ending-unreachable",
     QT_TRANSLATE_NOOP(
         "Rules", "An ending cannot be reached by playing days 1 to 7 in one run of the program."),
     Severity::Warning},
    {Rule::EndingsNotAnalysed, "RF0021", "endings-not-analysed",
     QT_TRANSLATE_NOOP("Rules", "The story has too many distinct scores and flags to follow; the "
                                "endings were not analysed."),
     Severity::Warning},
    {Rule::EventFileIsUtf8, "RF0022", "event-file-is-utf8",
     QT_TRANSLATE_NOOP(
         "Rules",
         "An event file holds UTF-8 text, not code page 932; the game shows its Japanese as other "
         "characters."),
     Severity::Error},
    {Rule::SourceNotEncodable, "RF0023", "source-not-encodable",
     QT_TRANSLATE_NOOP("Rules", "A source holds a character that has no code page 932 form, or "
                                "would read back as another, "
                                "or bytes that are not UTF-8."),
     Severity::Error},
    {Rule::EventFileNotWritten, "RF0024", "event-file-not-written",
     QT_TRANSLATE_NOOP(
         "Rules",
         "The event file beside a source is missing or is not that source as it stands; the game "
         "without --story plays the event file."),
     Severity::Warning},
    {Rule::PauseOutOfRange, "RF0025", "pause-out-of-range",
     QT_TRANSLATE_NOOP("Rules", "A pause is not 1 to 32 seconds; the game pauses as long as the "
                                "timer was last set, or not "
                                "at all."),
     Severity::Warning},
}};

// The table is indexed by the enumeration; a rule out of place would give a
// finding another rule's id.
static_assert([] {
    // Runs at compile time. Were rows 3 and 4 swapped, Table[3].rule would be 4 and the build
    // would stop. A forgotten last row is caught as well: it is zero-filled, so its rule reads as
    // FieldNotANumber, which is 0 and not its place. Surplus rows already fail in the array's
    // initialiser. The id and name strings are not compared, so a wrong number in an id has to be
    // caught by eye.
    for (std::size_t i = 0; i < Table.size(); ++i) {
        if (std::size_t(Table[i].rule) != i)
            return false;
    }
    return true;
}());

} // namespace

const std::array<RuleInfo, RuleCount> &rules()
{
    // The table is a compile-time constant, so the reference stays valid for the whole run and can
    // be read from several threads without a lock.
    return Table;
}

int ruleIndex(Rule rule)
{
    // The cast relies on the enumerators having no explicit values, so that they count up from 0.
    // Reordering them together with their rows would still compile, yet change the index that
    // reports carry.
    return int(rule);
}

QString ruleDescription(const RuleInfo &rule)
{
    return QCoreApplication::translate("Rules", rule.description);
}

const RuleInfo &ruleInfo(Rule rule)
{
    // The index is not range-checked. RuleCount is derived from PauseOutOfRange, so an enumerator
    // added after it without moving RuleCount would pass the check above and read past the end of
    // the table here.
    return Table[std::size_t(ruleIndex(rule))];
}

} // namespace Checker
