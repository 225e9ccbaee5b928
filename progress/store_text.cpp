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
    QByteArray raw;  ///< as in the file, without its "\n"
    QByteArray text; ///< trimmed, without a byte-order mark or "\r"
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
    QList<Line> lines;
    if (file.isEmpty())
        return lines;
    QList<QByteArray> raws = file.split('\n');
    // A final "\n" ends the last line; it does not start another.
    if (raws.last().isEmpty())
        raws.removeLast();
    Section section = Section::None;
    for (qsizetype i = 0; i < raws.size(); ++i) {
        Line line;
        line.raw = raws.at(i);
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
        lines.append(line);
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
    const bool crlf = !lines.isEmpty() && lines.first().raw.endsWith('\r');
    const QByteArray newLine = wanted + '=' + value.toUtf8() + (crlf ? "\r" : "");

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
        out += '\n';
        if (replace < 0 && i == insertAfter)
            out += newLine + '\n';
    }
    if (replace < 0 && insertAfter < 0) {
        if (!out.isEmpty())
            out += crlf ? "\r\n" : "\n";
        out += QByteArray("[setting]") + (crlf ? "\r\n" : "\n") + newLine + '\n';
    }
    return out;
}

} // namespace Module1
