// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/picture_cache.h"

#include "stage/picture_loader.h"

#include <QFile>
#include <QHash>

#include <list>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <QDateTime>
#include <QFileInfo>
#endif

namespace {

// What tells one state of a file from another without reading it.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    // A file written over in place with its old size and modification time put
    // back (cp -p, touch -r, an archive unpacked over the story) differs only
    // here: nothing can set the change time back.
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    bool operator==(const FileStamp &) const = default;
};

std::optional<FileStamp> stampOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{quint64(st.st_dev),         quint64(st.st_ino),
                     qint64(st.st_size),         qint64(st.st_mtim.tv_sec),
                     qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec),
                     qint64(st.st_ctim.tv_nsec)};
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    return FileStamp{0,
                     0,
                     info.size(),
                     modified.toMSecsSinceEpoch(),
                     0,
                     info.metadataChangeTime().toMSecsSinceEpoch(),
                     0};
#endif
}

struct Entry
{
    QString path;
    FileStamp stamp;
    Picture picture;
};

qsizetype bytesOf(const Picture &picture)
{
    qsizetype bytes = picture.image.sizeInBytes();
    for (const QImage &image : picture.iconImages)
        bytes += image.sizeInBytes();
    return bytes;
}

// Most recently used first.
std::list<Entry> g_entries;
QHash<QString, std::list<Entry>::iterator> g_index;

// A picture a surface still holds costs nothing extra here (its pixels are
// shared), so only the ones nothing else holds count against the limit.
qsizetype bytesHeldOnlyHere()
{
    qsizetype bytes = 0;
    for (const Entry &entry : g_entries) {
        if (entry.picture.image.isDetached())
            bytes += bytesOf(entry.picture);
    }
    return bytes;
}

void forget(std::list<Entry>::iterator it)
{
    g_index.remove(it->path);
    g_entries.erase(it);
}

void trim()
{
    while (!g_entries.empty() && bytesHeldOnlyHere() > PictureCacheBytes) {
        // The oldest picture that nothing else holds.
        auto victim = g_entries.end();
        for (auto it = g_entries.begin(); it != g_entries.end(); ++it) {
            if (it->picture.image.isDetached())
                victim = it;
        }
        if (victim == g_entries.end())
            return;
        forget(victim);
    }
}

} // namespace

std::optional<Picture> LoadPictureCached(const QString &path)
{
    const std::optional<FileStamp> stamp = stampOf(path);
    const auto known = g_index.constFind(path);
    if (known != g_index.constEnd()) {
        const auto it = *known;
        if (stamp && it->stamp == *stamp) {
            g_entries.splice(g_entries.begin(), g_entries, it);
            return it->picture;
        }
        forget(it);
    }
    if (!stamp)
        return std::nullopt;

    std::optional<Picture> picture = LoadPicture(path);
    // The file may have changed while it was read; then it is read afresh next time.
    if (!picture || stampOf(path) != stamp)
        return picture;
    g_entries.push_front(Entry{path, *stamp, *picture});
    g_index.insert(path, g_entries.begin());
    trim();
    return picture;
}

void clearPictureCache()
{
    g_entries.clear();
    g_index.clear();
}
