// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/script_file.h"

#include "engine/app_folder.h"

#include <QFile>

#include <cerrno>
#include <iconv.h>
#include <unistd.h>
#include <utility>

namespace Module1 {

namespace {

// iconv descriptors are not free to open; the game decodes a few hundred lines a
// day, so one pair per direction is kept for the program's life.
struct Converter
{
    explicit Converter(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    bool valid() const { return cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd;
};

// glibc's "SHIFT_JIS" turns 0x5C into a yen sign and lacks the NEC and IBM rows;
// "CP932" is the Windows code page the event files are written in.
Converter &decoder()
{
    static Converter c("UTF-16LE", "CP932");
    return c;
}

Converter &encoder()
{
    static Converter c("CP932", "UTF-16LE");
    return c;
}

// The length of the cp932 character that starts with `lead`: 2 for a lead byte of
// a double-byte character, 1 otherwise.
int cp932Length(unsigned char lead)
{
    return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
}

} // namespace

QString decodeCp932(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    appendCp932(out, bytes);
    return out;
}

void appendCp932(QString &out, const QByteArray &bytes)
{
    Converter &conv = decoder();
    if (!conv.valid()) {
        // No converter on this system: keep ASCII, mark the rest as unreadable.
        for (char ch : bytes)
            out.append(static_cast<unsigned char>(ch) < 0x80 ? QChar(ch) : QChar(0xFFFD));
        return;
    }
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);

    char16_t buffer[256];
    const char *in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char *outPtr = reinterpret_cast<char *>(buffer);
        size_t outLeft = sizeof(buffer);
        const size_t rc = iconv(conv.cd, const_cast<char **>(&in), &inLeft, &outPtr, &outLeft);
        out.append(QStringView(buffer, (sizeof(buffer) - outLeft) / sizeof(char16_t)));
        if (rc != size_t(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: one character that is not cp932. Replace it and go on
        // after it, taking a lead byte's partner with it unless that partner is a
        // plain ASCII byte that begins the next character.
        size_t skip = 1;
        const auto lead = static_cast<unsigned char>(*in);
        if (cp932Length(lead) == 2 && inLeft >= 2 && static_cast<unsigned char>(in[1]) >= 0x40)
            skip = 2;
        out.append(QChar(0xFFFD));
        in += skip;
        inLeft -= skip;
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
}

std::optional<QByteArray> encodeCp932(const QString &text)
{
    Converter &conv = encoder();
    if (!conv.valid())
        return std::nullopt;
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out;
    const char *in = reinterpret_cast<const char *>(text.utf16());
    size_t inLeft = size_t(text.size()) * sizeof(char16_t);
    char buffer[512];
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t rc = iconv(conv.cd, const_cast<char **>(&in), &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(sizeof(buffer) - outLeft));
        if (rc == size_t(-1) && errno != E2BIG)
            return std::nullopt;
    }
    return out;
}

QString eventFileName(qint16 number)
{
    // The format "00": at least two digits, a minus sign before them.
    const int n = number;
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(2, u'0');
    return QStringLiteral("ibent/") + (n < 0 ? QStringLiteral("-") : QString()) + digits;
}

ScriptFile::~ScriptFile()
{
    close();
}

ScriptFile::ScriptFile(ScriptFile &&other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)),
      m_lineNumber(std::exchange(other.m_lineNumber, 0))
{
}

ScriptFile &ScriptFile::operator=(ScriptFile &&other) noexcept
{
    if (this != &other) {
        close();
        m_file = std::exchange(other.m_file, nullptr);
        m_lineNumber = std::exchange(other.m_lineNumber, 0);
    }
    return *this;
}

bool ScriptFile::open(const QString &path)
{
    close();
    m_lineNumber = 0;
    // Only a regular file is an event file: a FIFO would hold the game until
    // something writes to it, and /dev/zero or /dev/urandom never end. Anything
    // else, a folder included, is a file that cannot be opened.
    const int fd = openDataFile(path);
    if (fd < 0)
        return false;
    m_file = ::fdopen(fd, "rb");
    if (!m_file)
        ::close(fd);
    return m_file != nullptr;
}

void ScriptFile::close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

std::optional<bool> ScriptFile::atEnd()
{
    if (!m_file)
        return std::nullopt;
    const int c = std::fgetc(m_file);
    if (c == EOF)
        return true;
    std::ungetc(c, m_file);
    return false;
}

namespace {

// A byte of a file only the calling thread reads: without the stream's lock,
// which taken for every byte was most of the time a replay spent reading.
int nextByte(std::FILE *file)
{
#if defined(_WIN32)
    return _fgetc_nolock(file);
#else
    return getc_unlocked(file);
#endif
}

} // namespace

bool ScriptFile::readRawLine(QByteArray &bytes)
{
    if (!m_file)
        return false;
    int c = nextByte(m_file);
    if (c == EOF)
        return false;
    QByteArray line;
    while (c != EOF && c != '\r' && c != '\n') {
        line.append(char(c));
        c = nextByte(m_file);
    }
    if (c == '\r') {
        const int next = nextByte(m_file);
        if (next != '\n' && next != EOF)
            std::ungetc(next, m_file);
    }
    bytes = line;
    ++m_lineNumber;
    return true;
}

bool ScriptFile::readLine(QString &line)
{
    QByteArray bytes;
    if (!readRawLine(bytes))
        return false;
    line = decodeCp932(bytes);
    return true;
}

} // namespace Module1
