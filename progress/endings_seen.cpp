// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "progress/endings_seen.h"

#include "progress/progress_store.h"
#include "progress/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEndings, "rufunari.endings")

namespace Module1 {

QString endingsSeenFile()
{
    return QFileInfo(progressStoreFile()).absoluteDir().filePath(QStringLiteral("endings-seen"));
}

QString endingTitle(qint16 rank)
{
    switch (rank) {
    case 3:
        return QStringLiteral("かえりどり");
    case 2:
        return QStringLiteral("また来週");
    default:
        return QStringLiteral("雨の駅");
    }
}

QByteArray endingLine(const EndingSeen &ending)
{
    return QByteArray::number(ending.rank) + ' ' +
           ending.when.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
}

QList<EndingSeen> endingsFromText(const QByteArray &text, int *unreadable)
{
    QList<EndingSeen> endings;
    int bad = 0;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype space = line.indexOf(' ');
        bool ok = false;
        const int rank = space > 0 ? line.left(space).toInt(&ok) : 0;
        // A date and a time: a date alone is a line cut short.
        const QByteArray time = space > 0 ? line.mid(space + 1) : QByteArray();
        const QDateTime when = time.contains('T')
                                   ? QDateTime::fromString(QString::fromLatin1(time), Qt::ISODate)
                                   : QDateTime();
        if (!ok || rank < 1 || rank > 3 || !when.isValid()) {
            ++bad;
            continue;
        }
        endings.append({qint16(rank), when.toUTC()});
    }
    if (unreadable)
        *unreadable = bad;
    return endings;
}

EndingsRead loadEndingsSeen()
{
    const QString file = endingsSeenFile();
    QByteArray bytes;
    switch (readSmallFile(file, bytes)) {
    case FileRead::Absent:
        // None yet; or something that is no file, which is told.
        if (QFileInfo(file).exists())
            return {{},
                    QStringLiteral("%1 はふつうのファイルではないため、読めません。")
                        .arg(QDir::toNativeSeparators(file))};
        return {};
    case FileRead::Failed:
        return {{}, QStringLiteral("%1 を読めません。").arg(QDir::toNativeSeparators(file))};
    case FileRead::TooLarge:
        // Not the game's: a player reaching an ending a day for a century
        // writes under a megabyte.
        return {{},
                QStringLiteral("%1 は大きすぎるため、読みません。")
                    .arg(QDir::toNativeSeparators(file))};
    case FileRead::Read:
        break;
    }
    int unreadable = 0;
    EndingsRead read{endingsFromText(bytes, &unreadable), {}};
    if (unreadable > 0)
        read.problem = QStringLiteral("%1 の %2 行は読めないため、とばしました。")
                           .arg(QDir::toNativeSeparators(file))
                           .arg(unreadable);
    return read;
}

bool recordEnding(const EndingSeen &ending)
{
    const QString file = endingsSeenFile();
    // A FIFO, a device or a folder in its place is someone's, not ours to
    // replace.
    if (const QFileInfo info(file); info.exists() && !info.isFile()) {
        qCWarning(lcEndings).noquote()
            << file << "is no regular file: the ending is not noted, and it is left as it is";
        return false;
    }
    // Appended to what the file holds; one too large to be the game's is
    // refused by the writer and kept as it is.
    const QString why = writeSmallFile(file, [&](const QByteArray &current) {
        QByteArray text = current;
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
        return text + endingLine(ending);
    });
    if (!why.isEmpty()) {
        qCWarning(lcEndings).noquote() << "the ending cannot be noted in" << file << ":" << why;
        return false;
    }
    return true;
}

} // namespace Module1
