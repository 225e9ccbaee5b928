// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The application folder is the executable's own, whatever bytes its path holds.
// The test runs a copy of itself from a folder named in code page 932, with
// another story in the working folder to be mistaken for it.

#include "engine/app_folder.h"
#include "engine/script_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace Module1;

namespace {

// テスト and 物語 in cp932: neither is UTF-8.
const QByteArray Cp932Name = "\x83\x65\x83\x58\x83\x67";
const QByteArray Cp932Story = "\x95\xa8\x8c\xea";

bool writeNative(const QByteArray &path, const QByteArray &bytes)
{
    std::FILE *out = std::fopen(path.constData(), "wb");
    if (!out)
        return false;
    const bool ok =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out) == size_t(bytes.size());
    return std::fclose(out) == 0 && ok;
}

// The copy's part: the first line of ibent/01 and the kind of snd/bell, as
// the game finds them beside its executable.
int report()
{
    ScriptFile file;
    QString line;
    if (!file.open(appPath(eventFileName(1))) || !file.readLine(line))
        line = QStringLiteral("(cannot be opened)");
    std::printf("%s\n%d\n", line.toUtf8().constData(),
                int(dataFileKind(appPath(QStringLiteral("snd/bell")))));
    return 0;
}

} // namespace

class TestAppFolder : public QObject
{
    Q_OBJECT

private slots:
    void folderNamedInCp932();
    void nativePathReachesItsFiles();
};

void TestAppFolder::folderNamedInCp932()
{
    QTemporaryDir root;
    const QByteArray base = QFile::encodeName(root.path());
    const QByteArray app = base + '/' + Cp932Name;
    QVERIFY(::mkdir(app.constData(), 0700) == 0);
    QVERIFY(::mkdir((app + "/ibent").constData(), 0700) == 0);
    QVERIFY(::mkdir((app + "/snd").constData(), 0700) == 0);
    QVERIFY(writeNative(app + "/ibent/01", "H00" + Cp932Story + "\r\nZ\r\n"));
    QVERIFY(writeNative(app + "/snd/bell", "RIFF"));
    const QByteArray copy = app + "/rufunari-test";
    QFile self(QCoreApplication::applicationFilePath());
    QVERIFY(self.open(QIODevice::ReadOnly));
    QVERIFY(writeNative(copy, self.readAll()));
    QVERIFY(::chmod(copy.constData(), 0700) == 0);

    // The working folder holds another story: that is what used to be played.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("elsewhere/ibent")));
    QVERIFY(writeNative(base + "/elsewhere/ibent/01", "H00wrong story\r\n"));

    // QProcess cannot name a program whose path is not UTF-8; the shell can,
    // given the bytes through the environment.
    QProcess run;
    run.setWorkingDirectory(root.path() + QStringLiteral("/elsewhere"));
    qputenv("RUFUNARI_COPY", copy);
    run.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    run.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("exec \"$RUFUNARI_COPY\" --report")});
    QVERIFY(run.waitForFinished(30000));
    qunsetenv("RUFUNARI_COPY");
    QCOMPARE(run.exitCode(), 0);
    const QStringList out = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n');
    QCOMPARE(out.value(0), QStringLiteral("H00物語"));
    QCOMPARE(out.value(1), QString::number(int(DataFileKind::Regular)));
}

void TestAppFolder::nativePathReachesItsFiles()
{
    QTemporaryDir root;
    const QByteArray app = QFile::encodeName(root.path()) + '/' + Cp932Name;
    QVERIFY(::mkdir(app.constData(), 0700) == 0);
    QVERIFY(writeNative(app + "/note", "inside"));

    const QString folder = folderForNativePath(app);
    QVERIFY(!folder.isEmpty());
    QCOMPARE(readDataFile(QDir(folder).filePath(QStringLiteral("note")), 100),
             std::optional<QByteArray>("inside"));
    // A UTF-8 path stays as it is.
    QCOMPARE(folderForNativePath(QFile::encodeName(root.path())), root.path());
    QVERIFY(folderForNativePath(app + "/none").isEmpty());
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--report") == 0) {
        QCoreApplication app(argc, argv);
        return report();
    }
    QCoreApplication app(argc, argv);
    TestAppFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_app_folder.moc"
