// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/event_sources.h"

#include "engine/app_folder.h"
#include "engine/script_file.h"
#include "tools/encode_events/event_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Checker {

namespace {

QString writeCommand()
{
    return QCoreApplication::translate(
        "Checker", "\"rufunari-check --write-events ibent .\" in the story folder");
}

} // namespace

bool readEventSource(const QString &folder, EventFile &event, QList<Diagnostic> &findings)
{
    const QString sourceName = EventSource::sourceNameOf(event.name);
    const QString sourcePath = QDir(folder).filePath(sourceName);
    if (Module1::dataFileKind(sourcePath) != Module1::DataFileKind::Regular)
        return false;
    const std::optional<QByteArray> bytes = Module1::readDataFile(sourcePath, SourceLimit);
    if (!bytes)
        return false;

    const QString eventName = event.name;
    event.name = sourceName;
    event.exists = true;
    const EventSource::Decoded decoded = readSourceText(event, *bytes, findings);

    // The game plays the event file; a source it has not been written from is a
    // story nobody plays.
    const QString eventPath = QDir(folder).filePath(eventName);
    // A source saved while rufunari --watch runs is the watch's to write, at
    // once: the event file lagging behind it for that moment is no finding.
    if (EventSource::watchWritesSource(folder, sourcePath))
        return true;
    switch (Module1::dataFileKind(eventPath)) {
    case Module1::DataFileKind::Missing:
        findings += makeDiagnostic(
            Rule::EventFileNotWritten, sourceName, 0, 0,
            QCoreApplication::translate(
                "Checker", "%1 has not been written from this source, so %2 plays as an empty "
                           "event; write it with %3")
                .arg(eventName, eventRole(event.number), writeCommand()));
        break;
    case Module1::DataFileKind::Regular: {
        if (!decoded.problems.isEmpty())
            break;
        const EventSource::Encoded encoded = EventSource::encode(*bytes, sourceName);
        const std::optional<QByteArray> played =
            Module1::readDataFile(eventPath, encoded.bytes.size());
        if (!played || *played != encoded.bytes) {
            findings += makeDiagnostic(
                Rule::EventFileNotWritten, sourceName, 0, 0,
                QCoreApplication::translate(
                    "Checker", "%1 is not this source as it stands, and the game plays %1; "
                               "write it again with %2")
                    .arg(eventName, writeCommand()));
        }
        break;
    }
    case Module1::DataFileKind::Special:
        // Told about at the event file itself.
        break;
    }
    return true;
}

EventSource::Decoded readSourceText(EventFile &event, const QByteArray &source,
                                    QList<Diagnostic> &findings)
{
    EventSource::Decoded decoded = EventSource::decode(source);
    event.lines = EventLines();
    for (const QString &line : decoded.lines)
        event.lines += line;
    for (const EventSource::Problem &problem : decoded.problems) {
        findings += makeDiagnostic(
            Rule::SourceNotEncodable, event.name, problem.line, problem.column,
            QCoreApplication::translate("Checker", "%1; the event file cannot hold it")
                .arg(problem.what));
    }
    return decoded;
}

void readUtf8EventFile(const QString &folder, EventFile &event, QList<Diagnostic> &findings)
{
    const QString path = QDir(folder).filePath(event.name);
    Module1::ScriptFile file;
    event.lines = EventLines();
    if (!file.open(path))
        return;
    int firstLine = 0;
    int firstColumn = 0;
    QByteArray bytes;
    while (file.readRawLine(bytes)) {
        QString line = QString::fromUtf8(bytes);
        if (event.lines.isEmpty() && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        event.lines += line;
        if (firstLine == 0) {
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (line.at(i).unicode() >= 0x80) {
                    firstLine = int(event.lines.size());
                    firstColumn = int(i) + 1;
                    break;
                }
            }
        }
    }
    const QString source = EventSource::sourceNameOf(event.name);
    findings += makeDiagnostic(
        Rule::EventFileIsUtf8, event.name, qMax(firstLine, 1), qMax(firstColumn, 1),
        QCoreApplication::translate(
            "Checker", "the event file is UTF-8 text, but the game reads code page 932 and would "
                       "show its Japanese as other characters; rename it %1 to keep it as a "
                       "source and write the event file with %2, or convert it with "
                       "\"iconv -f UTF-8 -t CP932 %3.rfn > %3\"")
            .arg(source, writeCommand(), event.name));
}

} // namespace Checker
