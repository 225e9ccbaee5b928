#include "checker/story.h"

#include "engine/script_file.h"
#include "progress/game_rules.h"

#include <QDir>

namespace Checker {

QString eventRole(int number)
{
    if (number == 0)
        return QStringLiteral("the introductions");
    if (number >= FirstDay && number <= LastDay)
        return QStringLiteral("day %1").arg(number);
    for (qint16 rank = 1; rank <= 3; ++rank) {
        if (number == Module1::endingEvent(rank))
            return QStringLiteral("the rank %1 ending").arg(rank);
    }
    return QStringLiteral("event %1").arg(number);
}

Story readStory(const QString &folder, QList<Diagnostic> &findings)
{
    Story story;
    story.folder = folder;
    for (int n = 0; n < EventCount; ++n) {
        EventFile &event = story.events[size_t(n)];
        event.number = n;
        event.name = Module1::eventFileName(qint16(n));
        Module1::ScriptFile file;
        if (!file.open(QDir(folder).filePath(event.name))) {
            findings += makeDiagnostic(
                Severity::Warning, event.name, 0, 0,
                QStringLiteral("event file missing: %1 plays as an empty event").arg(eventRole(n)));
            continue;
        }
        event.exists = true;
        QString line;
        while (file.readLine(line)) {
            event.lines += line;
            // The decoder marks every byte sequence it cannot read with U+FFFD; a
            // real U+FFFD has no cp932 form, so each one is a fault in the file.
            for (qsizetype i = line.indexOf(QChar(0xFFFD)); i >= 0;
                 i = line.indexOf(QChar(0xFFFD), i + 1)) {
                findings += makeDiagnostic(
                    Severity::Error, event.name, int(event.lines.size()), int(i) + 1,
                    QStringLiteral("bytes that are not code page 932; the game shows U+FFFD here"));
            }
        }
    }
    return story;
}

} // namespace Checker
