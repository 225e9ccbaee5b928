// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// --write-events at its worst: an event file's name taken by a folder, a disk
// that refuses the sixth file, a kill at every step of the write. The game
// reads each event file when its day starts, so after any of them the folder
// must hold every old event file or every new one, never some of each, and
// nothing else of the author's may be lost.

#include "checker/event_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Checker;

namespace {

constexpr int Events = 11;

QString eventName(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QByteArray oldEvent(int n)
{
    return "# old " + eventName(n).toLatin1() + "\r\nZ\r\n";
}

QByteArray newEvent(int n)
{
    return "# new " + eventName(n).toLatin1() + "\r\nZ\r\n";
}

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

ino_t nodeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// A story whose ibent/ holds the event files of an older version, the sources
// of the new one, and things of the author's: a note and a folder of drafts.
struct Story
{
    QTemporaryDir dir;

    Story()
    {
        for (int n = 0; n < Events; ++n) {
            put(ibent() + u'/' + eventName(n), oldEvent(n));
            put(ibent() + u'/' + eventName(n) + QStringLiteral(".rfn"),
                "# new " + eventName(n).toLatin1() + "\nZ\n");
        }
        put(ibent() + QStringLiteral("/notes.txt"), "mine\n");
        put(ibent() + QStringLiteral("/drafts/03.rfn"), "draft\n");
    }
    QString path() const { return dir.path(); }
    QString ibent() const { return dir.path() + QStringLiteral("/ibent"); }

    /// "old", "new", or what mix the event files are.
    QString version() const
    {
        if (!QFileInfo::exists(ibent()))
            return QStringLiteral("none");
        int olds = 0;
        int news = 0;
        for (int n = 0; n < Events; ++n) {
            const QByteArray bytes = bytesOf(ibent() + u'/' + eventName(n));
            olds += bytes == oldEvent(n);
            news += bytes == newEvent(n);
        }
        if (olds == Events)
            return QStringLiteral("old");
        if (news == Events)
            return QStringLiteral("new");
        return QStringLiteral("%1 old, %2 new of %3").arg(olds).arg(news).arg(Events);
    }

    /// Whatever is missing of what the author keeps in ibent/.
    QStringList lost() const
    {
        QStringList missing;
        for (int n = 0; n < Events; ++n) {
            const QString source = ibent() + u'/' + eventName(n) + QStringLiteral(".rfn");
            if (bytesOf(source) != "# new " + eventName(n).toLatin1() + "\nZ\n")
                missing << source;
        }
        if (bytesOf(ibent() + QStringLiteral("/notes.txt")) != "mine\n")
            missing << QStringLiteral("notes.txt");
        if (bytesOf(ibent() + QStringLiteral("/drafts/03.rfn")) != "draft\n")
            missing << QStringLiteral("drafts/03.rfn");
        return missing;
    }

    /// What ibent/ holds besides the event files and the author's own.
    QStringList strays() const
    {
        QStringList names = QDir(ibent()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot);
        for (int n = 0; n < Events; ++n) {
            names.removeAll(eventName(n));
            names.removeAll(eventName(n) + QStringLiteral(".rfn"));
        }
        names.removeAll(QStringLiteral("notes.txt"));
        names.removeAll(QStringLiteral("drafts"));
        return names;
    }

    /// What a write left beside ibent/.
    QStringList besides() const
    {
        QStringList names =
            QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("ibent"));
        return names;
    }
};

// Run as a child by killedAtEveryStep: writes, and is killed at the step named.
int writeAndDie(const QString &step, const QString &story, bool twoRenames)
{
    setEventWriteWithoutExchange(twoRenames);
    setEventWriteStepHook([step](const QString &done) {
        if (done == step)
            std::raise(SIGKILL);
    });
    const WrittenEvents written = writeEventFiles(story, story + QStringLiteral("/ibent"));
    return written.error.isEmpty() ? 0 : 1;
}

// Run as a child by twoWritesAtOnce: writes, and at the step named waits until
// its input says go on.
int writeAndWait(const QString &step, const QString &story)
{
    setEventWriteStepHook([step](const QString &done) {
        if (done != step)
            return;
        std::fputs("waiting\n", stdout);
        std::fflush(stdout);
        char go;
        [[maybe_unused]] const ssize_t n = ::read(STDIN_FILENO, &go, 1);
    });
    const WrittenEvents written = writeEventFiles(story, story + QStringLiteral("/ibent"));
    if (!written.error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(written.error));
    return written.error.isEmpty() ? 0 : 1;
}

} // namespace

class TestEventWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesEveryFileAndKeepsTheRest_data();
    void writesEveryFileAndKeepsTheRest();
    void failureLeavesTheOldFiles_data();
    void failureLeavesTheOldFiles();
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void twoWritesAtOnce();
};

void TestEventWriter::writesEveryFileAndKeepsTheRest_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("a folder") << "folder";
    // The link stays a link: the folder it leads to is the one written.
    QTest::newRow("a link to a folder") << "link";
    QTest::newRow("no folder yet") << "missing";
    QTest::newRow("a folder, on a file system that cannot exchange two") << "two renames";
}

void TestEventWriter::writesEveryFileAndKeepsTheRest()
{
    QFETCH(QString, shape);
    Story story;
    QString out = story.ibent();
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("events"));
    if (shape == QLatin1String("link")) {
        QVERIFY(QDir().rename(story.ibent(), real));
        QVERIFY(QFile::link(real, story.ibent()));
    } else if (shape == QLatin1String("missing")) {
        out = story.path() + QStringLiteral("/built");
    }
    const ino_t sourceNode = nodeOf(story.ibent() + QStringLiteral("/03.rfn"));

    setEventWriteWithoutExchange(shape == QLatin1String("two renames"));
    const WrittenEvents written = writeEventFiles(story.path(), out);
    setEventWriteWithoutExchange(false);
    QCOMPARE(written.error, QString());
    QCOMPARE(written.problems, QStringList());
    QCOMPARE(written.written.size(), Events);
    QCOMPARE(written.written.first(), out + QStringLiteral("/00"));
    for (int n = 0; n < Events; ++n)
        QCOMPARE(bytesOf(out + u'/' + eventName(n)), newEvent(n));
    QCOMPARE(story.lost(), QStringList());
    if (shape == QLatin1String("missing")) {
        QCOMPARE(story.version(), QStringLiteral("old"));
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), Events);
        QCOMPARE(story.besides(), QStringList{QStringLiteral("built")});
        return;
    }
    QCOMPARE(story.besides(), QStringList());
    QCOMPARE(story.strays(), QStringList());
    // The sources are the very files the author's editor holds open.
    QCOMPARE(nodeOf(story.ibent() + QStringLiteral("/03.rfn")), sourceNode);
    if (shape == QLatin1String("link")) {
        QVERIFY(QFileInfo(story.ibent()).isSymLink());
        QCOMPARE(QFileInfo(story.ibent()).symLinkTarget(), real);
        QCOMPARE(QDir(elsewhere.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("events")});
    }
}

void TestEventWriter::failureLeavesTheOldFiles_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    QTest::newRow("05 is a folder") << "folder"
                                    << "/ibent/05: is a folder, not an event file";
    // A disk that takes five files and refuses the sixth, for real: the file
    // size limit of this process, lowered below the sixth file's size.
    QTest::newRow("the sixth file refused by the disk")
        << "limit"
        << "/ibent/05: cannot write: " + QString::fromLocal8Bit(std::strerror(EFBIG));
}

void TestEventWriter::failureLeavesTheOldFiles()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    Story story;
    WrittenEvents written;
    if (fault == QLatin1String("folder")) {
        QVERIFY(QFile::remove(story.ibent() + QStringLiteral("/05")));
        put(story.ibent() + QStringLiteral("/05/inside"), "the author's\n");
        written = writeEventFiles(story.path(), story.ibent());
        QCOMPARE(bytesOf(story.ibent() + QStringLiteral("/05/inside")), "the author's\n");
    } else {
        put(story.ibent() + QStringLiteral("/05.rfn"),
            "# new 05\nZ\n#" + QByteArray(64 * 1024, 'x') + '\n');
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        small.rlim_cur = 16 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        written = writeEventFiles(story.path(), story.ibent());
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &before), 0);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    if (fault == QLatin1String("folder")) {
        for (int n = 0; n < Events; ++n) {
            if (n != 5)
                QCOMPARE(bytesOf(story.ibent() + u'/' + eventName(n)), oldEvent(n));
        }
    } else {
        QCOMPARE(story.version(), QStringLiteral("old"));
    }
    QVERIFY2(written.error.startsWith(story.path() + said), qPrintable(written.error));
    QCOMPARE(written.written, QStringList());
    QCOMPARE(story.besides(), QStringList());
    QCOMPARE(QFileInfo(story.ibent() + QStringLiteral("/notes.txt")).exists(), true);
    QCOMPARE(bytesOf(story.ibent() + QStringLiteral("/drafts/03.rfn")), "draft\n");
}

void TestEventWriter::killedAtEveryStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("twoRenames");
    QTest::addColumn<QString>("version"); // what the folder holds after the kill
    // The steps of a whole write, as it names them; also on a file system that
    // cannot exchange two folders, where the write makes two renames of them.
    for (const bool twoRenames : {false, true}) {
        Story story;
        QStringList steps;
        setEventWriteWithoutExchange(twoRenames);
        setEventWriteStepHook([&](const QString &step) { steps << step; });
        const WrittenEvents written = writeEventFiles(story.path(), story.ibent());
        setEventWriteStepHook({});
        setEventWriteWithoutExchange(false);
        QVERIFY(written.error.isEmpty());
        QVERIFY(steps.contains(QStringLiteral("exchanged")));
        QCOMPARE(steps.contains(QStringLiteral("set aside")), twoRenames);
        QString version = QStringLiteral("old");
        for (const QString &step : steps) {
            if (step == QLatin1String("set aside"))
                version = QStringLiteral("none");
            else if (step == QLatin1String("exchanged"))
                version = QStringLiteral("new");
            QTest::addRow("%s%s", twoRenames ? "two renames, " : "", qPrintable(step))
                << step << twoRenames << version;
        }
    }
}

// Killed at each step once it is on the disk, the folder holds one version
// whole (or, between two renames, is not there at all); the next write puts
// everything back in its place and leaves nothing beside it.
void TestEventWriter::killedAtEveryStep()
{
    QFETCH(QString, step);
    QFETCH(bool, twoRenames);
    QFETCH(QString, version);
    Story story;
    QProcess child;
    QStringList arguments{QStringLiteral("--write-and-die"), step, story.path()};
    if (twoRenames)
        arguments << QStringLiteral("--two-renames");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(story.version(), version);
    if (version != QLatin1String("none")) {
        for (const QString &source : story.lost())
            QVERIFY2(source.startsWith(QStringLiteral("drafts")), qPrintable(source));
    }

    const WrittenEvents again = writeEventFiles(story.path(), story.ibent());
    QCOMPARE(again.error, QString());
    QCOMPARE(story.version(), QStringLiteral("new"));
    QCOMPARE(story.lost(), QStringList());
    QCOMPARE(story.besides(), QStringList());
    QCOMPARE(story.strays(), QStringList());
}

// An editor that writes on every save can start a write while the one before
// is still going: the second waits for the first, and neither takes the
// other's folder for a kill's leftover.
void TestEventWriter::twoWritesAtOnce()
{
    Story story;
    QProcess first;
    first.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--write-and-wait"), QStringLiteral("03"), story.path()});
    QByteArray said;
    while (!said.contains("waiting\n") && first.waitForReadyRead(10000))
        said += first.readAllStandardOutput();
    QVERIFY(said.contains("waiting\n"));

    WrittenEvents second;
    std::thread other([&] { second = writeEventFiles(story.path(), story.ibent()); });
    // Long enough for the second write to be at the first's heels.
    QThread::msleep(300);
    first.write("g");
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(10000));
    other.join();
    QVERIFY2(first.exitStatus() == QProcess::NormalExit && first.exitCode() == 0,
             first.readAllStandardError().constData());
    QCOMPARE(second.error, QString());
    QCOMPARE(story.version(), QStringLiteral("new"));
    QCOMPARE(story.lost(), QStringList());
    QCOMPARE(story.besides(), QStringList());
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write-and-wait") == 0) {
        QCoreApplication app(argc, argv);
        return writeAndWait(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc >= 4 && std::strcmp(argv[1], "--write-and-die") == 0) {
        QCoreApplication app(argc, argv);
        return writeAndDie(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           argc == 5 && std::strcmp(argv[4], "--two-renames") == 0);
    }
    QCoreApplication app(argc, argv);
    TestEventWriter test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_event_writer.moc"
