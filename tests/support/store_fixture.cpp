// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "support/store_fixture.h"

#include "progress/progress_store.h"
#include "progress/store_testing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>

// Points the settings store at a temporary folder for one test and lets the test examine that
// store from outside. The constructor saves the previous folder, and the destructor flushes
// pending writes before restoring it. The free functions read and write files directly, while the
// rest provoke failures: a folder that refuses new files, and a second process that keeps the lock
// file held.
StoreFixture::StoreFixture() : m_before(Module1::storeConfigFolder())
{
    Module1::setStoreConfigFolder(m_config.path());
}

StoreFixture::~StoreFixture()
{
    // Whatever is still on its way lands here, not in the folder put back.
    Module1::flushProgressWrites();
    Module1::setStoreConfigFolder(m_before);
}

QString StoreFixture::folder() const
{
    return QDir(m_config.path()).filePath(QStringLiteral("Rufunari"));
}

QString StoreFixture::file() const
{
    return QDir(folder()).filePath(QStringLiteral("Rufunari.ini"));
}

QMap<QString, QString> storedText(const QString &file)
{
    QMap<QString, QString> values;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QLatin1String("[setting]");
            continue;
        }
        // Splits at the first equals sign, so "a=b=c" stores "b=c" under "a", and a line with an
        // empty key is dropped.
        const qsizetype eq = line.indexOf(u'=');
        if (inGroup && eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

ReadOnlyFolder::ReadOnlyFolder(const QString &path) : m_path(path)
{
    // A failed check returns from this constructor only, leaving m_holds false while the test
    // function runs on.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    // With root's rights the mode bits do not hold; an immutable folder does.
    QFile probe(QDir(path).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly)) {
        m_holds = true;
        return;
    }
    probe.close();
    // The probe has to go first, because nothing can be deleted from an immutable folder.
    probe.remove();
    // A chattr that cannot be started gives a negative result, so it counts as not holding, just
    // like a refusal.
    m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    m_holds = m_immutable;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The flag comes off first, since permissions cannot be changed while the folder is immutable.
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList lockHolderArguments(const QString &lockFile)
{
    return {QStringLiteral("--hold-lock"), lockFile};
}

std::optional<int> holdLockWhenAsked(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--hold-lock") != 0)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QLockFile lock(QString::fromLocal8Bit(argv[2]));
    if (!lock.lock())
        return 1;
    std::fputs("locked\n", stdout);
    // Output to a pipe is buffered, so without the flush a parent waiting for the word would not
    // see it.
    std::fflush(stdout);
    char buffer[64];
    // Blocks until end of input, discarding what arrives; returning then destroys the lock object,
    // which releases the lock.
    while (std::fread(buffer, 1, sizeof(buffer), stdin) > 0) {
    }
    return 0;
}
