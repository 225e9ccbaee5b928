// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/report_formats.h"

#include "engine/app_folder.h"
#include "progress/game_rules.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace Checker {

namespace {

// Renders a finished check report as SARIF or JSON bytes, and turns raw text and path bytes into
// forms fit for a terminal or a URI. Both reports walk the same diagnostics and take severities
// from one helper and rule ids from the rule table, so they agree on what counts as an error. The
// SARIF results point into the rule list by index, which ties that list to the table's order.
// Paths stay bytes until the last step, because they may not be valid UTF-8. Nothing here keeps
// state between calls.
bool turnsDirection(char16_t c)
{
    // The ranges hold the embeddings and overrides, then the isolates; the single values are the
    // left-to-right, right-to-left and Arabic letter marks. All lie below U+10000, so testing one
    // UTF-16 unit at a time misses none.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

// The length of the UTF-8 sequence at `at`, 0 when none starts there.
int utf8Sequence(const QByteArray &bytes, qsizetype at)
{
    // A byte past the end reads as 0, which is no continuation byte, so a sequence cut off by the
    // end of the path fails in the loop below without a separate length check.
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : 0; };
    const quint8 lead = byte(at);
    int length = 0;
    quint32 least = 0;
    // A position at or past the end would also come out as 1 here, so the caller must keep `at`
    // inside the array.
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // E2 80 AE gives 0x2, then 0x80, then 0x202E.
    quint32 code = lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // Well-formed bits can still be no character: E0 80 80 is an overlong 0, ED A0 80 a surrogate,
    // F4 90 80 80 lies above U+10FFFF.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString terminalText(const QString &text)
{
    // Works unit by unit, so both halves of a surrogate pair are copied unchanged. A line feed is
    // escaped as \x0A like the other controls, so wanted line breaks must be added after this
    // call.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F)
            out += QString::asprintf("\\x%02X", uint(u));
        else if ((u >= 0x80 && u <= 0x9F) || turnsDirection(u))
            out += QString::asprintf("\\u%04X", uint(u));
        else
            out += c;
    }
    return out;
}

QString pathText(const QByteArray &path)
{
    // After a bad byte decoding resumes at the very next one, so the bytes 61 FF 62 become a\xFFb.
    // Control characters are valid one-byte sequences and are copied; escaping those is left to
    // terminalText.
    QString out;
    for (qsizetype at = 0; at < path.size();) {
        const int length = utf8Sequence(path, at);
        if (length == 0) {
            // Without the cast to quint8 a signed char such as FF would widen to FFFFFFFF.
            out += QString::asprintf("\\x%02X", uint(quint8(path[at])));
            ++at;
            continue;
        }
        out += QString::fromUtf8(path.mid(at, length));
        at += length;
    }
    return out;
}

QString folderUri(const QByteArray &folder)
{
    QByteArray path = folder.endsWith('/') ? folder : folder + '/';
    return QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/"));
}

namespace {

QString levelName(Severity severity, bool warningsAreErrors)
{
    // Only warnings depend on the flag; a note stays a note even when warnings count as errors.
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("error");
    case Severity::Warning:
        return warningsAreErrors ? QStringLiteral("error") : QStringLiteral("warning");
    case Severity::Note:
        break;
    }
    return QStringLiteral("note");
}

// Written into each location and also as the key that defines the base; the two must match or the
// relative URIs do not resolve.
const QString AppFolderBase = QStringLiteral("APPFOLDER");

// A place in SARIF: a finding about a whole file has no region, one without a
// column starts at the line's first column.
QJsonObject sarifLocation(const Diagnostic &d)
{
    QJsonObject physical{{QStringLiteral("artifactLocation"),
                          QJsonObject{{QStringLiteral("uri"), d.file},
                                      {QStringLiteral("uriBaseId"), AppFolderBase}}}};
    // SARIF counts lines and columns from 1, so a 0 has to be left out rather than written.
    if (d.line > 0) {
        QJsonObject region{{QStringLiteral("startLine"), d.line}};
        if (d.column > 0)
            region.insert(QStringLiteral("startColumn"), d.column);
        physical.insert(QStringLiteral("region"), region);
    }
    return QJsonObject{{QStringLiteral("physicalLocation"), physical}};
}

QJsonObject message(const QString &text)
{
    return QJsonObject{{QStringLiteral("text"), text}};
}

// A note belongs to its finding and has no rule of its own.
QJsonObject jsonFinding(const Diagnostic &d, bool warningsAreErrors)
{
    QJsonObject o{{QStringLiteral("severity"), levelName(d.severity, warningsAreErrors)},
                  {QStringLiteral("file"), d.file},
                  {QStringLiteral("line"), d.line},
                  {QStringLiteral("column"), d.column},
                  {QStringLiteral("message"), d.message}};
    if (!d.notes.isEmpty()) {
        QJsonArray notes;
        for (const Diagnostic &note : d.notes)
            notes.append(jsonFinding(note, warningsAreErrors));
        o.insert(QStringLiteral("notes"), notes);
    }
    if (!d.fixes.isEmpty()) {
        QJsonArray fixes;
        for (const Fix &fix : d.fixes) {
            fixes.append(QJsonObject{{QStringLiteral("description"), fix.description},
                                     {QStringLiteral("line"), d.line},
                                     {QStringLiteral("column"), fix.column},
                                     {QStringLiteral("length"), fix.length},
                                     {QStringLiteral("replacement"), fix.text}});
        }
        o.insert(QStringLiteral("fixes"), fixes);
    }
    return o;
}

// Each fix as SARIF has it: the characters of the finding's line it replaces
// (endColumn is the column after them) and what goes in their place.
QJsonArray sarifFixes(const Diagnostic &d)
{
    QJsonArray fixes;
    for (const Fix &fix : d.fixes) {
        const QJsonObject region{{QStringLiteral("startLine"), d.line},
                                 {QStringLiteral("startColumn"), fix.column},
                                 {QStringLiteral("endColumn"), fix.column + fix.length}};
        const QJsonObject replacement{
            {QStringLiteral("deletedRegion"), region},
            {QStringLiteral("insertedContent"), QJsonObject{{QStringLiteral("text"), fix.text}}}};
        const QJsonObject change{{QStringLiteral("artifactLocation"),
                                  QJsonObject{{QStringLiteral("uri"), d.file},
                                              {QStringLiteral("uriBaseId"), AppFolderBase}}},
                                 {QStringLiteral("replacements"), QJsonArray{replacement}}};
        fixes.append(QJsonObject{{QStringLiteral("description"), message(fix.description)},
                                 {QStringLiteral("artifactChanges"), QJsonArray{change}}});
    }
    return fixes;
}

// Every rule the checker has, not only the ones this run found: a rule keeps its
// index from run to run and from story to story.
QJsonArray sarifRules()
{
    QJsonArray out;
    for (const RuleInfo &rule : rules()) {
        out.append(
            QJsonObject{{QStringLiteral("id"), QString::fromLatin1(rule.id)},
                        {QStringLiteral("name"), QString::fromLatin1(rule.name)},
                        {QStringLiteral("shortDescription"), message(ruleDescription(rule))},
                        {QStringLiteral("defaultConfiguration"),
                         QJsonObject{{QStringLiteral("level"), levelName(rule.level, false)}}}});
    }
    return out;
}

QJsonArray jsonEndings(const std::array<EndingReach, 4> &reach, EndingRule rule)
{
    QJsonArray out;
    // Slot 0 of the array is skipped, as ranks start at 1. The event number is padded to two
    // digits, so 9 would give "ibent/09".
    for (int rank = 1; rank <= 3; ++rank) {
        const EndingReach &r = reach[size_t(rank)];
        QJsonObject o{{QStringLiteral("rank"), rank},
                      {QStringLiteral("event"),
                       QStringLiteral("ibent/%1")
                           .arg(Module1::endingEvent(qint16(rank)), 2, 10, QLatin1Char('0'))},
                      {QStringLiteral("band"), endingBand(rank, rule)},
                      {QStringLiteral("reachable"), r.reachable}};
        if (r.reachable)
            o.insert(QStringLiteral("answers"), r.answers.toString());
        out.append(o);
    }
    return out;
}

} // namespace

std::optional<ReportFormat> reportFormatNamed(const QString &name)
{
    // The match is exact and case-sensitive: "JSON" gives nothing.
    if (name == u"text")
        return ReportFormat::Text;
    if (name == u"sarif")
        return ReportFormat::Sarif;
    if (name == u"json")
        return ReportFormat::Json;
    return std::nullopt;
}

QByteArray sarifReport(const CheckReport &report, const ReportTool &tool, bool warningsAreErrors)
{
    QJsonArray results;
    for (const Diagnostic &d : report.diagnostics) {
        QJsonObject result{{QStringLiteral("ruleId"), QString::fromLatin1(ruleInfo(d.rule).id)},
                           {QStringLiteral("ruleIndex"), ruleIndex(d.rule)},
                           {QStringLiteral("level"), levelName(d.severity, warningsAreErrors)},
                           {QStringLiteral("message"), message(d.message)},
                           {QStringLiteral("locations"), QJsonArray{sarifLocation(d)}}};
        if (!d.notes.isEmpty()) {
            QJsonArray related;
            int id = 0;
            for (const Diagnostic &note : d.notes) {
                QJsonObject location = sarifLocation(note);
                location.insert(QStringLiteral("id"), id++);
                location.insert(QStringLiteral("message"), message(note.message));
                related.append(location);
            }
            result.insert(QStringLiteral("relatedLocations"), related);
        }
        if (!d.fixes.isEmpty())
            result.insert(QStringLiteral("fixes"), sarifFixes(d));
        results.append(result);
    }

    // The folder as a directory URI, ending in a slash so the relative URIs of the
    // results resolve inside it; its own bytes, whatever they are.
    const QString folder = folderUri(Module1::nativePath(report.folder));
    const QJsonObject driver{{QStringLiteral("name"), tool.name},
                             {QStringLiteral("version"), tool.version},
                             {QStringLiteral("rules"), sarifRules()}};
    const QJsonObject run{
        {QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
        {QStringLiteral("originalUriBaseIds"),
         QJsonObject{{AppFolderBase, QJsonObject{{QStringLiteral("uri"), folder}}}}},
        {QStringLiteral("columnKind"), QStringLiteral("unicodeCodePoints")},
        {QStringLiteral("invocations"),
         QJsonArray{QJsonObject{{QStringLiteral("executionSuccessful"), true}}}},
        {QStringLiteral("results"), results}};
    const QJsonObject log{{QStringLiteral("version"), QStringLiteral("2.1.0")},
                          {QStringLiteral("runs"), QJsonArray{run}}};
    return QJsonDocument(log).toJson(QJsonDocument::Indented);
}

QByteArray jsonReport(const CheckReport &report, const ReportTool &tool, bool warningsAreErrors)
{
    QJsonArray findings;
    for (const Diagnostic &d : report.diagnostics) {
        QJsonObject finding = jsonFinding(d, warningsAreErrors);
        finding.insert(QStringLiteral("rule"), QString::fromLatin1(ruleInfo(d.rule).id));
        finding.insert(QStringLiteral("ruleName"), QString::fromLatin1(ruleInfo(d.rule).name));
        findings.append(finding);
    }

    // When warnings are raised, the findings above already say "error", so the warning count is 0
    // to agree with them. QJsonObject sorts its keys, so the order here does not show in the
    // output.
    QJsonObject out{
        {QStringLiteral("tool"), QJsonObject{{QStringLiteral("name"), tool.name},
                                             {QStringLiteral("version"), tool.version}}},
        // A folder name need not be UTF-8: the text names it for a reader, the URI
        // byte for byte.
        {QStringLiteral("folder"), pathText(Module1::nativePath(report.folder))},
        {QStringLiteral("folderUri"), folderUri(Module1::nativePath(report.folder))},
        {QStringLiteral("findings"), findings},
        {QStringLiteral("errors"), report.errors(warningsAreErrors)},
        {QStringLiteral("warnings"), warningsAreErrors ? 0 : report.warnings()},
        {QStringLiteral("messagesMeasured"), report.messagesMeasured}};

    const EndingAnalysis &a = report.endings;
    QJsonObject endings{{QStringLiteral("complete"), a.complete}};
    // An analysis that stopped early has no scores or endings to give, so a reader must test
    // "complete" before looking for them.
    if (!a.complete) {
        endings.insert(QStringLiteral("stoppedAtDay"), a.stoppedAtDay);
    } else {
        QJsonArray days;
        // The array is indexed by the day number itself, with LastDay included.
        for (int day = FirstDay; day <= LastDay; ++day) {
            const DayScores &d = a.days[size_t(day)];
            days.append(QJsonObject{{QStringLiteral("day"), day},
                                    {QStringLiteral("lowest"), d.lowest},
                                    {QStringLiteral("highest"), d.highest}});
        }
        endings.insert(QStringLiteral("days"), days);
        endings.insert(QStringLiteral("normal"), jsonEndings(a.normal, EndingRule::Normal));
        // A restarted run is banded by the normal rule; only the two replay lists below use the
        // replay rule.
        endings.insert(QStringLiteral("restarted"), jsonEndings(a.restarted, EndingRule::Normal));
        endings.insert(
            QStringLiteral("replay"),
            QJsonObject{{QStringLiteral("lowest"), a.replayLowest},
                        {QStringLiteral("highest"), a.replayHighest},
                        {QStringLiteral("endings"), jsonEndings(a.replay, EndingRule::Replay)},
                        {QStringLiteral("afterEnding"),
                         jsonEndings(a.replayAfterEnding, EndingRule::Replay)}});
    }
    out.insert(QStringLiteral("endings"), endings);
    return QJsonDocument(out).toJson(QJsonDocument::Indented);
}

} // namespace Checker
