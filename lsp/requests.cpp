// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "lsp/requests.h"

#include "checker/rules.h"
#include "checker/story.h"
#include "engine/script_file.h"
#include "engine/sound.h"
#include "engine/statement_effects.h"
#include "engine/statement_files.h"
#include "engine/statement_layout.h"
#include "lsp/protocol.h"
#include "tools/encode_events/event_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Lsp {

namespace {

using Module1::Command;
using Module1::FieldLayout;
using Module1::StatementLayout;

// Turns the checker's findings and single statement lines into the JSON and text that a language
// client shows, keeping no state between calls. A document's path is first resolved to a story
// folder and event number, and its text is split into lines. Diagnostics are built from the
// findings and those lines, while hover, completion and definition each look up the layout of one
// statement line. Hover and definition share one list of the files a statement reads, so both name
// the same files, and look on disk at every call. Client positions count from zero and checker
// lines and columns from one, so the helpers here convert between them.
constexpr const char *ServerName = "rufunari-check";

// The protocol's DiagnosticSeverity and CompletionItemKind values.
int severityCode(Checker::Severity severity)
{
    // There is no default case, so a compiler can warn when a severity is added without a code
    // here.
    switch (severity) {
    case Checker::Severity::Error:
        return 1;
    case Checker::Severity::Warning:
        return 2;
    case Checker::Severity::Note:
        return 3;
    }
    // Reached only by a value outside the enumerators, which is then reported as an error.
    return 1;
}
constexpr int KeywordItem = 14;
constexpr int FileItem = 17;

QJsonObject lineRange(int line, int column, const QStringList &lines)
{
    // A line of zero or less is a finding without a line of its own; it goes to the very start of
    // the document.
    if (line <= 0)
        return range(0, 0, 0, 0);
    const int l = line - 1;
    const int start = qMax(column - 1, 0);
    // The end never falls before the start: a column past the end of the line, or a line that
    // `lines` does not hold, gives an empty range at the column.
    const int end = l < lines.size() ? qMax(int(lines.at(l).size()), start) : start;
    return range(l, start, l, end);
}

bool fileThere(const QString &folder, const QString &relative)
{
    // A directory of that name does not count as the file.
    return QFileInfo(QDir(folder).filePath(relative)).isFile();
}

// The column (1-based) `character` stands in, inside `field`?
bool inField(const FieldLayout &field, int character)
{
    const int column = character + 1;
    // A width of 0 means the field runs to the end of the line. Otherwise the end is exclusive: a
    // field at column 3 of width 2 holds characters 2 and 3, but not 4.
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
    return text.isEmpty() ? QCoreApplication::translate("LanguageServer", "(empty)") : text;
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
        // Kept with the diagnostic, so the code action it asks for later needs
        // nothing else.
        QJsonArray fixes;
        for (const Checker::Fix &fix : finding.fixes) {
            const int at = qMax(fix.column - 1, 0);
            fixes.append(QJsonObject{
                {"title", fix.description},
                {"range", range(finding.line - 1, at, finding.line - 1, at + fix.length)},
                {"newText", fix.text}});
        }
        if (!fixes.isEmpty() && finding.line > 0)
            diagnostic.insert("data", QJsonObject{{"fixes", fixes}});
        out.append(diagnostic);
    }
    return out;
}

QJsonArray codeActionsFor(const QJsonArray &diagnostics, const QString &uri, int first, int last)
{
    QJsonArray actions;
    for (const auto &value : diagnostics) {
        const QJsonObject diagnostic = value.toObject();
        const int line =
            diagnostic.value("range").toObject().value("start").toObject().value("line").toInt(-1);
        if (line < first || line > last)
            continue;
        const QJsonArray fixes = diagnostic.value("data").toObject().value("fixes").toArray();
        for (const auto &fix : fixes) {
            const QJsonObject f = fix.toObject();
            QJsonObject edit{{"range", f.value("range")}, {"newText", f.value("newText")}};
            actions.append(QJsonObject{
                {"title", f.value("title")},
                {"kind", "quickfix"},
                {"diagnostics", QJsonArray{diagnostic}},
                {"isPreferred", fixes.size() == 1},
                {"edit", QJsonObject{{"changes", QJsonObject{{uri, QJsonArray{edit}}}}}}});
        }
    }
    return actions;
}

namespace {

// The sprite a character statement shows: the one the nearest sprite set above
// it loads under the statement's tag (character id × 100 + pose), with its line
// and slot; nothing when no set above loads it.
struct ShownSprite
{
    QString file;
    int line = -1;
    int slot = -1;
};

std::optional<ShownSprite> spriteShownAt(const QStringList &lines, int line, qint16 tag)
{
    for (int above = line - 1; above >= 0; --above) {
        const StatementLayout *layout = Module1::statementLayoutOf(lines.at(above));
        if (!layout || layout->command != Command::SpriteSet)
            continue;
        std::optional<ShownSprite> shown;
        Module1::WorkingValues values;
        Module1::walkSpriteSet(lines.at(above), values, [&](const Module1::SpriteLoad &load) {
            if (!shown && load.tag == tag)
                shown = ShownSprite{load.file, above, load.slot};
        });
        if (shown)
            return shown;
    }
    return std::nullopt;
}

QString pictureShown(const QString &folder, const QString &file)
{
    return QStringLiteral("\n\n![%1](%2)").arg(file, uriOfPath(QDir(folder).filePath(file)));
}

} // namespace

std::optional<QString> hoverText(const QStringList &lines, int at, const QString &folder,
                                 bool images)
{
    const QString line = at >= 0 && at < lines.size() ? lines.at(at) : QString();
    const StatementLayout *layout = Module1::statementLayoutOf(line);
    if (!layout)
        return std::nullopt;
    QString text =
        QStringLiteral("**%1** — %2\n\n")
            .arg(layout->letter(), QCoreApplication::translate("Statements", layout->name));
    QStringList pictures;
    if (layout->command == Command::SpriteSet) {
        text += QCoreApplication::translate(
            "LanguageServer",
            "| slot | columns | character | pose | picture |\n|---|---|---|---|---|\n");
        Module1::WorkingValues values;
        Module1::walkSpriteSet(line, values, [&](const Module1::SpriteLoad &load) {
            const FieldLayout first = Module1::spriteCharacterField(load.slot);
            text += QStringLiteral("| %1 | %2 | %3 | %4 | %5%6 |\n")
                        .arg(load.slot)
                        .arg(Checker::columnsText(first.column, 3))
                        .arg(load.characterId)
                        .arg(load.pose)
                        .arg(load.file,
                             fileThere(folder, load.file)
                                 ? QString()
                                 : QCoreApplication::translate("LanguageServer", " (missing)"));
            if (images && fileThere(folder, load.file) && !pictures.contains(load.file))
                pictures.append(load.file);
        });
        for (const QString &picture : std::as_const(pictures))
            text += pictureShown(folder, picture);
        return text;
    }
    if (!layout->fields.empty()) {
        text += QCoreApplication::translate("LanguageServer",
                                            "| field | columns | as written | the game reads |\n"
                                            "|---|---|---|---|\n");
        Module1::WorkingValues values;
        for (const FieldLayout &field : layout->fields) {
            const std::optional<QString> written = Module1::fieldText(field, line);
            const bool decoded = Module1::decodeField(field, line, values);
            QString read = Module1::workingValueText(field, values);
            if (layout->command == Command::Message && field.slot == Module1::WorkingSlot::Text)
                Module1::breakMessageLines(read);
            text +=
                QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                    .arg(QCoreApplication::translate("Statements", field.name),
                         Checker::columnsText(field.column, field.width),
                         written ? markdownCell(*written)
                                 : QCoreApplication::translate("LanguageServer", "(past the end)"),
                         decoded ? markdownCell(read)
                                 : QCoreApplication::translate(
                                       "LanguageServer", "cannot be read: the value before stays"));
        }
    }
    for (const Module1::StatementFile &named : namedFiles(line)) {
        text += QCoreApplication::translate("LanguageServer", "\nReads `%1`%2.")
                    .arg(named.file,
                         fileThere(folder, named.file)
                             ? QString()
                             : QCoreApplication::translate("LanguageServer", ", which is missing"));
        if (images && named.file.startsWith(QLatin1String("img/")) && fileThere(folder, named.file))
            pictures.append(named.file);
    }
    if (layout->command == Command::Character) {
        Module1::WorkingValues values;
        Module1::decodeFields(*layout, line, values);
        // The tag the game's character statement searches for; it stays 0 (no
        // tag is 0) when the statement empties its column or the tag would
        // leave the 16-bit range.
        Module1::wantCharacter(values);
        const qint16 tag = values.wantedTag;
        if (tag != 0) {
            const std::optional<ShownSprite> shown = spriteShownAt(lines, at, tag);
            if (shown) {
                text +=
                    QCoreApplication::translate(
                        "LanguageServer", "\nShows `%1`%2, which the sprite set at line %3 loads "
                                          "into slot %4.")
                        .arg(shown->file,
                             fileThere(folder, shown->file)
                                 ? QString()
                                 : QCoreApplication::translate("LanguageServer", " (missing)"))
                        .arg(shown->line + 1)
                        .arg(shown->slot);
                if (images && fileThere(folder, shown->file))
                    pictures.append(shown->file);
            } else {
                text +=
                    QCoreApplication::translate(
                        "LanguageServer", "\nShows the sprite of tag %1 (`%2`) once a sprite set "
                                          "has loaded it; no sprite set above in this file does.")
                        .arg(tag)
                        .arg(Module1::spritePictureFile(values.number, values.first));
            }
        }
    }
    for (const QString &picture : std::as_const(pictures))
        text += pictureShown(folder, picture);
    if (layout->command == Command::Sound) {
        Module1::WorkingValues values;
        Module1::decodeFields(*layout, line, values);
        if (!values.text.isEmpty() && !Module1::soundFile(values.text)) {
            text +=
                QCoreApplication::translate(
                    "LanguageServer", "\nThe sound name `%1` leaves `snd/`: the game plays nothing "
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
            items.append(QJsonObject{
                {"label", QString(layout.letter())},
                {"kind", KeywordItem},
                {"detail", QCoreApplication::translate("Statements", layout.name)},
                {"documentation", QCoreApplication::translate("Statements", layout.description)}});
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

// CR LF, a lone CR and a lone LF each end a line. "a\r\n\nb\n" gives "a", "" and "b".
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a pair, which would otherwise count as a second, empty line and
        // shift every line number after it.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is a line too, but a closing break adds no empty one. An editor
    // can therefore name a line one past this list, and empty text gives no lines at all, so an
    // index needs checking before use.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace Lsp
