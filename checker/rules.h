// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace Checker {

enum class Severity { Error, Warning, Note };

/// Every kind of finding the checker makes. Code-review services track a finding
/// from run to run by its rule, so a rule keeps its id and place for good: a new
/// kind of finding goes at the end, and a retired one keeps its slot.
enum class Rule {
    FieldNotANumber,
    FieldNotDigitsOfWidth,
    LineEndsBeforeField,
    BlockLengthMismatch,
    BlockPastEndOfFile,
    CaptionsPastEndOfFile,
    BlocksNestedTooDeep,
    NotCodePage932,
    EventFileMissing,
    EventFileNotRegular,
    FileMissing,
    FileNotRegular,
    LinkLeavesFolder,
    SoundLeavesSnd,
    SpriteNotInSlot,
    ShortSpriteSet,
    MessageTooLong,
    FlagNeverTested,
    FlagNeverSet,
    EndingUnreachable,
    EndingsNotAnalysed,
    EventFileIsUtf8,
    SourceNotEncodable,
    EventFileNotWritten,
    PauseOutOfRange,
};

struct RuleInfo
{
    Rule rule;
    const char *id;          ///< "RF0001"
    const char *name;        ///< "field-not-a-number"
    const char *description; ///< in English; ruleDescription() for a reader. One sentence, as a
                             ///< review tool shows it beside the finding
    Severity level;          ///< what a finding of the rule is, before --werror
};

constexpr std::size_t RuleCount = std::size_t(Rule::PauseOutOfRange) + 1;

/// The rules in the order of their ids; a rule's place here is its index.
const std::array<RuleInfo, RuleCount> &rules();

const RuleInfo &ruleInfo(Rule rule);
int ruleIndex(Rule rule);

/// The rule's description in the language of the tools' messages.
QString ruleDescription(const RuleInfo &rule);

} // namespace Checker
