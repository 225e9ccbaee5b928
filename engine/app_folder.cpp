// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/app_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Module1 {

namespace {

// The folder setAppFolder chose; empty for the executable's.
QString &chosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString folderForNativePath(const QByteArray &nativePath)
{
    if (nativePath.isEmpty())
        return QString();
    QString decoded = QFile::decodeName(nativePath);
    if (QFile::encodeName(decoded) == nativePath)
        return decoded;
    // Qt decodes file names as UTF-8 and cannot give other bytes back, so a folder
    // named in code page 932, say, would be looked for under another name. The
    // descriptor is kept for the program's life; /proc/self/fd/N then stands for
    // the folder in every path the game builds.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return QString();
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

QByteArray nativePath(const QString &path)
{
    const QString absolute = QDir(path).absolutePath();
    const QString fdFolder = QStringLiteral("/proc/self/fd/");
    if (absolute.startsWith(fdFolder)) {
        const qsizetype slash = absolute.indexOf(u'/', fdFolder.size());
        const QString descriptor = absolute.left(slash < 0 ? absolute.size() : slash);
        QByteArray target(4096, '\0');
        const ssize_t n = ::readlink(QFile::encodeName(descriptor).constData(), target.data(),
                                     size_t(target.size()));
        if (n > 0 && n < target.size() && target.startsWith('/')) {
            target.truncate(n);
            return slash < 0 ? target : target + QFile::encodeName(absolute.mid(slash));
        }
    }
    return QFile::encodeName(absolute);
}

QString executableFolder()
{
    static const QString folder = [] {
        // /proc/self/exe holds the executable's own bytes; Qt's application path
        // comes back empty when they are not UTF-8.
        QByteArray target(4096, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", target.data(), size_t(target.size()));
        if (n > 0 && n < target.size()) {
            target.truncate(n);
            const qsizetype slash = target.lastIndexOf('/');
            QString found = folderForNativePath(slash > 0 ? target.left(slash) : "/");
            if (!found.isEmpty())
                return found;
        }
        return QCoreApplication::applicationDirPath();
    }();
    return folder;
}

QString appFolder()
{
    const QString &chosen = chosenFolder();
    return chosen.isEmpty() ? executableFolder() : chosen;
}

void setAppFolder(const QString &folder)
{
    chosenFolder() = folder;
}

QString chosenAppFolder()
{
    return chosenFolder();
}

QString appPath(const QString &relative)
{
    return QDir(appFolder()).filePath(relative);
}

DataFileKind dataFileKind(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return DataFileKind::Missing;
    return S_ISREG(st.st_mode) ? DataFileKind::Regular : DataFileKind::Special;
}

int openDataFile(const QString &path)
{
    // Non-blocking, so that opening a FIFO returns at once; the type is then
    // checked on what was opened, not on the name, which could change between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::optional<QByteArray> readDataFile(const QString &path, qint64 limit)
{
    const int fd = openDataFile(path);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size > limit) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + n > limit) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

} // namespace Module1
