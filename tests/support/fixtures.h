// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

/// A temporary application folder with ibent/, img/ and snd/, made the game's
/// application folder for as long as it exists; the folder before is the game's
/// again when it goes.
class AppFolder
{
public:
    AppFolder();
    ~AppFolder();

    QString path() const { return m_dir.path(); }
    /// Writes event file `number` from UTF-8 text: each line is encoded to cp932
    /// and ended with `lineEnd`.
    void writeEvent(int number, const QString &text, const QByteArray &lineEnd = "\r\n");
    /// Writes event file `number` byte for byte.
    void writeEventBytes(int number, const QByteArray &bytes);
    /// Writes any file inside the folder, e.g. "img/scene01".
    void writeFile(const QString &relative, const QByteArray &bytes);

private:
    QTemporaryDir m_dir;
    QString m_before;
};

/// A BMP file of one colour, the kind of picture the game reads from img/.
QByteArray oneColourBmp(QSize size, QRgb colour);

/// Text encoded to cp932 (fails the calling test when a character has no form).
QByteArray cp932(const QString &text);
