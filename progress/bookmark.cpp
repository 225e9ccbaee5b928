// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "progress/bookmark.h"

#include "progress/progress_store.h"
#include "progress/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>

Q_DECLARE_LOGGING_CATEGORY(lcComforts)

namespace Module1 {

namespace {

// A day has a few hundred waits at most; this leaves room for any story an
// author writes and still keeps a damaged file from meaning anything.
constexpr int WaitsMost = 100000;

QByteArray numbers(const QList<qint16> &values)
{
    QByteArray text;
    for (const qint16 v : values) {
        if (!text.isEmpty())
            text += ' ';
        text += QByteArray::number(v);
    }
    return text;
}

template <size_t N> QList<qint16> listOf(const std::array<qint16, N> &values)
{
    return QList<qint16>(values.begin(), values.end());
}

// Strictly the decimal text the game writes: an optional minus and digits.
std::optional<qlonglong> wholeNumber(const QByteArray &text)
{
    const qsizetype from = text.startsWith('-') ? 1 : 0;
    if (text.size() == from || text.size() > 12)
        return std::nullopt;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) < '0' || text.at(i) > '9')
            return std::nullopt;
    }
    return text.toLongLong();
}

std::optional<qint16> shortNumber(const QByteArray &text, int lowest = -32768, int highest = 32767)
{
    const std::optional<qlonglong> n = wholeNumber(text);
    if (!n || *n < lowest || *n > highest)
        return std::nullopt;
    return qint16(*n);
}

std::optional<QList<qint16>> shortNumbers(const QByteArray &text, int lowest = -32768,
                                          int highest = 32767)
{
    QList<qint16> values;
    if (text.isEmpty())
        return values;
    for (const QByteArray &part : text.split(' ')) {
        const std::optional<qint16> v = shortNumber(part, lowest, highest);
        if (!v)
            return std::nullopt;
        values += *v;
    }
    return values;
}

template <size_t N> bool fill(std::array<qint16, N> &into, const QByteArray &text)
{
    const std::optional<QList<qint16>> values = shortNumbers(text);
    if (!values || values->size() != qsizetype(N))
        return false;
    for (size_t i = 0; i < N; ++i)
        into[i] = values->at(qsizetype(i));
    return true;
}

bool isHex(const QByteArray &text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

QString bookmarkFile()
{
    return QFileInfo(progressStoreFile()).absoluteDir().filePath(QStringLiteral("bookmark.ini"));
}

QByteArray bookmarkText(const Bookmark &b)
{
    QByteArray text = "[bookmark]\n";
    text += "day=" + QByteArray::number(b.day) + '\n';
    text += "road=" + QByteArray(b.road == DayRoad::DaySelect ? "select" : "next") + '\n';
    text += "waits=" + QByteArray::number(b.waits) + '\n';
    text += "answers=" + numbers(b.answers) + '\n';
    text += "score=" + QByteArray::number(b.score) + '\n';
    text += "flags=" + numbers(listOf(b.flags)) + '\n';
    text += "view=" + QByteArray::number(b.viewOn) + ' ' + QByteArray::number(b.viewType) + '\n';
    text += "event=" + b.eventHash + '\n';
    text += "store=" + numbers(listOf(b.store)) + '\n';
    return text;
}

std::optional<Bookmark> bookmarkFromText(const QByteArray &text)
{
    QMap<QByteArray, QByteArray> lines;
    bool header = false;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (!header) {
            if (line != "[bookmark]")
                return std::nullopt;
            header = true;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0 || lines.contains(line.left(eq)))
            return std::nullopt;
        lines.insert(line.left(eq), line.mid(eq + 1));
    }
    static const QList<QByteArray> keys{"day",   "road", "waits", "answers", "score",
                                        "flags", "view", "event", "store"};
    for (const QByteArray &key : keys) {
        if (!lines.contains(key))
            return std::nullopt;
    }
    if (lines.size() != keys.size())
        return std::nullopt;

    Bookmark b;
    const std::optional<qint16> day = shortNumber(lines.value("day"), 1, 7);
    const std::optional<qlonglong> waits = wholeNumber(lines.value("waits"));
    const std::optional<QList<qint16>> answers = shortNumbers(lines.value("answers"), 0, 1);
    const std::optional<qint16> score = shortNumber(lines.value("score"));
    const std::optional<QList<qint16>> view = shortNumbers(lines.value("view"));
    const QByteArray road = lines.value("road");
    const QByteArray hash = lines.value("event");
    if (!day || !waits || *waits < 1 || *waits > WaitsMost || !answers ||
        answers->size() >= *waits || !score || !view || view->size() != 2 ||
        (road != "next" && road != "select") || hash.size() != 64 || !isHex(hash) ||
        !fill(b.flags, lines.value("flags")) || !fill(b.store, lines.value("store")))
        return std::nullopt;
    b.day = *day;
    b.road = road == "select" ? DayRoad::DaySelect : DayRoad::NextDay;
    b.waits = int(*waits);
    b.answers = *answers;
    b.score = *score;
    b.viewOn = view->at(0);
    b.viewType = view->at(1);
    b.eventHash = hash;
    return b;
}

StoredBookmark loadBookmark()
{
    const QString file = bookmarkFile();
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return {BookmarkFile::None, std::nullopt};
    // A link that leads nowhere is as good as no bookmark; one that leads to
    // a FIFO, a device or a folder is never opened, so it can neither block nor
    // run for ever.
    if (!info.exists())
        return {BookmarkFile::None, std::nullopt};
    if (!info.isFile())
        return {BookmarkFile::NotAFile, std::nullopt};
    if (info.size() > BookmarkFileMost)
        return {BookmarkFile::TooLarge, std::nullopt};
    QByteArray bytes;
    switch (readSmallFile(file, bytes)) {
    case FileRead::Absent:
        return {BookmarkFile::None, std::nullopt};
    case FileRead::Failed:
        return {BookmarkFile::Unreadable, std::nullopt};
    case FileRead::TooLarge:
        return {BookmarkFile::TooLarge, std::nullopt};
    case FileRead::Read:
        break;
    }
    if (bytes.size() > BookmarkFileMost)
        return {BookmarkFile::TooLarge, std::nullopt};
    std::optional<Bookmark> bookmark = bookmarkFromText(bytes);
    if (!bookmark)
        return {BookmarkFile::Damaged, std::nullopt};
    return {BookmarkFile::Kept, bookmark};
}

QString saveBookmark(const Bookmark &bookmark)
{
    const QString file = bookmarkFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QByteArray text = bookmarkText(bookmark);
    QString why = writeSmallFile(file, [&](const QByteArray &) { return text; });
    if (!why.isEmpty())
        qCWarning(lcComforts).noquote() << file << "cannot be written:" << why;
    return why;
}

QString dropBookmark()
{
    const QString file = bookmarkFile();
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return QString();
    if (info.exists() && !info.isFile())
        return QStringLiteral("%1 is no regular file; it is left as it is").arg(file);
    QFile f(file);
    if (f.remove())
        return QString();
    qCWarning(lcComforts).noquote() << file << "cannot be removed:" << f.errorString();
    return f.errorString();
}

QString setDamagedBookmarkAside()
{
    const QString file = bookmarkFile();
    const QString aside = file + QStringLiteral(".damaged");
    if (QFileInfo(aside).isFile())
        QFile::remove(aside);
    QFile f(file);
    if (f.rename(aside))
        return QString();
    qCWarning(lcComforts).noquote() << file << "cannot be set aside:" << f.errorString();
    return f.errorString();
}

StoreStamp storeStamp()
{
    StoreStamp stamp{};
    stamp[0] = readProgressValue(QStringLiteral("day_Cnt"), 1);
    stamp[1] = readProgressValue(QStringLiteral("game_Rank"), 0);
    stamp[2] = readProgressValue(QStringLiteral("t_Love"), 0);
    for (int day = 1; day <= 6; ++day)
        stamp[size_t(day) + 2] = readProgressValue(dayKey(day), 0);
    return stamp;
}

} // namespace Module1
