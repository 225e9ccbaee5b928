// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The progress store on a player's machine at its worst, each fault made for
// real: a file system with no room left, a sandbox where every start gets the
// same process number, a lock that cannot be removed, a store linked to a FIFO
// or a device, a writer stopped with writes queued. In every case the old store
// stays whole, a write that did not reach the disk is told, and the game goes on.

#include "progress/player_preferences.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "progress/safe_file.h"
#include "progress/store_testing.h"
#include "progress/store_writer.h"
#include "support/store_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSemaphore>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Module1;

namespace {

// Whether this test runs in a mount namespace of its own (made in main()), so
// that what it mounts is seen by nothing else and goes when it ends.
bool g_ownMounts = false;

// What a folder holds besides the store, its lock and what the test put there.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

const QByteArray kOldStore = "[setting]\nday_Cnt=5\ngame_Rank=0\nt_Love=9\nt_Love21=3\n";

// Another copy of the game: this program with one of the helper modes of main().
struct Copy
{
    int status = -1;
    bool finished = false;
    QString out;
};

Copy runCopy(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    Copy copy;
    if (!process.waitForStarted(10000))
        return copy;
    copy.finished = process.waitForFinished(timeoutMs);
    if (!copy.finished) {
        process.kill();
        process.waitForFinished(10000);
        return copy;
    }
    copy.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    copy.out =
        QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return copy;
}

// A tmpfs of `kib` kilobytes mounted at a folder of its own for one test.
// This test program's own file, to start copies of it.
QString &ownPath()
{
    static QString path;
    return path;
}

class SmallDisk
{
public:
    explicit SmallDisk(int kib)
    {
        if (!g_ownMounts)
            return;
        const QByteArray options = "size=" + QByteArray::number(kib) + "k";
        m_mounted = ::mount("rufunari-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                            0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

// ---- the data sync and the rename, taken over ----------------------------
// This executable defines its own fdatasync and rename, which the store's
// writer (linked in) calls in place of the C library's: they note each call on
// a file of the folder being watched and pass it on, or fail the sync of such
// a file as a disk that loses the data would, with EIO.

namespace {

std::mutex g_callsMutex;
QByteArray g_watched; // the folder whose files are noted; empty for none
std::atomic<int> g_syncError{0};
QStringList g_calls;
// The syncs of the watched folder itself, and of the lock files in it.
std::atomic<int> g_folderSyncs{0};
std::atomic<int> g_lockSyncs{0};

// Whether `path` is a file of the watched folder (its lock file aside, which
// Qt syncs for its own ends); if so, `what` is noted.
bool note(const QByteArray &path, const QString &what)
{
    const std::lock_guard lock(g_callsMutex);
    if (g_watched.isEmpty() || !path.startsWith(g_watched + '/') || path.endsWith(".lock"))
        return false;
    g_calls << what;
    return true;
}

QByteArray fdPath(int fd)
{
    QByteArray path(4096, '\0');
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), path.data(), size_t(path.size()));
    return n > 0 ? path.left(n) : QByteArray();
}

QString nameOf(const QByteArray &path)
{
    return QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
}

} // namespace

extern "C" int fdatasync(int fd)
{
    const QByteArray path = fdPath(fd);
    {
        const std::lock_guard lock(g_callsMutex);
        if (!g_watched.isEmpty() && path.startsWith(g_watched + '/') && path.endsWith(".lock"))
            ++g_lockSyncs;
    }
    const int error = g_syncError;
    if (note(path, QStringLiteral("sync ") + nameOf(path)) && error != 0) {
        errno = error;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}

// A group of writes syncs its new copies with one sync of their file system,
// noted and failed as a file's sync is.
extern "C" int syncfs(int fd) noexcept
{
    const QByteArray path = fdPath(fd);
    const int error = g_syncError;
    if (note(path, QStringLiteral("syncfs ") + nameOf(path)) && error != 0) {
        errno = error;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "syncfs"));
    return real(fd);
}

extern "C" int fsync(int fd)
{
    const QByteArray path = fdPath(fd);
    {
        const std::lock_guard lock(g_callsMutex);
        if (!g_watched.isEmpty() && path == g_watched)
            ++g_folderSyncs;
    }
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    const QByteArray target = to;
    note(target, QStringLiteral("rename %1 %2").arg(nameOf(from), nameOf(target)));
    static const auto real =
        reinterpret_cast<int (*)(const char *, const char *)>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

class TestStoreFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fullDisk_data();
    void fullDisk();
    void lockOfAKilledCopyInASandbox();
    void lockThisProcessHoldsIsKept();
    void lockThatCannotBeRemoved_data();
    void lockThatCannotBeRemoved();
    void storeLinkedElsewhere_data();
    void storeLinkedElsewhere();
    void stoppedWriterFinishesItsQueue();
    void oversizedFile_data();
    void oversizedFile();
    void dataSyncComesBeforeTheRename_data();
    void dataSyncComesBeforeTheRename();
    void stepSyncedOnceRenamedInTurn_data();
    void stepSyncedOnceRenamedInTurn();
    void handMadeLockIsQtsOwn();
    void durabilityDecidesTheSyncs_data();
    void durabilityDecidesTheSyncs();
};

void TestStoreFaults::init()
{
    progress() = {};
    resetProgressStore();
}

void TestStoreFaults::fullDisk_data()
{
    QTest::addColumn<int>("freePages");
    // The case that used to empty the store: the lock still fits, the new
    // store does not.
    QTest::newRow("room for the lock only") << 1;
    QTest::newRow("no room at all") << 0;
}

void TestStoreFaults::fullDisk()
{
    QFETCH(int, freePages);

    SmallDisk disk(64);
    if (!disk.mounted())
        QSKIP("cannot mount a small tmpfs here (needs root and a mount namespace of its own)");
    setStoreConfigFolder(disk.path());
    const QString store = progressStoreFile();
    const QString folder = QFileInfo(store).absolutePath();
    writeFile(store, kOldStore);

    // Fill the disk a page at a time, then give back as many as the row says.
    const long page = ::sysconf(_SC_PAGESIZE);
    QStringList fillers;
    for (int i = 0;; ++i) {
        const QString name = QDir(disk.path()).filePath(QStringLiteral("filler%1").arg(i));
        QFile filler(name);
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const bool fits = filler.write(QByteArray(int(page), 'x')) == page && filler.flush();
        filler.close();
        if (!fits) {
            QFile::remove(name);
            break;
        }
        fillers << name;
        QVERIFY(i < 1000);
    }
    for (int i = 0; i < freePages; ++i)
        QVERIFY(QFile::remove(fillers.takeLast()));

    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });
    NewGame();
    progress().t_Love = 4;
    EndDay();

    // Told once; the old store is whole and nothing half-written is left.
    QCOMPARE(told, QStringList{store});
    QVERIFY(storeWriteFailed());
    QCOMPARE(readFile(store), kOldStore);
    QCOMPARE(namesIn(folder), QStringList{QStringLiteral("Rufunari.ini")});
    // The game itself went on.
    QCOMPARE(progress().day_Cnt, qint16(2));

    // Once there is room again, the next write is made.
    for (const QString &name : fillers)
        QFile::remove(name);
    EndDay();
    QCOMPARE(storedText(store).value(QStringLiteral("day_Cnt")), QStringLiteral("3"));
    LoadProgress();
    QCOMPARE(progress().t_Love2[2], qint16(4));
}

// Flatpak, bubblewrap and containers start the game in a pid namespace of its
// own, where it is process 1 at every start. A copy killed while it held the
// lock leaves a lock naming process 1 of the same name: the next start is that
// process, but does not hold the lock.
void TestStoreFaults::lockOfAKilledCopyInASandbox()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("unshare (util-linux) is not installed");
    const QStringList sandbox{QStringLiteral("--pid"), QStringLiteral("--fork"),
                              QStringLiteral("--mount-proc"), QStringLiteral("--kill-child")};
    if (QProcess::execute(unshare, sandbox + QStringList{QStringLiteral("true")}) != 0)
        QSKIP("cannot make a pid namespace here (needs root or user namespaces)");

    StoreFixture store;
    writeFile(store.file(), kOldStore);
    const QString lockFile = store.file() + QStringLiteral(".lock");
    const QString self = ownPath();

    QProcess killed;
    killed.start(unshare, sandbox + QStringList{self} + lockHolderArguments(lockFile));
    QVERIFY(killed.waitForReadyRead(10000));
    killed.kill(); // and, by --kill-child, the copy inside
    QVERIFY(killed.waitForFinished(10000));
    QTRY_VERIFY(QFileInfo(lockFile).size() > 0);
    QVERIFY2(readFile(lockFile).startsWith("1\n"), readFile(lockFile).constData());

    const Copy next = runCopy(unshare, sandbox + QStringList{self, QStringLiteral("--write-store"),
                                                             QFileInfo(store.folder()).path()});
    QVERIFY(next.finished);
    QVERIFY2(next.status == 0, qPrintable(next.out));
    QCOMPARE(storedText(store.file()).value(QStringLiteral("day_Cnt")), QStringLiteral("6"));
    QVERIFY(!QFile::exists(lockFile));
}

// The other side of the sandbox rule: a lock that names this process because
// this process holds it (another of its files' writers, on another thread) is
// waited for, never removed, so neither write is lost.
void TestStoreFaults::lockThisProcessHoldsIsKept()
{
    StoreFixture store;
    const QString file = store.file();
    writeFile(file, "first\n");
    QSemaphore locked;
    std::unique_ptr<QThread> slow(QThread::create([&] {
        writeSmallFile(file, [&](const QByteArray &current) {
            locked.release();
            QThread::msleep(300);
            return current + "slow\n";
        });
    }));
    slow->start();
    QVERIFY(locked.tryAcquire(1, 10000));
    const QString why =
        writeSmallFile(file, [](const QByteArray &current) { return current + "quick\n"; });
    QVERIFY(slow->wait(10000));
    QCOMPARE(why, QString());
    QCOMPARE(readFile(file), QByteArray("first\nslow\nquick\n"));
}

void TestStoreFaults::lockThatCannotBeRemoved_data()
{
    QTest::addColumn<bool>("folderLock");
    QTest::newRow("a folder named Rufunari.ini.lock") << true;
    QTest::newRow("an empty lock in a folder the player cannot write") << false;
}

// The copy quits the way the game does, waiting for its writes first: it must
// end, with the write told as failed.
void TestStoreFaults::lockThatCannotBeRemoved()
{
    QFETCH(bool, folderLock);

    StoreFixture store;
    writeFile(store.file(), kOldStore);
    const QString lockFile = store.file() + QStringLiteral(".lock");
    std::optional<ReadOnlyFolder> readOnly;
    if (folderLock) {
        QVERIFY(QDir().mkpath(lockFile + QStringLiteral("/inside")));
    } else {
        writeFile(lockFile, QByteArray());
        readOnly.emplace(store.folder());
        if (!readOnly->holds())
            QSKIP("this user writes into read-only folders and chattr is not available");
    }

    const Copy copy =
        runCopy(ownPath(), {QStringLiteral("--write-store"), QFileInfo(store.folder()).path()});
    QVERIFY2(copy.finished, "the copy never ended");
    QCOMPARE(copy.status, 1);
    QVERIFY2(copy.out.contains(QStringLiteral("told ") + store.file()), qPrintable(copy.out));
    QCOMPARE(readFile(store.file()), kOldStore);
    QCOMPARE(QFileInfo(lockFile).isDir(), folderLock);
}

void TestStoreFaults::storeLinkedElsewhere_data()
{
    QTest::addColumn<QString>("target"); // "fifo", "regular" or a device under /dev
    QTest::newRow("link to a FIFO") << "fifo";
    QTest::newRow("link to /dev/null") << "/dev/null";
    QTest::newRow("link to /dev/zero") << "/dev/zero";
    // A store shared by a link to a regular file is written where it leads.
    QTest::newRow("link to a regular file") << "regular";
}

void TestStoreFaults::storeLinkedElsewhere()
{
    QFETCH(QString, target);

    StoreFixture store;
    QTemporaryDir elsewhere;
    bool devices = false;
    auto unmount = qScopeGuard([&] {
        if (devices)
            ::umount2("/dev", MNT_DETACH);
    });
    QString leadsTo;
    if (target == QLatin1String("fifo")) {
        leadsTo = elsewhere.filePath(QStringLiteral("store.fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(leadsTo).constData(), 0600), 0);
    } else if (target == QLatin1String("regular")) {
        leadsTo = elsewhere.filePath(QStringLiteral("shared.ini"));
        writeFile(leadsTo, kOldStore);
    } else {
        // The real device nodes, on a /dev of this test's own: a write through
        // the link that replaced its target would replace only these.
        if (!g_ownMounts || ::mount("rufunari-dev", "/dev", "tmpfs", 0, "size=64k") != 0)
            QSKIP("cannot mount a /dev of the test's own here (needs root)");
        devices = true;
        QCOMPARE(::mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3)), 0);
        QCOMPARE(::mknod("/dev/zero", S_IFCHR | 0666, makedev(1, 5)), 0);
        leadsTo = target;
    }
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(leadsTo).constData(), &before), 0);
    QVERIFY(QDir().mkpath(store.folder()));
    QVERIFY(QFile::link(leadsTo, store.file()));

    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });
    // Reading neither blocks nor takes the target's bytes for a store.
    progress().day_Cnt = 9;
    LoadProgress();
    QCOMPARE(progress().day_Cnt, qint16(target == QLatin1String("regular") ? 5 : 1));
    NewGame();
    EndDay();

    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(leadsTo).constData(), &after), 0);
    QVERIFY(QFileInfo(store.file()).isSymLink());
    QCOMPARE(QFileInfo(store.file()).symLinkTarget(), leadsTo);
    if (target == QLatin1String("regular")) {
        QCOMPARE(told, QStringList());
        QCOMPARE(storedText(leadsTo).value(QStringLiteral("day_Cnt")), QStringLiteral("2"));
        QCOMPARE(storedText(leadsTo).value(QStringLiteral("t_Love")), QStringLiteral("0"));
    } else {
        // Said once; the link's target is the very same node, untouched.
        QCOMPARE(told, QStringList{store.file()});
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_rdev, before.st_rdev);
        QCOMPARE(namesIn(QFileInfo(leadsTo).absolutePath()).size(),
                 devices ? 2 : 1); // no new file beside it
    }
    QCOMPARE(progress().day_Cnt, qint16(2));
}

// The writer the store's writes go through, stopped with writes still queued
// behind a slow one: it carries every one of them out before it ends.
void TestStoreFaults::stoppedWriterFinishesItsQueue()
{
    StoreFixture store;
    const QString file = store.file();
    const QStringList keys{"t_Love21", "t_Love22", "t_Love23", "game_Rank", "day_Cnt"};
    QStringList failures;
    {
        OrderedWriter writer;
        writer.post([] { QThread::msleep(200); }); // a slow disk
        for (const QString &key : keys) {
            writer.post([&, key] {
                const QString why = writeSmallFile(file, [&](const QByteArray &) {
                    QByteArray text = readFile(file);
                    if (text.isEmpty())
                        text = "[setting]\n";
                    return text + key.toUtf8() + "=7\n";
                });
                if (!why.isEmpty())
                    failures << why;
            });
        }
        QVERIFY(writer.busy());
    } // stopped here, with the writes still waiting behind the slow one
    QCOMPARE(failures, QStringList());
    const QMap<QString, QString> text = storedText(file);
    QCOMPARE(text.size(), keys.size());
    for (const QString &key : keys)
        QCOMPARE(text.value(key), QStringLiteral("7"));
}

void TestStoreFaults::dataSyncComesBeforeTheRename_data()
{
    QTest::addColumn<int>("syncError");
    QTest::newRow("the sync succeeds") << 0;
    // A disk that took the bytes and lost them: the write did not happen.
    QTest::newRow("the sync fails") << EIO;
}

// The new store is synced to the disk before it is renamed over the old one,
// and a sync that fails is a write that failed: the old store stays, whole.
void TestStoreFaults::dataSyncComesBeforeTheRename()
{
    QFETCH(int, syncError);
    StoreFixture store;
    writeFile(store.file(), kOldStore);
    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });
    {
        const std::lock_guard lock(g_callsMutex);
        g_watched = QFile::encodeName(store.folder());
        g_calls.clear();
    }
    g_syncError = syncError;
    saveProgressValue(QStringLiteral("day_Cnt"), 6);
    g_syncError = 0;
    QStringList calls;
    {
        const std::lock_guard lock(g_callsMutex);
        g_watched.clear();
        calls.swap(g_calls);
    }

    QVERIFY2(!calls.isEmpty() && calls.first().startsWith(QStringLiteral("sync Rufunari.ini.")),
             qPrintable(calls.join(u'\n')));
    const QString temporary = calls.first().mid(5);
    if (syncError == 0) {
        QCOMPARE(calls, (QStringList{QStringLiteral("sync ") + temporary,
                                     QStringLiteral("rename %1 Rufunari.ini").arg(temporary)}));
        QCOMPARE(told, QStringList());
        QCOMPARE(storedText(store.file()).value(QStringLiteral("day_Cnt")), QStringLiteral("6"));
        return;
    }
    QCOMPARE(calls, QStringList{QStringLiteral("sync ") + temporary});
    QCOMPARE(told, QStringList{store.file()});
    QVERIFY(storeWriteFailed());
    QCOMPARE(readFile(store.file()), kOldStore);
    QCOMPARE(namesIn(store.folder()), QStringList{QStringLiteral("Rufunari.ini")});
}

void TestStoreFaults::stepSyncedOnceRenamedInTurn_data()
{
    QTest::addColumn<int>("syncError");
    QTest::newRow("the sync succeeds") << 0;
    QTest::newRow("the sync fails") << EIO;
}

// A new game's eight keys: each its own copy, all eight synced with one sync
// before the first is renamed over the store, then renamed in their order, and
// the folder synced once after the last. A sync that fails fails every key:
// the old store stays whole, and no copy is left.
void TestStoreFaults::stepSyncedOnceRenamedInTurn()
{
    QFETCH(int, syncError);
    StoreFixture store;
    writeFile(store.file(), kOldStore);
    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });
    QStringList keys;
    QList<QByteArray> afterEach;
    QList<QMap<QString, QString>> afterEachStored;
    setAfterStoreWrite([&](const QString &key) {
        keys << key;
        afterEach << readFile(store.file());
        afterEachStored << storedText(store.file());
    });
    {
        const std::lock_guard lock(g_callsMutex);
        g_watched = QFile::encodeName(QFileInfo(store.file()).absolutePath());
        g_calls.clear();
    }
    g_folderSyncs = 0;
    g_syncError = syncError;
    NewGame();
    g_syncError = 0;
    QStringList calls;
    {
        const std::lock_guard lock(g_callsMutex);
        g_watched.clear();
        calls.swap(g_calls);
    }
    setAfterStoreWrite({});

    const QStringList order{"t_Love21", "t_Love22", "t_Love23",  "t_Love24",
                            "t_Love25", "t_Love26", "game_Rank", "day_Cnt"};
    QCOMPARE(keys, order); // each told in turn, written or refused
    QVERIFY2(!calls.isEmpty() && calls.first().startsWith(QStringLiteral("syncfs Rufunari.ini.")),
             qPrintable(calls.join(u'\n')));
    if (syncError != 0) {
        QCOMPARE(calls.size(), 1);
        QCOMPARE(told, QStringList{store.file()});
        QCOMPARE(g_folderSyncs.load(), 0);
        QCOMPARE(readFile(store.file()), kOldStore);
        for (const QByteArray &text : afterEach)
            QCOMPARE(text, kOldStore);
        QCOMPARE(namesIn(QFileInfo(store.file()).absolutePath()),
                 QStringList{QStringLiteral("Rufunari.ini")});
        return;
    }
    QCOMPARE(calls.size(), 1 + order.size());
    QSet<QString> copies;
    for (qsizetype i = 1; i < calls.size(); ++i) {
        const QStringList words = calls[i].split(u' ');
        QCOMPARE(words.size(), 3);
        QCOMPARE(words[0], QStringLiteral("rename"));
        QCOMPARE(words[2], QStringLiteral("Rufunari.ini"));
        copies.insert(words[1]);
    }
    QCOMPARE(copies.size(), order.size()); // a copy of its own for each key
    QCOMPARE(calls.first(), QStringLiteral("syncfs ") + calls.last().split(u' ')[1]);
    QCOMPARE(g_folderSyncs.load(), 1);
    QCOMPARE(told, QStringList());
    // After each rename the store holds the keys so far, new, and the others
    // as they were.
    QMap<QString, QString> expected{
        {"day_Cnt", "5"}, {"game_Rank", "0"}, {"t_Love", "9"}, {"t_Love21", "3"}};
    for (qsizetype i = 0; i < order.size(); ++i) {
        expected[order[i]] = order[i] == QLatin1String("day_Cnt") ? "1" : "0";
        QVERIFY2(afterEachStored[i] == expected, qPrintable(QStringLiteral("after ") + order[i]));
    }
}

// The lock a write takes once Qt has taken one for this process is made by
// hand, without a sync of its own, and any QLockFile (another copy of the game,
// this version or an older one) reads it as held by this process: it can
// neither take it nor remove it while the write goes on. It is gone after.
void TestStoreFaults::handMadeLockIsQtsOwn()
{
    StoreFixture store;
    const QString lockFile = store.file() + QStringLiteral(".lock");
    // The first write takes Qt's own lock, whose texts the later ones copy.
    qint64 qtPid = 0;
    QString qtHost, qtApp;
    setAfterStoreWrite(
        [&](const QString &) { QLockFile(lockFile).getLockInfo(&qtPid, &qtHost, &qtApp); });
    saveProgressValue(QStringLiteral("day_Cnt"), 2);
    {
        const std::lock_guard lock(g_callsMutex);
        g_watched = QFile::encodeName(QFileInfo(store.file()).absolutePath());
    }
    g_lockSyncs = 0;
    bool held = false, taken = true, removed = true;
    qint64 pid = 0;
    QString host, app;
    setAfterStoreWrite([&](const QString &) {
        held = QFile::exists(lockFile);
        QLockFile other(lockFile);
        taken = other.tryLock(0);
        if (taken)
            other.unlock();
        other.getLockInfo(&pid, &host, &app);
        removed = other.removeStaleLockFile();
    });
    saveProgressValue(QStringLiteral("day_Cnt"), 3);
    setAfterStoreWrite({});
    {
        const std::lock_guard lock(g_callsMutex);
        g_watched.clear();
    }
    QVERIFY(held);
    QVERIFY(!taken);
    QVERIFY(!removed);
    QCOMPARE(pid, QCoreApplication::applicationPid());
    QCOMPARE(host, QSysInfo::machineHostName());
    // Qt names the owner by what /proc says the program is, which in a chroot
    // can differ from what applicationFilePath() finds: compare with Qt's own.
    QCOMPARE(qtPid, QCoreApplication::applicationPid());
    QCOMPARE(app, qtApp);
    QCOMPARE(host, qtHost);
    QCOMPARE(g_lockSyncs.load(), 0);
    QVERIFY(!QFile::exists(lockFile));
    QCOMPARE(storedText(store.file()).value(QStringLiteral("day_Cnt")), QStringLiteral("3"));
}

void TestStoreFaults::durabilityDecidesTheSyncs_data()
{
    QTest::addColumn<int>("durability");
    QTest::addColumn<bool>("dataSynced");
    QTest::addColumn<int>("folderSyncs");
    QTest::newRow("a power cut") << int(Durability::PowerCut) << true << 1;
    QTest::newRow("the whole file") << int(Durability::WholeFile) << true << 0;
    QTest::newRow("a kill only") << int(Durability::KillOnly) << false << 0;
}

// What a write waits for the disk to keep decides its syncs, and nothing else:
// every one replaces the file by a rename of a complete new copy.
void TestStoreFaults::durabilityDecidesTheSyncs()
{
    QFETCH(int, durability);
    QFETCH(bool, dataSynced);
    QFETCH(int, folderSyncs);
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("marks"));
    writeFile(file, "old\n");
    {
        const std::lock_guard lock(g_callsMutex);
        g_watched = QFile::encodeName(dir.path());
        g_calls.clear();
    }
    g_folderSyncs = 0;
    SafeWriter writer;
    writer.write(
        file, [](const QByteArray &current) { return current + "new\n"; }, QStringLiteral("marks"),
        Durability(durability));
    QStringList calls;
    {
        const std::lock_guard lock(g_callsMutex);
        g_watched.clear();
        calls.swap(g_calls);
    }
    QVERIFY(!writer.failed());
    QCOMPARE(readFile(file), QByteArray("old\nnew\n"));
    QCOMPARE(calls.size(), dataSynced ? 2 : 1);
    QVERIFY2(calls.last().startsWith(QStringLiteral("rename marks.")), qPrintable(calls.last()));
    if (dataSynced)
        QCOMPARE(calls.first(), QStringLiteral("sync ") + calls.last().split(u' ')[1]);
    QCOMPARE(g_folderSyncs.load(), folderSyncs);
}

namespace {

// The most memory this process has held so far, in KiB.
long peakKib()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The warnings logged while it lives; the rest goes where it went before.
class Warnings
{
public:
    Warnings() { s_said.clear(), s_before = qInstallMessageHandler(&Warnings::keep); }
    ~Warnings() { qInstallMessageHandler(s_before); }
    QStringList said() const { return s_said; }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg)
            s_said << text;
        else if (s_before)
            s_before(type, context, text);
    }
    static inline QStringList s_said;
    static inline QtMessageHandler s_before = nullptr;
};

enum class SmallFile { Store, Preferences, ReadMessages };

} // namespace

void TestStoreFaults::oversizedFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("size");

    const qint64 gib = qint64(1) << 30;
    for (const auto &[name, kind] :
         {std::pair{"store", SmallFile::Store}, std::pair{"preferences", SmallFile::Preferences},
          std::pair{"read messages", SmallFile::ReadMessages}}) {
        QTest::addRow("%s, 1 GiB", name) << int(kind) << gib;
        QTest::addRow("%s, a byte too many", name) << int(kind) << kSmallFileMostBytes + 1;
        // At the limit the file is still read, and written.
        QTest::addRow("%s, at the limit", name) << int(kind) << kSmallFileMostBytes;
    }
}

// A file of the player's a gigabyte long (sparse: it costs the disk nothing,
// and would cost as much memory read whole). Its size is known before a byte
// is read: the game starts with the defaults at once, says which file and
// why, spends no memory on it, and writes nothing over it.
void TestStoreFaults::oversizedFile()
{
    QFETCH(int, kind);
    QFETCH(qint64, size);
    const bool refused = size > kSmallFileMostBytes;

    StoreFixture store;
    QByteArray head;
    QString file;
    switch (SmallFile(kind)) {
    case SmallFile::Store:
        file = store.file();
        head = kOldStore;
        break;
    case SmallFile::Preferences:
        file = preferencesFile();
        head = "[preferences]\nvolume=30\n";
        break;
    case SmallFile::ReadMessages:
        file = readMessagesFile();
        head = ReadMessages::key(QStringLiteral("ibent/01"), QStringLiteral("a")) + '\n';
        break;
    }
    // Kept apart from what follows: a NUL-filled rest is damage the readers drop.
    writeFile(file, head + '\n');
    QVERIFY(QFile::resize(file, size));

    const long before = peakKib();
    QStringList told;
    setStoreFailureObserver([&](const QString &f) { told << f; });
    Warnings warnings;
    bool readBack = false;
    bool written = false;
    switch (SmallFile(kind)) {
    case SmallFile::Store:
        LoadProgress();
        readBack = progress().day_Cnt == 5;
        saveProgressValue(QStringLiteral("t_Love"), 2);
        written = !storeWriteFailed();
        QCOMPARE(told, written ? QStringList() : QStringList{file});
        break;
    case SmallFile::Preferences: {
        readBack = loadPreferences().volume == 30;
        Preferences p;
        p.volume = 70;
        written = savePreferences(p);
        break;
    }
    case SmallFile::ReadMessages: {
        ReadMessages read = ReadMessages::load();
        readBack = read.count() == 1;
        read.markRead(QStringLiteral("ibent/01"), QStringLiteral("b"));
        saveReadMessages(read);
        flushComfortWrites();
        written = QFileInfo(file).size() != size;
        break;
    }
    }
    const long grew = peakKib() - before;
    QCOMPARE(readBack, !refused);
    QCOMPARE(written, !refused);
    if (!refused)
        return;
    qInfo("refusing a file of %lld bytes took %ld KiB", size, grew);
    QVERIFY2(grew < 64 * 1024, qPrintable(QStringLiteral("%1 KiB spent").arg(grew)));
    // Left as it was, with nothing beside it.
    QCOMPARE(QFileInfo(file).size(), size);
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.read(head.size()), head);
    QCOMPARE(namesIn(QFileInfo(file).absolutePath()), QStringList{QFileInfo(file).fileName()});
    // Said with the file's name and its size, at the read (and at the write,
    // unless that writer has told a failure already).
    const QString name = QFileInfo(file).fileName();
    const QString sized = QString::number(size) + QStringLiteral(" bytes");
    QStringList about;
    for (const QString &line : warnings.said()) {
        if (line.contains(name) && line.contains(sized))
            about << line;
    }
    QVERIFY2(about.size() >= (SmallFile(kind) == SmallFile::ReadMessages ? 1 : 2),
             qPrintable(warnings.said().join(u'\n')));
}

namespace {

// A copy of the game that stores one key as the game does, from its writing
// thread, and quits the way the game does: 0 when the key reached the disk, 1
// when the write was told as failed.
int writeStore(const QString &configFolder)
{
    setStoreConfigFolder(configFolder);
    setStoreFailureObserver([](const QString &file) {
        std::printf("told %s\n", qPrintable(file));
        std::fflush(stdout);
    });
    setStoreWritesInBackground(true);
    saveProgressValue(QStringLiteral("day_Cnt"), 6);
    flushProgressWrites();
    return storeWriteFailed() ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Taken before the mount namespace is left: in a chroot, /proc/self/exe of
    // a process in a namespace of its own names the file as seen from outside
    // the chroot, and the copies this test starts would not be found.
    if (char self[PATH_MAX]; ::realpath("/proc/self/exe", self))
        ownPath() = QString::fromLocal8Bit(self);
    if (const std::optional<int> held = holdLockWhenAsked(argc, argv))
        return *held;
    if (argc == 3 && std::strcmp(argv[1], "--write-store") == 0) {
        QCoreApplication app(argc, argv);
        return writeStore(QString::fromLocal8Bit(argv[2]));
    }
    // While this is the only thread: mounts of this test's own, private to it.
    g_ownMounts = ::unshare(CLONE_NEWNS) == 0 &&
                  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    QCoreApplication app(argc, argv);
    TestStoreFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_store_faults.moc"
