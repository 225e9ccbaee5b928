// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <memory>
#include <optional>

namespace Module1 {

/// Decodes one line of an event file from code page 932. Bytes that are not valid
/// cp932 become U+FFFD; the rest of the line is kept.
QString decodeCp932(const QByteArray &bytes);

/// decodeCp932, appending to `out` (the checker keeps a whole file in one text).
void appendCp932(QString &out, const QByteArray &bytes);

/// Encodes text to code page 932; nothing when a character has no cp932 form.
/// (The story build uses this; the game itself never writes an event file.)
std::optional<QByteArray> encodeCp932(const QString &text);

/// The path of an event file: ibent/ and the number in the format "00".
QString eventFileName(qint16 number);

/// An event file opened for sequential reading, one decoded line at a time.
/// Lines end at CR LF, a lone CR or a lone LF; the terminator is not part of the
/// line, and the last line may lack one.
class ScriptFile
{
public:
    ScriptFile() = default;
    ~ScriptFile();
    ScriptFile(const ScriptFile &) = delete;
    ScriptFile &operator=(const ScriptFile &) = delete;
    ScriptFile(ScriptFile &&other) noexcept;
    ScriptFile &operator=(ScriptFile &&other) noexcept;

    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_file != nullptr; }

    /// True at the end of the file; nothing when no file is open.
    std::optional<bool> atEnd();

    /// Reads the next line; false at the end of the file or with no file open,
    /// and then `line` is left as it was.
    bool readLine(QString &line);

    /// Reads the next raw line, undecoded, for tools that need the bytes.
    bool readRawLine(QByteArray &bytes);

    /// The 1-based number of the line read last; 0 before the first one.
    int lineNumber() const { return m_lineNumber; }

private:
    std::FILE *m_file = nullptr;
    int m_lineNumber = 0;
};

} // namespace Module1
