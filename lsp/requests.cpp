// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "lsp/requests.h"

#include "checker/rules.h"
#include "checker/story.h"
#include "engine/script_file.h"
#include "engine/sound.h"
#include "engine/statement_files.h"
#include "engine/statement_layout.h"
#include "lsp/protocol.h"
#include "tools/encode_events/event_source.h"

#include <QDir>
#include <QFileInfo>

namespace Lsp {

namespace {

using Module1::Command;
using Module1::FieldLayout;
using Module1::StatementLayout;

constexpr const char *ServerName = "rufunari-check";

// The protocol's DiagnosticSeverity and CompletionItemKind values.
int severityCode(Checker::Severity severity)
{
    switch (severity) {
    case Checker::Severity::Error:
        return 1;
    case Checker::Severity::Warning:
        return 2;
    case Checker::Severity::Note:
        return 3;
    }
    return 1;
}
constexpr int KeywordItem = 14;
constexpr int FileItem = 17;

QJsonObject lineRange(int line, int column, const QStringList &lines)
{
    if (line <= 0)
        return range(0, 0, 0, 0);
    const int l = line - 1;
    const int start = qMax(column - 1, 0);
    const int end = l < lines.size() ? qMax(int(lines.at(l).size()), start) : start;
    return range(l, start, l, end);
}

bool fileThere(const QString &folder, const QString &relative)
{
    return QFileInfo(QDir(folder).filePath(relative)).isFile();
}

// The column (1-based) `character` stands in, inside `field`?
bool inField(const FieldLayout &field, int character)
{
    const int column = character + 1;
    return column >= field.column && (field.width == 0 || column < field.column + field.width);
}

// The files a statement reads, each with the field that asks for it, as the
// game reads them; every line is read from fresh working values.
QList<Module1::StatementFile> namedFiles(const QString &line)
{
    Module1::WorkingValues values;
    return Module1::statementFiles(line, values);
}

QString markdownCell(QString text)
{
    text.replace(u'|', QStringLiteral("\\|"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("⏎"));
    return text.isEmpty() ? QStringLiteral("(empty)") : text;
}

} // namespace

std::optional<StoryPlace> storyPlace(const QString &path)
{
    const QFileInfo info(path);
    if (info.dir().dirName() != QLatin1String("ibent"))
        return std::nullopt;
    // By name, not by QDir::cdUp, which stays put when the folder above is not on
    // disk yet (a story being written from a new editor buffer).
    const QString folder = QFileInfo(info.absolutePath()).absolutePath();
    const QString name = QStringLiteral("ibent/") + info.fileName();
    for (int number = 0; number < Checker::EventCount; ++number) {
        const QString eventName = Module1::eventFileName(qint16(number));
        if (name == eventName)
            return StoryPlace{folder, number, eventName, false};
        if (name == EventSource::sourceNameOf(eventName))
            return StoryPlace{folder, number, name, true};
    }
    return std::nullopt;
}

QJsonArray diagnosticsFor(const QList<Checker::Diagnostic> &findings, const QString &file,
                          const QStringList &lines, const QString &folder)
{
    QJsonArray out;
    for (const Checker::Diagnostic &finding : findings) {
        if (finding.file != file)
            continue;
        QJsonObject diagnostic{
            {"range", lineRange(finding.line, finding.column, lines)},
            {"severity", severityCode(finding.severity)},
            {"code", QString::fromLatin1(Checker::ruleInfo(finding.rule).id)},
            {"source", ServerName},
            {"message", finding.message},
        };
        QJsonArray related;
        for (const Checker::Diagnostic &note : finding.notes) {
            const QStringList noteLines = note.file == file ? lines : QStringList();
            related.append(QJsonObject{
                {"location", QJsonObject{{"uri", uriOfPath(QDir(folder).filePath(note.file))},
                                         {"range", lineRange(note.line, note.column, noteLines)}}},
                {"message", note.message},
            });
        }
        if (!related.isEmpty())
            diagnostic.insert("relatedInformation", related);
        out.append(diagnostic);
    }
    return out;
}

std::optional<QString> hoverText(const QString &line, const QString &folder)
{
    const StatementLayout *layout = Module1::statementLayoutOf(line);
    if (!layout)
        return std::nullopt;
    QString text = QStringLiteral("**%1** — %2\n\n").arg(layout->letter(), layout->name);
    if (layout->command == Command::SpriteSet) {
        text += QStringLiteral(
            "| slot | columns | character | pose | picture |\n|---|---|---|---|---|\n");
        Module1::WorkingValues values;
        Module1::walkSpriteSet(line, values, [&](const Module1::SpriteLoad &load) {
            const FieldLayout first = Module1::spriteCharacterField(load.slot);
            text +=
                QStringLiteral("| %1 | %2 | %3 | %4 | %5%6 |\n")
                    .arg(load.slot)
                    .arg(Checker::columnsText(first.column, 3))
                    .arg(load.characterId)
                    .arg(load.pose)
                    .arg(load.file,
                         fileThere(folder, load.file) ? QString() : QStringLiteral(" (missing)"));
        });
        return text;
    }
    if (!layout->fields.empty()) {
        text += QStringLiteral("| field | columns | as written | the game reads |\n"
                               "|---|---|---|---|\n");
        Module1::WorkingValues values;
        for (const FieldLayout &field : layout->fields) {
            const std::optional<QString> written = Module1::fieldText(field, line);
            const bool decoded = Module1::decodeField(field, line, values);
            QString read = Module1::workingValueText(field, values);
            if (layout->command == Command::Message && field.slot == Module1::WorkingSlot::Text)
                Module1::breakMessageLines(read);
            text += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                        .arg(QString::fromLatin1(field.name),
                             Checker::columnsText(field.column, field.width),
                             written ? markdownCell(*written) : QStringLiteral("(past the end)"),
                             decoded ? markdownCell(read)
                                     : QStringLiteral("cannot be read: the value before stays"));
        }
    }
    for (const Module1::StatementFile &named : namedFiles(line)) {
        text += QStringLiteral("\nReads `%1`%2.")
                    .arg(named.file, fileThere(folder, named.file)
                                         ? QString()
                                         : QStringLiteral(", which is missing"));
    }
    if (layout->command == Command::Sound) {
        Module1::WorkingValues values;
        Module1::decodeFields(*layout, line, values);
        if (!values.text.isEmpty() && !Module1::soundFile(values.text)) {
            text += QStringLiteral("\nThe sound name `%1` leaves `snd/`: the game plays nothing "
                                   "and only stops the sound still playing.")
                        .arg(values.text);
        }
    }
    return text;
}

QJsonArray completionItems(const QString &line, int character, const QString &folder)
{
    QJsonArray items;
    if (character == 0) {
        for (const StatementLayout &layout : Module1::statementTable()) {
            items.append(QJsonObject{{"label", QString(layout.letter())},
                                     {"kind", KeywordItem},
                                     {"detail", QString::fromLatin1(layout.name)},
                                     {"documentation", QString::fromLatin1(layout.description)}});
        }
        return items;
    }
    const StatementLayout *layout = Module1::statementLayoutOf(line);
    if (!layout || layout->fields.empty() || !inField(layout->fields.front(), character))
        return items;
    // Names as the statement spells them: the scene or view name is what follows
    // "scene" or "view" in the file's name; a sound is named by its whole file name.
    QString prefix;
    QString sub;
    switch (layout->command) {
    case Command::Scene:
        sub = QStringLiteral("img");
        prefix = QStringLiteral("scene");
        break;
    case Command::View:
        sub = QStringLiteral("img");
        prefix = QStringLiteral("view");
        break;
    case Command::Sound:
        sub = QStringLiteral("snd");
        break;
    default:
        return items;
    }
    const QDir dir(QDir(folder).filePath(sub));
    const QStringList names =
        dir.entryList(QStringList{prefix + u'*'}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : names) {
        const QString label = name.mid(prefix.size());
        // Scene and view names are two characters wide; a longer one is no name
        // a statement can give.
        if (label.isEmpty() || (!prefix.isEmpty() && label.size() != 2))
            continue;
        items.append(
            QJsonObject{{"label", label}, {"kind", FileItem}, {"detail", sub + u'/' + name}});
    }
    return items;
}

std::optional<QString> definitionPath(const QString &line, int character, const QString &folder)
{
    const StatementLayout *layout = Module1::statementLayoutOf(line);
    if (!layout)
        return std::nullopt;
    QList<Module1::StatementFile> files = namedFiles(line);
    // A statement reads nothing outside img/ and snd/, so it leads nowhere else.
    files.removeIf([](const Module1::StatementFile &named) {
        const QString clean = QDir::cleanPath(named.file);
        return !clean.startsWith(QLatin1String("img/")) && !clean.startsWith(QLatin1String("snd/"));
    });
    for (const Module1::StatementFile &named : files) {
        if (inField(named.field, character) && fileThere(folder, named.file))
            return QDir(folder).filePath(named.file);
    }
    // Anywhere else on a statement that reads one file: that file.
    if (files.size() == 1 && fileThere(folder, files.front().file))
        return QDir(folder).filePath(files.front().file);
    return std::nullopt;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace Lsp
