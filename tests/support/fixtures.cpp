// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "support/fixtures.h"

#include "engine/app_folder.h"
#include "engine/script_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

// Gives a test a throwaway application folder and fills it with files. Construction remembers the
// engine's current folder before replacing it, and destruction hands it back, so nested instances
// must go in reverse order. Event text is encoded line by line, and event bytes and other files
// share one writer that aborts when a file cannot be opened.
AppFolder::AppFolder() : m_before(Module1::chosenAppFolder())
{
    QDir dir(m_dir.path());
    for (const char *sub : {"ibent", "img", "snd"})
        dir.mkpath(QString::fromLatin1(sub));
    Module1::setAppFolder(m_dir.path());
}

AppFolder::~AppFolder()
{
    // Runs before m_dir is destroyed, so the engine has left the folder by the time it is deleted.
    Module1::setAppFolder(m_before);
}

QByteArray oneColourBmp(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QByteArray cp932(const QString &text)
{
    const std::optional<QByteArray> bytes = Module1::encodeCp932(text);
    if (!bytes)
        qFatal("fixture text has no cp932 form: %s", qPrintable(text));
    return *bytes;
}

void AppFolder::writeEvent(int number, const QString &text, const QByteArray &lineEnd)
{
    QByteArray bytes;
    // "a\nb\n" splits into "a", "b" and "", and gives the same two ended lines as "a\nb".
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A trailing newline in the fixture text ends the last line; it does not
        // start an empty one.
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        bytes += cp932(lines[i]) + lineEnd;
    }
    writeEventBytes(number, bytes);
}

void AppFolder::writeEventBytes(int number, const QByteArray &bytes)
{
    writeFile(Module1::eventFileName(qint16(number)), bytes);
}

void AppFolder::writeFile(const QString &relative, const QByteArray &bytes)
{
    const QString full = QDir(m_dir.path()).filePath(relative);
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write fixture %s", qPrintable(full));
    f.write(bytes);
}
