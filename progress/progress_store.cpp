// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "progress/progress_store.h"

#include "progress/progress_record.h"
#include "progress/store_text.h"
#include "progress/store_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcProgress, "rufunari.progress")

namespace Module1 {

namespace {

const QString kApplication = QStringLiteral("Rufunari");

// How long a write waits for another running copy of the game that holds the
// store's lock. It holds it for one key's write, a few milliseconds, so a lock
// held this long belongs to a copy that hangs; the write then fails rather than
// freeze this one.
constexpr qint64 kLiveLockWaitMs = 2000;
// A lock file that names no owner this long after it was seen was left by a
// process killed while it made it: the owner is written in the same breath.
constexpr qint64 kOwnerlessLockMs = 100;

QString g_configFolder;
// When a write last gave up on a running owner's lock. The writes of one step
// come in a row; once one has waited in vain the rest try once each, so a hung
// second copy costs the step one wait, not one per key.
QElapsedTimer g_lockGaveUp;
StoreFailureObserver g_failureObserver;
bool g_writeFailed = false;
bool g_inBackground = false;
std::function<void(const QString &key)> g_afterWrite;

// Refused writes of the writing thread, told on the thread the game runs on.
struct RefusedWrite
{
    QString file, key, why;
};
std::mutex g_refusedMutex;
QList<RefusedWrite> g_refused;

OrderedWriter &writer()
{
    static OrderedWriter w;
    return w;
}

QString configFolder()
{
    return g_configFolder.isEmpty()
               ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               : g_configFolder;
}

// Strict: an optional minus and digits, nothing else, within 16 bits. QString's
// own conversions would take " 7" or "+7", which no version of the game writes.
std::optional<qint16> parseValue(const QString &text)
{
    qsizetype digitsFrom = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() ||
        value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(value);
}

enum class FileRead { Read, Absent, Failed };

// The store's bytes. Only a regular file is read: a FIFO or a device put where
// the store should be reads as no store, instead of blocking or never ending.
FileRead readStore(const QString &file, QByteArray &bytes)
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
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return FileRead::Failed;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return FileRead::Read;
}

// A copy of the game killed while it wrote leaves its lock file, and at worst a
// lock file with no owner in it, which Qt would honour for as long as its stale
// time. A lock whose owner has ended is taken at once; an ownerless one after a
// moment; a running owner's lock is waited for, up to kLiveLockWaitMs.
bool takeLock(QLockFile &lock, QString &why)
{
    lock.setStaleLockTime(0); // never by age: a running owner's lock always holds
    const qint64 budget = g_lockGaveUp.isValid() && g_lockGaveUp.elapsed() < 2 * kLiveLockWaitMs
                              ? 0
                              : kLiveLockWaitMs;
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer ownerless;
    for (;;) {
        if (lock.tryLock(0)) {
            g_lockGaveUp.invalidate();
            return true;
        }
        if (lock.error() != QLockFile::LockFailedError) {
            why = QStringLiteral("its lock file cannot be made");
            return false;
        }
        qint64 pid = 0;
        QString host;
        QString app;
        if (lock.getLockInfo(&pid, &host, &app)) {
            ownerless.invalidate();
        } else if (!ownerless.isValid()) {
            ownerless.start();
        } else if (ownerless.elapsed() >= kOwnerlessLockMs) {
            qCInfo(lcProgress) << "removing a lock file that names no owner";
            lock.removeStaleLockFile();
            ownerless.invalidate();
            continue;
        }
        if (waited.elapsed() >= budget && !ownerless.isValid()) {
            g_lockGaveUp.start();
            why = QStringLiteral("another running copy of the game (process %1) holds its lock")
                      .arg(pid);
            return false;
        }
        QThread::msleep(10);
    }
}

// The temporary files a write is made in ("Rufunari.ini." and six random
// letters or digits) are renamed over the store when they are complete; one left
// behind was cut short by a kill. Called with the lock held, when no write of any
// copy of the game is under way, so every one found is a leftover. A name of six
// small letters only ("Rufunari.ini.backup") is more likely the player's own
// copy than a leftover, and is kept.
void removeLeftovers(const QFileInfo &store)
{
    const QDir folder = store.absoluteDir();
    const QString prefix = store.fileName() + u'.';
    // Matched by hand: a name filter would bring in the regular expression
    // engine for this one pattern.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
            continue;
        const QString tail = name.mid(prefix.size());
        bool random = true;
        bool wordLike = true;
        for (QChar c : tail) {
            random = random && c.unicode() < 0x80 && c.isLetterOrNumber();
            wordLike = wordLike && c >= u'a' && c <= u'z';
        }
        if (random && !wordLike && QFile::remove(folder.filePath(name)))
            qCInfo(lcProgress) << "removed the leftover" << name;
    }
}

bool writeStore(const QString &file, const QString &key, const QString &text, QString &why)
{
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath())) {
        why = QStringLiteral("its folder cannot be made");
        return false;
    }
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!takeLock(lock, why))
        return false;
    removeLeftovers(info);

    QByteArray current;
    if (readStore(file, current) == FileRead::Failed) {
        // Writing over a store that cannot be read would lose what it holds.
        why = QStringLiteral("it cannot be read");
        return false;
    }
    const QByteArray next = withStoredValue(current, key, text);
    // Written beside the store and renamed over it once complete, so a cut
    // leaves the old store whole.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(next) != next.size() || !out.commit()) {
        why = out.errorString();
        return false;
    }
    return true;
}

void reportFailure(const QString &file, const QString &key, const QString &why)
{
    if (g_writeFailed) {
        qCDebug(lcProgress) << "still cannot write" << key << "to" << file << ":" << why;
        return;
    }
    qCWarning(lcProgress).noquote() << "cannot write" << key << "to" << file << ":" << why;
    g_writeFailed = true;
    if (g_failureObserver)
        g_failureObserver(file);
}

void tellRefusedWrites()
{
    QList<RefusedWrite> refused;
    {
        std::lock_guard lock(g_refusedMutex);
        refused.swap(g_refused);
    }
    for (const RefusedWrite &r : refused)
        reportFailure(r.file, r.key, r.why);
}

// One key, to disk by itself. On the writing thread a refusal is passed on to
// be told where the game runs, as soon as it gets round to it.
void writeKey(const QString &file, const QString &key, const QString &text, bool background)
{
    QString why;
    if (!writeStore(file, key, text, why)) {
        if (!background) {
            reportFailure(file, key, why);
        } else {
            {
                std::lock_guard lock(g_refusedMutex);
                g_refused.append({file, key, why});
            }
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, &tellRefusedWrites, Qt::QueuedConnection);
        }
    }
    if (g_afterWrite)
        g_afterWrite(key);
}

} // namespace

QString dayKey(int day)
{
    return QStringLiteral("t_Love2") + QString::number(day);
}

QString progressStoreFile()
{
    // Organisation and application are both "Rufunari", the place every version
    // of the game has kept it: <config>/Rufunari/Rufunari.ini.
    return QDir(configFolder())
        .filePath(kApplication + u'/' + kApplication + QStringLiteral(".ini"));
}

void setStoreConfigFolder(const QString &folder)
{
    g_configFolder = folder;
}

void saveProgressValue(const QString &key, qint16 value)
{
    // Each key goes to disk by itself, so a run cut short between two writes
    // leaves the earlier keys written and the later ones as they were. In the
    // background the writes keep that order; only the game does not wait.
    const QString file = progressStoreFile();
    const QString text = QString::number(value);
    if (!g_inBackground) {
        writeKey(file, key, text, false);
        return;
    }
    writer().post([file, key, text] { writeKey(file, key, text, true); });
}

void setStoreWritesInBackground(bool background)
{
    flushProgressWrites();
    g_inBackground = background;
}

void flushProgressWrites()
{
    if (g_inBackground)
        writer().flush();
    tellRefusedWrites();
}

void setAfterStoreWrite(std::function<void(const QString &key)> hook)
{
    flushProgressWrites();
    g_afterWrite = std::move(hook);
}

qint16 readProgressValue(const QString &key, qint16 fallback)
{
    // What was written is what is read, even while it is still on its way.
    flushProgressWrites();
    // Only this one file answers: no organisation-wide or system-wide file
    // stands in for a key the player's store does not hold.
    QByteArray bytes;
    if (readStore(progressStoreFile(), bytes) != FileRead::Read)
        return fallback;
    const std::optional<QString> stored = storedValue(bytes, key);
    if (!stored)
        return fallback;
    const std::optional<qint16> value = parseValue(*stored);
    if (!value) {
        qCWarning(lcProgress) << "stored" << key << "is" << *stored
                              << "which is no 16-bit number; using" << fallback;
        return fallback;
    }
    return *value;
}

void NewGame()
{
    ProgressRecord &record = progress();
    record.day_Cnt = 1;
    record.game_Rank = 0;
    record.t_Love = 0;
    for (int flag = 0; flag <= 9; ++flag)
        record.ev_Flag[flag] = 0;
    for (int day = 1; day <= 6; ++day) {
        record.t_Love2[day] = 0;
        saveProgressValue(dayKey(day), 0);
    }
    saveProgressValue(QStringLiteral("game_Rank"), 0);
    saveProgressValue(QStringLiteral("day_Cnt"), 1);
}

void LoadProgress()
{
    ProgressRecord &record = progress();
    record.game_Rank = readProgressValue(QStringLiteral("game_Rank"), 0);
    record.day_Cnt = readProgressValue(QStringLiteral("day_Cnt"), 1);
    record.t_Love = readProgressValue(QStringLiteral("t_Love"), 0);
    for (int day = 1; day <= 6; ++day)
        record.t_Love2[day] = readProgressValue(dayKey(day), 0);
}

void EndDay()
{
    ProgressRecord &record = progress();
    saveProgressValue(QStringLiteral("t_Love"), record.t_Love);
    if (record.day_Cnt >= 1 && record.day_Cnt <= 6)
        record.t_Love2[record.day_Cnt] = record.t_Love;
    saveProgressValue(dayKey(record.day_Cnt), record.t_Love);
    record.day_Cnt = static_cast<qint16>(record.day_Cnt + 1);
    saveProgressValue(QStringLiteral("day_Cnt"), record.day_Cnt);
}

void storeEnding(qint16 rank)
{
    saveProgressValue(QStringLiteral("t_Love"), progress().t_Love);
    saveProgressValue(QStringLiteral("game_Rank"), rank);
}

void setStoreFailureObserver(StoreFailureObserver observer)
{
    g_failureObserver = std::move(observer);
}

bool storeWriteFailed()
{
    flushProgressWrites();
    return g_writeFailed;
}

void resetStoreFailure()
{
    g_writeFailed = false;
}

} // namespace Module1
