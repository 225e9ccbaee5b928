// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "progress/store_text.h"

#include <QList>

namespace Module1 {

namespace {

const QByteArray kGroupHeader = "setting";
const QByteArray kBom = "\xEF\xBB\xBF";

enum class Kind {
    Blank,
    Comment,
    OurHeader,
    ForeignHeader,
    DamagedHeader,
    KeyLine,
    Junk,
};

enum class Section { None, Ours, Foreign, Damaged };

struct Line
{
    QByteArray raw;  ///< as in the file, without its line end
    QByteArray end;  ///< its line end, "\n", "\r\n" or "\r"; empty for a last line without
    QByteArray text; ///< trimmed, without a byte-order mark
    Kind kind = Kind::Junk;
    Section section = Section::None;
};

// A header our group could be mistaken for: "[setting/]", "[ setting ]",
// "[/setting]". A general INI reader folds these into "setting" and then loses
// the real group, so they are treated as damage, not as another group.
bool looksLikeOurs(const QByteArray &name)
{
    QByteArray squeezed;
    for (char c : name) {
        if (c != '/' && c != '\\' && c != ' ' && c != '\t')
            squeezed += c;
    }
    return squeezed == kGroupHeader;
}

Kind classify(const QByteArray &text)
{
    if (text.isEmpty())
        return Kind::Blank;
    if (text.startsWith(';') || text.startsWith('#'))
        return Kind::Comment;
    if (text.startsWith('[')) {
        const QByteArray inner = text.mid(1, text.size() - 2);
        const bool closed =
            text.size() >= 2 && text.endsWith(']') && !inner.contains('[') && !inner.contains(']');
        if (!closed)
            return Kind::DamagedHeader;
        if (inner == kGroupHeader)
            return Kind::OurHeader;
        return looksLikeOurs(inner) ? Kind::DamagedHeader : Kind::ForeignHeader;
    }
    const qsizetype eq = text.indexOf('=');
    if (eq > 0 && !text.left(eq).trimmed().isEmpty())
        return Kind::KeyLine;
    return Kind::Junk;
}

QList<Line> parse(const QByteArray &file)
{
    // LF, CR LF and CR alone all end a line: the earlier versions of the game,
    // and the editors of every system, read and write any of them.
    QList<Line> lines;
    qsizetype from = 0;
    while (from < file.size()) {
        qsizetype at = from;
        while (at < file.size() && file.at(at) != '\n' && file.at(at) != '\r')
            ++at;
        Line line;
        line.raw = file.mid(from, at - from);
        if (at < file.size()) {
            const bool crlf =
                file.at(at) == '\r' && at + 1 < file.size() && file.at(at + 1) == '\n';
            line.end = file.mid(at, crlf ? 2 : 1);
        }
        lines.append(line);
        from = at + line.end.size();
    }

    Section section = Section::None;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Line &line = lines[i];
        QByteArray text = line.raw;
        if (i == 0 && text.startsWith(kBom))
            text.remove(0, kBom.size());
        line.text = text.trimmed();
        line.kind = classify(line.text);
        switch (line.kind) {
        case Kind::OurHeader:
            section = Section::Ours;
            break;
        case Kind::ForeignHeader:
            section = Section::Foreign;
            break;
        case Kind::DamagedHeader:
            section = Section::Damaged;
            break;
        default:
            break;
        }
        line.section = section;
    }
    return lines;
}

QByteArray keyOf(const Line &line)
{
    return line.text.left(line.text.indexOf('=')).trimmed();
}

QString valueOf(const Line &line)
{
    QByteArray value = line.text.mid(line.text.indexOf('=') + 1).trimmed();
    // How a general INI writer stores a text it would otherwise misread.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return QString::fromUtf8(value);
}

bool isOurKey(const Line &line, const QByteArray &key)
{
    return line.section == Section::Ours && line.kind == Kind::KeyLine && keyOf(line) == key;
}

// Lines no reader should take for values (a damaged header and what stands
// under it, a line that is neither header, key nor comment): kept as comments.
bool ignored(const Line &line)
{
    if (line.kind == Kind::DamagedHeader)
        return true;
    if (line.section == Section::Damaged)
        return line.kind != Kind::Blank && line.kind != Kind::Comment;
    return line.kind == Kind::Junk;
}

} // namespace

std::optional<QString> storedValue(const QByteArray &file, const QString &key)
{
    const QByteArray wanted = key.toUtf8();
    std::optional<QString> value;
    for (const Line &line : parse(file)) {
        if (isOurKey(line, wanted))
            value = valueOf(line);
    }
    return value;
}

QByteArray withStoredValue(const QByteArray &file, const QString &key, const QString &value)
{
    const QByteArray wanted = key.toUtf8();
    const QList<Line> lines = parse(file);
    // Lines the write adds end the way the file's first line does.
    const QByteArray lineEnd =
        !lines.isEmpty() && !lines.first().end.isEmpty() ? lines.first().end : QByteArray("\n");
    const QByteArray newLine = wanted + '=' + value.toUtf8();

    qsizetype replace = -1;
    qsizetype insertAfter = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        if (isOurKey(line, wanted))
            replace = i;
        if (line.kind == Kind::OurHeader ||
            (line.section == Section::Ours && line.kind != Kind::Blank))
            insertAfter = i;
    }

    QByteArray out;
    out.reserve(file.size() + newLine.size() + 16);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        if (i == replace)
            out += newLine;
        else if (ignored(line))
            out += (i == 0 && line.raw.startsWith(kBom) ? kBom + '#' + line.raw.mid(kBom.size())
                                                        : '#' + line.raw);
        else
            out += line.raw;
        out += line.end.isEmpty() ? lineEnd : line.end;
        if (replace < 0 && i == insertAfter)
            out += newLine + lineEnd;
    }
    if (replace < 0 && insertAfter < 0) {
        if (!out.isEmpty())
            out += lineEnd;
        out += "[setting]" + lineEnd + newLine + lineEnd;
    }
    return out;
}

} // namespace Module1
