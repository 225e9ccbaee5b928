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

// What the cache holds: the pictures, most recently used first, and where each
// path's is.
struct Remembered
{
    std::list<Entry> entries;
    QHash<QString, std::list<Entry>::iterator> index;
};

Remembered &remembered()
{
    static Remembered cache;
    return cache;
}

qsizetype g_limit = PictureCacheBytes;

// A picture a surface still holds costs nothing extra here (its pixels are
// shared), so only the ones nothing else holds count against the limit.
qsizetype bytesHeldOnlyHere()
{
    qsizetype bytes = 0;
    for (const Entry &entry : remembered().entries) {
        if (entry.picture.image.isDetached())
            bytes += bytesOf(entry.picture);
    }
    return bytes;
}

void forget(std::list<Entry>::iterator it)
{
    remembered().index.remove(it->path);
    remembered().entries.erase(it);
}

void trim()
{
    std::list<Entry> &entries = remembered().entries;
    while (!entries.empty() && bytesHeldOnlyHere() > g_limit) {
        // The oldest picture that nothing else holds.
        auto victim = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->picture.image.isDetached())
                victim = it;
        }
        if (victim == entries.end())
            return;
        forget(victim);
    }
}

} // namespace

std::optional<Picture> LoadPictureCached(const QString &path)
{
    Remembered &cache = remembered();
    const std::optional<FileStamp> stamp = stampOf(path);
    const auto known = cache.index.constFind(path);
    if (known != cache.index.constEnd()) {
        const auto it = *known;
        if (stamp && it->stamp == *stamp) {
            cache.entries.splice(cache.entries.begin(), cache.entries, it);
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
    cache.entries.push_front(Entry{path, *stamp, *picture});
    cache.index.insert(path, cache.entries.begin());
    trim();
    return picture;
}

void setPictureCacheBytes(qsizetype bytes)
{
    g_limit = bytes > 0 ? bytes : PictureCacheBytes;
    trim();
}

void trimPictureCache()
{
    trim();
}

void clearPictureCache()
{
    remembered().index.clear();
    remembered().entries.clear();
}
