// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/story.h"

#include "checker/event_sources.h"

#include "engine/script_file.h"
#include "engine/statement_layout.h"
#include "progress/game_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace Checker {

namespace {

// The cast matters because plain char may be signed: byte 0xE3 would then compare as a negative
// number and never count as non-ASCII.
bool hasNonAscii(const QByteArray &bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool isUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        int more = 0;
        // These bounds apply to the second byte alone, where the strict cases are decided; later
        // bytes keep the full range 0x80 to 0xBF. After E0 the second byte must be at least 0xA0,
        // so the overlong E0 80 80 fails; after ED it must be at most 0x9F, so a surrogate such as
        // ED A0 80 fails.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c < 0x80) {
            ++p;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            // Catches continuation bytes with no lead byte, C0 and C1, which could only start
            // overlong forms, and F5 upwards, which lies beyond U+10FFFF.
            return false;
        }
        // The sequence takes more + 1 bytes, so this test has to come before p[1] is read. With
        // two bytes left of a three-byte form, 2 <= 2 holds and the cut-off sequence is refused.
        if (end - p <= more)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += more + 1;
    }
    return true;
}

} // namespace

QString eventRole(int number)
{
    if (number == 0)
        return QCoreApplication::translate("Checker", "the introductions");
    if (number >= FirstDay && number <= LastDay)
        return QCoreApplication::translate("Checker", "day %1").arg(number);
    for (qint16 rank = 1; rank <= 3; ++rank) {
        if (number == Module1::endingEvent(rank))
            return QCoreApplication::translate("Checker", "the rank %1 ending").arg(rank);
    }
    return QCoreApplication::translate("Checker", "event %1").arg(number);
}

EventLines::EventLines(const QStringList &lines)
{
    for (const QString &line : lines)
        *this += line;
}

QString EventLines::operator[](qsizetype i) const
{
    const qsizetype start = m_starts.at(i);
    // A line runs up to the start of the next one, the last up to the end of the text. With starts
    // 0, 3, 3 and five characters, the lines are 0 to 3, an empty one, and 3 to 5.
    const qsizetype end = i + 1 < m_starts.size() ? m_starts.at(i + 1) : m_text.size();
    return QString::fromRawData(m_text.constData() + start, end - start);
}

EventLines &EventLines::operator+=(QStringView line)
{
    // The start has to be taken before the text grows, as the old size is where the new line
    // begins. An empty line still adds a start and so keeps its place in the numbering.
    m_starts.append(m_text.size());
    m_text.append(line);
    return *this;
}

void EventLines::appendCp932(const QByteArray &bytes)
{
    m_starts.append(m_text.size());
    Module1::appendCp932(m_text, bytes);
}

QString specialFileKind(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return QString();
    if (::stat(native.constData(), &st) != 0)
        return QCoreApplication::translate("Checker", "a link that leads nowhere");
    if (S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QCoreApplication::translate("Checker", "a folder");
    if (S_ISFIFO(st.st_mode))
        return QCoreApplication::translate("Checker", "a FIFO");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QCoreApplication::translate("Checker", "a device");
    if (S_ISSOCK(st.st_mode))
        return QCoreApplication::translate("Checker", "a socket");
    return QCoreApplication::translate("Checker", "no regular file");
}

FolderInside::FolderInside(const QString &folder) : m_folder(folder)
{
    // The story is the folder and its data folders wherever they lead: an
    // installed game reaches ibent/, img/ and snd/ by links into the shared data
    // of the system, and a copy made as the system makes it keeps them.
    for (const char *root : {".", "ibent", "img", "snd"}) {
        char real[PATH_MAX];
        if (!::realpath(QFile::encodeName(QDir(folder).filePath(QLatin1String(root))).constData(),
                        real))
            continue;
        m_inside.push_back(QByteArray(real) == "/" ? QByteArray("/") : QByteArray(real) + '/');
    }
}

QString FolderInside::linkOutside(const QString &relative) const
{
    // Compared as the system's bytes: a folder whose name is not UTF-8 has no
    // faithful QString to compare by.
    char target[PATH_MAX];
    if (!::realpath(QFile::encodeName(QDir(m_folder).filePath(relative)).constData(), target))
        return QString();
    const QByteArray resolved(target);
    for (const QByteArray &inside : m_inside) {
        if (resolved.startsWith(inside))
            return QString();
    }
    return QFile::decodeName(resolved);
}

QString linkOutside(const QString &folder, const QString &relative)
{
    return FolderInside(folder).linkOutside(relative);
}

EventFile readEventFile(const QString &folder, int number, QList<Diagnostic> &findings)
{
    EventFile event;
    event.number = number;
    event.name = Module1::eventFileName(qint16(number));
    if (readEventSource(folder, event, findings))
        return event;
    Module1::ScriptFile file;
    const QString path = QDir(folder).filePath(event.name);
    const QString special = specialFileKind(path);
    if (!special.isEmpty()) {
        findings += makeDiagnostic(
            Rule::EventFileNotRegular, event.name, 0, 0,
            QCoreApplication::translate(
                "Checker", "the event file is %1, not a regular file: the game cannot open "
                           "it and plays %2 as an empty event")
                .arg(special, eventRole(number)));
        return event;
    }
    if (!file.open(path)) {
        findings += makeDiagnostic(
            Rule::EventFileMissing, event.name, 0, 0,
            QCoreApplication::translate("Checker", "event file missing: %1 plays as an empty event")
                .arg(eventRole(number)));
        return event;
    }
    event.exists = true;
    const QString outside = linkOutside(folder, event.name);
    if (!outside.isEmpty()) {
        findings += makeDiagnostic(
            Rule::LinkLeavesFolder, event.name, 0, 0,
            QCoreApplication::translate("Checker", "the event file is a link that leads out of "
                                                   "the application folder, to %1; the game "
                                                   "plays it, but a copy of the folder lacks it")
                .arg(outside));
    }
    // Each byte gives at most one character.
    event.lines.reserve(QFileInfo(path).size());
    QByteArray bytes;
    QList<Diagnostic> notCp932;
    bool utf8 = true;
    bool wide = false;
    while (file.readRawLine(bytes)) {
        if (utf8) {
            utf8 = isUtf8(bytes);
            wide = wide || hasNonAscii(bytes);
        }
        event.lines.appendCp932(bytes);
        const QString line = event.lines[event.lines.size() - 1];
        // The decoder marks every byte sequence it cannot read with U+FFFD; a
        // real U+FFFD has no cp932 form, so each one is a fault in the file.
        for (qsizetype i = line.indexOf(QChar(0xFFFD)); i >= 0;
             i = line.indexOf(QChar(0xFFFD), i + 1)) {
            notCp932 += makeDiagnostic(
                Rule::NotCodePage932, event.name, int(event.lines.size()), int(i) + 1,
                QCoreApplication::translate(
                    "Checker", "bytes that are not code page 932; the game shows U+FFFD here"));
        }
    }
    // An author's UTF-8 file would otherwise get one finding per character.
    if (utf8 && wide)
        readUtf8EventFile(folder, event, findings);
    else
        findings += notCp932;
    return event;
}

Story readStory(const QString &folder, QList<Diagnostic> &findings)
{
    Story story;
    story.folder = folder;
    for (int n = 0; n < EventCount; ++n)
        story.events[size_t(n)] = readEventFile(folder, n, findings);
    return story;
}

QString playedText(const Story &story)
{
    QString played;
    for (const EventFile &event : story.events) {
        played +=
            event.exists ? QStringLiteral("\x1e%1\n").arg(event.number) : QStringLiteral("\x1e-\n");
        for (const QString &line : event.lines) {
            const Module1::StatementLayout *layout = Module1::statementLayoutOf(line);
            if (!layout) {
                played += u'\n';
                continue;
            }
            QStringView kept(line);
            if (!layout->fields.empty()) {
                const Module1::FieldLayout &last = layout->fields.back();
                if (last.width == 0 && last.slot == Module1::WorkingSlot::Text &&
                    line.size() >= last.column)
                    kept = kept.left(last.column - 1);
            }
            played += kept;
            played += u'\n';
        }
    }
    return played;
}

} // namespace Checker
