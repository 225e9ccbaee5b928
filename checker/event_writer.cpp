// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/event_writer.h"

#include "checker/event_sources.h"
#include "checker/story.h"
#include "engine/app_folder.h"
#include "engine/script_file.h"
#include "tools/encode_events/event_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Checker {

namespace {

std::function<void(const QString &)> g_stepHook;
bool g_withoutExchange = false;

void stepDone(const QString &step)
{
    if (g_stepHook)
        g_stepHook(step);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The folders a write makes beside its target: ".ibent.writing-" and six
// letters. Hidden, so a listing of the story folder does not show one while it
// stands, and named after the target, so the next write knows whose it is.
QString workPrefix(const QString &target)
{
    return u'.' + QFileInfo(target).fileName() + QStringLiteral(".writing-");
}

QString workName(const QString &target)
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString tail;
    for (int i = 0; i < 6; ++i)
        tail += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
    return workPrefix(target) + tail;
}

// Put in the old folder while the two renames of a file system that cannot
// exchange two folders set it aside: the folder to put back after a kill.
const QString kOldMark = QStringLiteral(".rufunari-check-old");

bool isEventName(const QString &name)
{
    for (int n = 0; n < EventCount; ++n) {
        if (name == QFileInfo(Module1::eventFileName(qint16(n))).fileName())
            return true;
    }
    return false;
}

std::optional<struct stat> lstatOf(const QString &path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames `from` to `to` unless `to` is there; true when done. Where the file
// system cannot be asked that in one step, it is looked at first (a write
// holds the folder's lock, so no other write comes between).
bool moveNoReplace(const QString &from, const QString &to)
{
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (lstatOf(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

// Zero, or why not.
int writeNewFile(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    for (qsizetype at = 0; at < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            at += n;
    }
    // A full disk may take the bytes and refuse them only here.
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Makes `to` the same entry as `from`: a second name for it where the file
// system has them (so an editor holding a source open keeps it), a copy of its
// bytes or of the link where it has not.
bool carry(const QString &from, const QString &to, const struct stat &st)
{
    if (::link(native(from).constData(), native(to).constData()) == 0)
        return true;
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(4096, '\0');
        const ssize_t n =
            ::readlink(native(from).constData(), target.data(), size_t(target.size()));
        return n > 0 && n < target.size() &&
               ::symlink(target.left(n).constData(), native(to).constData()) == 0;
    }
    if (!S_ISREG(st.st_mode))
        return false;
    const std::optional<QByteArray> bytes = Module1::readDataFile(from, SourceLimit);
    if (!bytes || writeNewFile(to, *bytes) != 0)
        return false;
    ::chmod(native(to).constData(), st.st_mode & 07777);
    return true;
}

// Empties a folder a write made, then removes it: what `target` holds by the
// same name (the second names made for it, the event files it holds now, old
// or new) goes; what it does not hold (a folder of the author's, a file made
// there meanwhile) is moved into it, so nothing of the author's is lost. False
// when something could not be moved or removed (the folder is then left).
bool retire(const QString &work, const QString &target)
{
    bool whole = true;
    for (const QString &name : entriesOf(work)) {
        const QString from = QDir(work).filePath(name);
        const QString to = QDir(target).filePath(name);
        const std::optional<struct stat> st = lstatOf(from);
        if (!st)
            continue;
        const bool held = lstatOf(to).has_value();
        if (S_ISDIR(st->st_mode)) {
            // Never an event file's (such a write is refused): the author's.
            if (held || !moveNoReplace(from, to))
                whole = false;
        } else if (isEventName(name) || held || name == kOldMark) {
            if (::unlink(native(from).constData()) != 0)
                whole = false;
        } else if (!moveNoReplace(from, to)) {
            whole = false;
        }
    }
    return ::rmdir(native(work).constData()) == 0 && whole;
}

// What a write cut short by a kill left beside `target`. A target that is
// gone was between the two renames of a file system that cannot exchange two
// folders: the old one is put back first.
void tidyLeftovers(const QString &target)
{
    const QString parent = QFileInfo(target).absolutePath();
    const QString prefix = workPrefix(target);
    QStringList works;
    for (const QString &name : entriesOf(parent)) {
        const QString path = QDir(parent).filePath(name);
        const std::optional<struct stat> st = lstatOf(path);
        if (name.startsWith(prefix) && name.size() == prefix.size() + 6 && st &&
            S_ISDIR(st->st_mode))
            works += path;
    }
    const QString mark = u'/' + kOldMark;
    for (const QString &work : works) {
        if (!lstatOf(target) && lstatOf(work + mark))
            ::rename(native(work).constData(), native(target).constData());
    }
    // Put back, or never set aside.
    QFile::remove(target + mark);
    for (const QString &work : works) {
        if (lstatOf(work))
            retire(work, target);
    }
}

// Puts the folder `work` where `target` is, in one step; the old folder is at
// `work` after it. Where the file system cannot exchange two folders (some
// network and FUSE ones), two renames, with a mark in the old folder so that
// the next write puts it back should a kill come between them.
int exchange(const QString &work, const QString &target, bool targetExists)
{
    const QByteArray from = native(work);
    const QByteArray to = native(target);
    if (!targetExists)
        return moveNoReplace(work, target) ? 0 : errno;
    if (!g_withoutExchange) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
    }
    const QString aside = QFileInfo(target).absolutePath() + u'/' + workName(target);
    const QByteArray asideBytes = native(aside);
    {
        const int mark = ::open(native(target + u'/' + kOldMark).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (mark < 0)
            return errno;
        ::fsync(mark);
        ::close(mark);
    }
    if (::rename(to.constData(), asideBytes.constData()) != 0) {
        const int error = errno;
        QFile::remove(target + u'/' + kOldMark);
        return error;
    }
    stepDone(QStringLiteral("set aside"));
    if (::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        ::rename(asideBytes.constData(), to.constData());
        QFile::remove(target + u'/' + kOldMark);
        return error;
    }
    QFile::remove(aside + u'/' + kOldMark);
    // The old folder goes where the exchange would have left it.
    if (::rename(asideBytes.constData(), from.constData()) != 0)
        retire(aside, target);
    return 0;
}

} // namespace

void setEventWriteStepHook(std::function<void(const QString &step)> hook)
{
    g_stepHook = std::move(hook);
}

void setEventWriteWithoutExchange(bool without)
{
    g_withoutExchange = without;
}

WrittenEvents writeEventFiles(const QString &folder, const QString &out)
{
    WrittenEvents result;
    // The folder itself, where a link to it leads: the link stays as it is.
    const QString said = QDir::cleanPath(out);
    const QFileInfo outInfo(said);
    const QString target = outInfo.exists()      ? outInfo.canonicalFilePath()
                           : outInfo.isSymLink() ? outInfo.symLinkTarget()
                                                 : outInfo.absoluteFilePath();
    const QString parent = QFileInfo(target).absolutePath();

    // One write at a time beside the target (an editor that writes on every
    // save may start the next before this one ends): a second one would take
    // this one's folder for a kill's leftover. The lock goes with the process.
    int lock = -1;
    const auto takeLock = [&] {
        lock = ::open(native(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock >= 0)
            ::flock(lock, LOCK_EX);
    };
    const auto unlock = qScopeGuard([&lock] {
        if (lock >= 0)
            ::close(lock);
    });
    // What a kill left is put right first: the sources themselves may be in
    // the folder it set aside.
    if (QFileInfo(parent).isDir()) {
        takeLock();
        tidyLeftovers(target);
    }

    const QDir story(folder);
    if (!QFileInfo(story.filePath(QStringLiteral("ibent"))).isDir()) {
        result.error =
            QCoreApplication::translate("Checker", "%1: no story folder with an ibent folder in it")
                .arg(folder);
        return result;
    }
    struct Pending
    {
        QString name;
        QByteArray bytes;
    };
    QList<Pending> pending;
    for (int n = 0; n < EventCount; ++n) {
        const QString eventName = Module1::eventFileName(qint16(n));
        const QString sourceName = EventSource::sourceNameOf(eventName);
        const QString path = story.filePath(sourceName);
        if (Module1::dataFileKind(path) == Module1::DataFileKind::Missing)
            continue;
        const std::optional<QByteArray> bytes = Module1::readDataFile(path, SourceLimit);
        if (!bytes) {
            result.problems +=
                QCoreApplication::translate("Checker", "%1: error: cannot be read").arg(sourceName);
            continue;
        }
        const EventSource::Encoded encoded = EventSource::encode(*bytes, sourceName);
        for (const EventSource::Problem &problem : encoded.problems)
            result.problems += EventSource::problemText(sourceName, problem);
        pending += {QFileInfo(eventName).fileName(), encoded.bytes};
    }
    if (!result.problems.isEmpty())
        return result;
    if (pending.isEmpty()) {
        result.error =
            QCoreApplication::translate("Checker", "%1: no sources ibent/00.rfn to ibent/10.rfn")
                .arg(folder);
        return result;
    }

    if (lock < 0) {
        if (!QDir().mkpath(parent)) {
            result.error =
                QCoreApplication::translate("Checker", "%1: cannot make the folder").arg(parent);
            return result;
        }
        takeLock();
    }
    const std::optional<struct stat> old = lstatOf(target);
    if (old && !S_ISDIR(old->st_mode)) {
        result.error =
            QCoreApplication::translate("Checker", "%1: is not a folder; nothing was written")
                .arg(said);
        return result;
    }
    for (const Pending &event : pending) {
        const std::optional<struct stat> there = lstatOf(QDir(target).filePath(event.name));
        if (there && S_ISDIR(there->st_mode)) {
            result.error = QCoreApplication::translate(
                               "Checker", "%1: is a folder, not an event file; nothing was written")
                               .arg(QDir(said).filePath(event.name));
            return result;
        }
    }

    QString work;
    for (int attempt = 0; attempt < 16; ++attempt) {
        work = QDir(parent).filePath(workName(target));
        if (::mkdir(native(work).constData(), 0777) == 0)
            break;
        if (errno != EEXIST || attempt == 15) {
            result.error = QCoreApplication::translate(
                               "Checker", "%1: cannot make a folder beside it to write in: %2; "
                                          "nothing was written")
                               .arg(said, systemError(errno));
            return result;
        }
    }
    auto fail = [&](const QString &why) {
        QDir(work).removeRecursively();
        result.error =
            why + QCoreApplication::translate("Checker", "; the event files are as they were");
        result.written.clear();
        return result;
    };

    for (const Pending &event : pending) {
        if (const int error = writeNewFile(QDir(work).filePath(event.name), event.bytes))
            return fail(QCoreApplication::translate("Checker", "%1: cannot write: %2")
                            .arg(QDir(said).filePath(event.name), systemError(error)));
        result.written += QDir(said).filePath(event.name);
        stepDone(event.name);
    }
    QStringList folders;
    if (old) {
        for (const QString &name : entriesOf(target)) {
            const QString from = QDir(target).filePath(name);
            const std::optional<struct stat> st = lstatOf(from);
            if (!st || std::any_of(pending.begin(), pending.end(),
                                   [&](const Pending &p) { return p.name == name; }))
                continue;
            // Folders cannot have a second name: they are moved once the new
            // folder stands.
            if (S_ISDIR(st->st_mode)) {
                folders += name;
                continue;
            }
            if (!carry(from, QDir(work).filePath(name), *st))
                return fail(QCoreApplication::translate("Checker",
                                                        "%1: cannot be kept in the new folder: %2")
                                .arg(QDir(said).filePath(name), systemError(errno)));
        }
        ::chmod(native(work).constData(), old->st_mode & 07777);
    }
    syncFolder(work);
    stepDone(QStringLiteral("written"));

    if (const int error = exchange(work, target, old.has_value()))
        return fail(QCoreApplication::translate("Checker", "%1: cannot be replaced: %2")
                        .arg(said, systemError(error)));
    syncFolder(parent);
    stepDone(QStringLiteral("exchanged"));

    if (old) {
        for (const QString &name : folders) {
            moveNoReplace(QDir(work).filePath(name), QDir(target).filePath(name));
            stepDone(QStringLiteral("moved ") + name);
        }
        retire(work, target);
        syncFolder(target);
        stepDone(QStringLiteral("tidied"));
    }
    return result;
}

} // namespace Checker
