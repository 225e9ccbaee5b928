// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "progress/safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcProgress, "rufunari.progress")

namespace Module1 {

namespace {

// A lock file that names no owner this long after it was seen was left by a
// process killed while it made it: the owner is written in the same breath.
constexpr qint64 kOwnerlessLockMs = 100;
// However little a write may wait for a running owner, it gives a lock that
// names no owner this long to go, and no lock more than its budget.
constexpr qint64 kLeastLockBudgetMs = 3 * kOwnerlessLockMs;
// A chain of links longer than this is a loop.
constexpr int kMostLinks = 40;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

enum class LockOutcome { Taken, LiveOwner, Stuck };

// A copy of the game killed while it wrote leaves its lock file, and at worst a
// lock file with no owner in it, which Qt would honour for as long as its stale
// time. A lock whose owner has ended, or that names this process without this
// process holding it, is taken at once; an ownerless one after a moment; a
// running owner's is waited for, up to `liveWaitMs`. Whatever holds the name,
// the wait ends within the budget.
LockOutcome takeLock(QLockFile &lock, const QString &lockFile, qint64 liveWaitMs, QString &why)
{
    lock.setStaleLockTime(0); // never by age: a running owner's lock always holds
    const qint64 budget = std::max(liveWaitMs, kLeastLockBudgetMs);
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer ownerless;
    for (;;) {
        if (lock.tryLock(0))
            return LockOutcome::Taken;
        if (lock.error() != QLockFile::LockFailedError) {
            why = QStringLiteral("its lock file %1 cannot be made").arg(lockFile);
            return LockOutcome::Stuck;
        }
        qint64 pid = 0;
        QString host;
        QString app;
        const bool named = lock.getLockInfo(&pid, &host, &app);
        if (named) {
            ownerless.invalidate();
            // In a sandbox every start of the game is the same process number, so
            // a lock a killed copy left names this very process. Qt removes a
            // lock only while no open file holds it, so one that another thread
            // of this process holds stays.
            if (pid == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName()) {
                qCInfo(lcProgress) << "removing a lock left by an earlier copy of the game"
                                   << "that ran as this process number" << pid;
                lock.removeStaleLockFile();
            }
        } else if (!ownerless.isValid()) {
            ownerless.start();
        } else if (ownerless.elapsed() >= kOwnerlessLockMs) {
            qCInfo(lcProgress) << "removing a lock file that names no owner";
            lock.removeStaleLockFile();
            ownerless.invalidate();
        }
        if (waited.elapsed() >= budget) {
            if (named && pid != QCoreApplication::applicationPid()) {
                why = QStringLiteral("another running copy of the game (process %1) holds its "
                                     "lock")
                          .arg(pid);
                return LockOutcome::LiveOwner;
            }
            why = QStringLiteral("its lock file %1 cannot be removed").arg(lockFile);
            return LockOutcome::Stuck;
        }
        QThread::msleep(10);
    }
}

// The file a write replaces: where the links at `file` lead. A link that leads
// nowhere leads to the file it names, which the write then makes.
QByteArray linkTarget(const QByteArray &file)
{
    QByteArray path = file;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(4096, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return path;
        target.truncate(n);
        if (!target.startsWith('/'))
            target = path.left(path.lastIndexOf('/') + 1) + target;
        path = target;
    }
    return path;
}

// The temporary files a write is made in are renamed over their file when they
// are complete; one left behind was cut short by a kill. Called with the lock
// held, when no write of any copy of the game is under way, so every one found
// is a leftover. A name of six small letters only ("Rufunari.ini.backup") is
// more likely the player's own copy than a leftover, and is kept.
bool leftoverName(const QString &name, const QString &prefix)
{
    if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
        return false;
    bool wordLike = true;
    for (QChar c : name.mid(prefix.size())) {
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber())
            return false;
        wordLike = wordLike && c >= u'a' && c <= u'z';
    }
    return !wordLike;
}

void removeLeftovers(const QString &file)
{
    const QFileInfo info(file);
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + u'.';
    // Matched by hand: a name filter would bring in the regular expression
    // engine for this one pattern.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (leftoverName(name, prefix) && QFile::remove(folder.filePath(name)))
            qCInfo(lcProgress) << "removed the leftover" << name;
    }
}

// Six letters and digits, never all small letters, so that removeLeftovers
// knows the name again.
QByteArray temporaryTail()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tail(6, 'a');
    QRandomGenerator *random = QRandomGenerator::global();
    for (char &c : tail)
        c = kChars[random->bounded(int(sizeof(kChars) - 1))];
    tail[int(random->bounded(6))] = kChars[random->bounded(26)]; // a capital
    return tail;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

// The texts a QLockFile of this process writes into its lock file, learnt from
// the first lock Qt takes for it. Later locks are made the same way by hand,
// without the sync Qt gives every lock file: a lock removed a moment later has
// no use for it, and on a week of writes it was a third of all the disk syncs.
// Any copy of the game, this version or an older one, reads such a lock as
// Qt's own (its owner's number, name and machine) and leaves it alone while
// its owner holds it.
// Never destroyed, like the writers whose threads read them: a write still
// running when the program exits must not take a lock with freed texts.
std::mutex &g_lockTextMutex = *new std::mutex;
QByteArray &g_lockText = *new QByteArray;
qint64 g_lockTextPid = 0;

class FileLock
{
public:
    explicit FileLock(const QString &lockFile)
        : m_name(lockFile), m_path(QFile::encodeName(lockFile)), m_qt(lockFile)
    {
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock()
    {
        if (m_fd >= 0) {
            // Removed while still held, so that no copy takes it for a stale one.
            ::unlink(m_path.constData());
            ::close(m_fd);
        }
    }

    LockOutcome take(qint64 liveWaitMs, QString &why)
    {
        const qint64 pid = QCoreApplication::applicationPid();
        QByteArray text;
        {
            const std::lock_guard hold(g_lockTextMutex);
            if (g_lockTextPid == pid)
                text = g_lockText;
        }
        if (!text.isEmpty()) {
            const int fd =
                ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                // Held as Qt holds its own: a copy that thinks the lock stale
                // cannot remove it while this one has it.
                ::flock(fd, LOCK_EX | LOCK_NB);
                if (writeAll(fd, text)) {
                    m_fd = fd;
                    return LockOutcome::Taken;
                }
                ::unlink(m_path.constData());
                ::close(fd);
                why = QStringLiteral("its lock file %1 cannot be made").arg(m_name);
                return LockOutcome::Stuck;
            }
            if (errno != EEXIST) {
                why = QStringLiteral("its lock file %1 cannot be made").arg(m_name);
                return LockOutcome::Stuck;
            }
            // Someone's lock is there: Qt's way knows which to wait for and
            // which to take.
        }
        const LockOutcome outcome = takeLock(m_qt, m_name, liveWaitMs, why);
        if (outcome == LockOutcome::Taken && text.isEmpty()) {
            QByteArray written;
            if (readSmallFile(m_name, written, 64 * 1024) == FileRead::Read &&
                written.startsWith(QByteArray::number(pid) + '\n')) {
                const std::lock_guard hold(g_lockTextMutex);
                g_lockText = written;
                g_lockTextPid = pid;
            }
        }
        return outcome;
    }

private:
    QString m_name;
    QByteArray m_path;
    QLockFile m_qt;
    int m_fd = -1;
};

// One step's new text, in its file beside the target until it is renamed.
struct NewCopy
{
    QByteArray temporary;
    int fd = -1;
};

// A new file beside `target` holding `bytes`, every byte checked as written; an
// empty text, or why not (the file then removed).
QString makeNewCopy(const QByteArray &target, const QByteArray &bytes, const struct stat *old,
                    NewCopy &copy)
{
    for (int attempt = 0; attempt < 16 && copy.fd < 0; ++attempt) {
        copy.temporary = target + '.' + temporaryTail();
        copy.fd = ::open(copy.temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (copy.fd < 0 && errno != EEXIST)
            break;
    }
    if (copy.fd < 0)
        return QStringLiteral("a new copy of it cannot be made: %1").arg(systemError(errno));
    if (old)
        ::fchmod(copy.fd, old->st_mode & 07777);
    if (!writeAll(copy.fd, bytes)) {
        const int error = errno ? errno : EIO;
        ::close(copy.fd);
        ::unlink(copy.temporary.constData());
        copy.fd = -1;
        return QStringLiteral("its new text did not reach the disk: %1").arg(systemError(error));
    }
    return QString();
}

// A close that fails is a write that failed (a file system that reports a
// full disk only there).
int closeNewCopies(const QList<NewCopy> &copies)
{
    int error = 0;
    for (const NewCopy &copy : copies) {
        if (::close(copy.fd) != 0 && error == 0)
            error = errno;
    }
    return error;
}

// The new copies' bytes on the disk, all of them before any is renamed: one
// copy by its own sync, several by one sync of the file system they are on
// (a sync each would cost a flush of the disk each, for a few hundred bytes).
// A sync that finds no room (a full disk may accept the bytes and refuse them
// only when they are flushed) is an error; the copies are closed either way.
int syncNewCopies(const QList<NewCopy> &copies)
{
    int error = 0;
    if (copies.size() == 1) {
        if (::fdatasync(copies.first().fd) != 0)
            error = errno;
    } else if (::syncfs(copies.last().fd) != 0) {
        error = errno;
        if (error == ENOSYS) {
            error = 0;
            for (const NewCopy &copy : copies) {
                if (error == 0 && ::fdatasync(copy.fd) != 0)
                    error = errno;
            }
        }
    }
    const int closing = closeNewCopies(copies);
    return error ? error : closing;
}

void syncFolderOf(const QByteArray &target)
{
    // A rename is on the disk once its folder is.
    const QByteArray folder = target.left(std::max<qsizetype>(target.lastIndexOf('/'), 1));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Called once for each step, in order, with an empty text when the step's text
// has replaced the file, or why it did not.
using StepDone = std::function<void(qsizetype step, const QString &why)>;

// The steps' texts, each in a new copy beside `target`, synced, then renamed
// over it one after the other. Every step is checked; a step whose copy could
// not be made or synced fails with those after it, and the old file stays as
// the last step that succeeded left it.
void replaceInTurn(const QByteArray &target, const QByteArray &current,
                   const QList<FileStep> &steps, const struct stat *old, Durability durability,
                   const StepDone &done)
{
    QList<NewCopy> copies;
    QString why;
    QByteArray text = current;
    for (const FileStep &step : steps) {
        text = step.change(text);
        NewCopy copy;
        why = makeNewCopy(target, text, old, copy);
        if (!why.isEmpty())
            break;
        copies.append(copy);
    }
    if (!copies.isEmpty()) {
        if (const int error = durability == Durability::KillOnly ? closeNewCopies(copies)
                                                                 : syncNewCopies(copies)) {
            for (const NewCopy &copy : copies)
                ::unlink(copy.temporary.constData());
            copies.clear();
            why = QStringLiteral("its new text did not reach the disk: %1").arg(systemError(error));
        }
    }
    qsizetype renamed = 0;
    for (; renamed < copies.size(); ++renamed) {
        if (::rename(copies[renamed].temporary.constData(), target.constData()) != 0) {
            why = QStringLiteral("its new text did not reach the disk: %1").arg(systemError(errno));
            for (qsizetype left = renamed; left < copies.size(); ++left)
                ::unlink(copies[left].temporary.constData());
            break;
        }
        done(renamed, QString());
    }
    if (renamed > 0 && durability == Durability::PowerCut)
        syncFolderOf(target);
    for (qsizetype step = renamed; step < steps.size(); ++step)
        done(step, why);
}

void writeInTurnImpl(const QString &file, const QList<FileStep> &steps, Durability durability,
                     qint64 liveLockWaitMs, bool *gaveUp, const StepDone &done)
{
    const auto refuseAll = [&](const QString &why) {
        for (qsizetype step = 0; step < steps.size(); ++step)
            done(step, why);
    };
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath()))
        return refuseAll(QStringLiteral("its folder cannot be made"));
    const QString lockFile = file + QStringLiteral(".lock");
    FileLock lock(lockFile);
    QString why;
    const LockOutcome outcome = lock.take(liveLockWaitMs, why);
    if (gaveUp)
        *gaveUp = outcome != LockOutcome::Taken;
    if (outcome != LockOutcome::Taken)
        return refuseAll(why);

    const QByteArray target = linkTarget(QFile::encodeName(file));
    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // "Do not save" said with a link to /dev/null, a FIFO another program
        // reads: whatever it is, it is not ours to replace.
        return refuseAll(QStringLiteral("it is %1, not a regular file, and is left as it is")
                             .arg(QFile::decodeName(target)));
    }
    const QString targetName = QFile::decodeName(target);
    removeLeftovers(targetName);

    QByteArray current;
    switch (readSmallFile(targetName, current)) {
    case FileRead::Failed:
        // Writing over a file that cannot be read would lose what it holds.
        return refuseAll(QStringLiteral("it cannot be read"));
    case FileRead::TooLarge:
        return refuseAll(
            QStringLiteral("it is %1; it is left as it is").arg(tooLargeReason(targetName)));
    case FileRead::Read:
    case FileRead::Absent:
        break;
    }
    replaceInTurn(target, current, steps, exists ? &st : nullptr, durability, done);
}

} // namespace

FileRead readSmallFile(const QString &file, QByteArray &bytes, qint64 mostBytes)
{
    bytes.clear();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Absent : FileRead::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::Absent;
    }
    // The size of the very file opened, before a byte is read: a sparse file
    // of a gigabyte costs nothing on the disk and would cost as much memory.
    if (st.st_size > mostBytes) {
        ::close(fd);
        return FileRead::TooLarge;
    }
    bytes.reserve(qsizetype(st.st_size));
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            bytes.clear();
            return FileRead::Failed;
        }
        if (n == 0)
            break;
        // Another program may still be writing it.
        if (bytes.size() + n > mostBytes) {
            ::close(fd);
            bytes.clear();
            bytes.squeeze();
            return FileRead::TooLarge;
        }
        bytes.append(buffer, n);
    }
    ::close(fd);
    return FileRead::Read;
}

QString tooLargeReason(const QString &file)
{
    const QLocale c = QLocale::c();
    const qint64 size = QFileInfo(file).size();
    return QStringLiteral("%1 bytes (%2), more than the %3 a file of the game's can hold")
        .arg(QString::number(size), c.formattedDataSize(size, 1, QLocale::DataSizeIecFormat),
             c.formattedDataSize(kSmallFileMostBytes, 0, QLocale::DataSizeIecFormat));
}

QString writeSmallFile(const QString &file, const FileChange &change, qint64 liveLockWaitMs)
{
    QString why;
    writeInTurnImpl(file, {FileStep{change, QString()}}, Durability::PowerCut, liveLockWaitMs,
                    nullptr, [&](qsizetype, const QString &stepWhy) { why = stepWhy; });
    return why;
}

SafeWriter::~SafeWriter()
{
    m_thread.flush();
}

void SafeWriter::write(const QString &file, FileChange change, const QString &what,
                       Durability durability)
{
    QList<FileStep> steps{FileStep{std::move(change), what}};
    if (!m_inBackground) {
        writeNow(file, steps, durability, false);
        return;
    }
    m_thread.post([this, file, steps = std::move(steps), durability] {
        writeNow(file, steps, durability, true);
    });
}

void SafeWriter::writeInTurn(const QString &file, QList<FileStep> steps)
{
    if (!m_inBackground) {
        writeNow(file, steps, Durability::PowerCut, false);
        return;
    }
    m_thread.post([this, file, steps = std::move(steps)] {
        writeNow(file, steps, Durability::PowerCut, true);
    });
}

bool SafeWriter::Here::write(const QString &file, const FileChange &change, const QString &what,
                             Durability durability)
{
    return m_writer.writeNow(file, {FileStep{change, what}}, durability, m_background);
}

void SafeWriter::post(std::function<void(Here &)> job)
{
    if (!m_inBackground) {
        Here here(*this, false);
        job(here);
        return;
    }
    m_thread.post([this, job = std::move(job)] {
        Here here(*this, true);
        job(here);
    });
}

void SafeWriter::setInBackground(bool background)
{
    flush();
    m_inBackground = background;
}

void SafeWriter::flush()
{
    m_thread.flush();
    tellRefused();
}

bool SafeWriter::failed()
{
    flush();
    return m_failed;
}

void SafeWriter::setAfterWrite(AfterWrite hook)
{
    flush();
    m_afterWrite = std::move(hook);
}

bool SafeWriter::writeNow(const QString &file, const QList<FileStep> &steps, Durability durability,
                          bool background)
{
    // How long this write may wait for a running owner's lock: the whole wait,
    // unless a write gave up on a lock a moment ago.
    constexpr qint64 kLiveLockWaitMs = 2000;
    const bool gaveUpLately = m_gaveUp.isValid() && m_gaveUp.elapsed() < 2 * kLiveLockWaitMs;
    bool gaveUp = false;
    bool allWritten = true;
    writeInTurnImpl(file, steps, durability, gaveUpLately ? 0 : kLiveLockWaitMs, &gaveUp,
                    [&](qsizetype step, const QString &why) {
                        const QString &what = steps[step].what;
                        if (!why.isEmpty()) {
                            allWritten = false;
                            if (!background) {
                                report({file, what, why});
                            } else {
                                // Told on the thread the game runs on, as soon as
                                // it gets round to it.
                                {
                                    std::lock_guard guard(m_refusedMutex);
                                    m_refused.append({file, what, why});
                                }
                                if (QCoreApplication::instance())
                                    QMetaObject::invokeMethod(
                                        m_context.get(), [this] { tellRefused(); },
                                        Qt::QueuedConnection);
                            }
                        }
                        if (m_afterWrite)
                            m_afterWrite(what);
                    });
    if (gaveUp)
        m_gaveUp.start();
    else
        m_gaveUp.invalidate();
    return allWritten;
}

void SafeWriter::report(const Refused &refused)
{
    if (m_failed) {
        qCDebug(lcProgress).noquote()
            << "still cannot write" << refused.what << "to" << refused.file << ":" << refused.why;
        return;
    }
    qCWarning(lcProgress).noquote()
        << "cannot write" << refused.what << "to" << refused.file << ":" << refused.why;
    m_failed = true;
    if (m_observer)
        m_observer(refused.file);
}

void SafeWriter::tellRefused()
{
    QList<Refused> refused;
    {
        std::lock_guard guard(m_refusedMutex);
        refused.swap(m_refused);
    }
    for (const Refused &r : refused)
        report(r);
}

} // namespace Module1
