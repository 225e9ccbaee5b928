// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Starting inputs for the fuzz targets, made at build time from the shipped story: its
// event files, the same files as one story for the checker, its pictures (and
// the same drawing as an icon and a GIF, the loader's other kinds), the
// store as the real store code writes it through a week and an ending, and
// language server sessions over the story's sources.
//
// usage: make_story_inputs APP_FOLDER SOURCE_FOLDER OUTPUT_FOLDER

#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "progress/store_testing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

namespace {

bool g_ok = true;

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_story_inputs: cannot write %s\n", qPrintable(path));
        g_ok = false;
    }
}

QByteArray read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_story_inputs: cannot read %s\n", qPrintable(path));
        g_ok = false;
        return {};
    }
    return f.readAll();
}

// A GIF of an 8-bit picture. The LZW stream starts its table afresh every 254
// codes, so every code stays 9 bits wide: simple, and valid for every decoder.
QByteArray gifOf(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray out("GIF89a");
    auto le16 = [&out](int v) {
        out += char(v & 0xff);
        out += char((v >> 8) & 0xff);
    };
    le16(image.width());
    le16(image.height());
    out += char(0xf7); // global colour table of 256 entries
    out += char(0);
    out += char(0);
    const QList<QRgb> colours = image.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0;
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
    out += char(0x2c);
    le16(0);
    le16(0);
    le16(image.width());
    le16(image.height());
    out += char(0);
    out += char(8); // minimum code size

    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            codes += char(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    };
    int sinceClear = 254;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (sinceClear == 254) {
                put(256);
                sinceClear = 0;
            }
            put(image.pixelIndex(x, y));
            ++sinceClear;
        }
    }
    put(257);
    if (count > 0)
        codes += char(bits & 0xff);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0);
    out += char(0x3b);
    return out;
}

QByteArray icoOf(const QImage &source)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(source.scaled(32, 32).convertToFormat(QImage::Format_ARGB32))) {
        std::fprintf(stderr, "make_story_inputs: no icon writer: %s\n",
                     qPrintable(writer.errorString()));
        g_ok = false;
    }
    return bytes;
}

void storeInputs(const QString &out)
{
    using namespace Module1;
    QTemporaryDir config;
    setStoreConfigFolder(config.path());
    const QString file = progressStoreFile();
    progress() = {};
    NewGame();
    write(out + QStringLiteral("/new_game"), read(file));
    // A week of rising scores, one of them negative, then the ending's keys.
    for (int day = 1; day <= 7; ++day) {
        progress().t_Love = qint16(day == 3 ? -4 : day * 4);
        EndDay();
        write(out + QStringLiteral("/after_day%1").arg(day), read(file));
    }
    storeEnding(3);
    write(out + QStringLiteral("/after_ending"), read(file));
}

QByteArray json(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QJsonObject rpc(const QString &method, const QJsonObject &params, int id = 0)
{
    QJsonObject message{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
    if (id)
        message.insert("id", id);
    return message;
}

// Sessions for the language server as an editor holds them: open some days'
// sources (and one as an event file), hover, complete and go to the files named,
// edit, save, close, shut down and exit. They name a story folder beside them
// with the pictures and sounds of the shipped story and no event file on disk,
// so what the server checks is what the session opens. Each is kept as message
// bodies between form feeds (first byte even) and as the framed stream (odd).
void lspInputs(const QString &appFolder, const QString &sources, const QString &out)
{
    const QString story = out + QStringLiteral("/lsp_story");
    QDir(story).mkpath(QStringLiteral("ibent"));
    for (const char *sub : {"img", "snd"}) {
        const QString name = QString::fromLatin1(sub);
        if (!QFile::link(appFolder + u'/' + name, story + u'/' + name)) {
            std::fprintf(stderr, "make_story_inputs: cannot link %s\n", sub);
            g_ok = false;
        }
    }
    const auto uri = [&](const QString &name) {
        return QUrl::fromLocalFile(story + QStringLiteral("/ibent/") + name)
            .toString(QUrl::FullyEncoded);
    };
    const auto at = [](const QString &u, int line, int character) {
        return QJsonObject{{"textDocument", QJsonObject{{"uri", u}}},
                           {"position", QJsonObject{{"line", line}, {"character", character}}}};
    };
    const QList<QList<int>> sessions{{1}, {0, 2, 3}, {6, 7}};
    int made = 0;
    for (const QList<int> &days : sessions) {
        QList<QByteArray> bodies{json(rpc(QStringLiteral("initialize"), {}, 1)),
                                 json(rpc(QStringLiteral("initialized"), {}))};
        int id = 2;
        for (int day : days) {
            const QString name = QStringLiteral("%1").arg(day, 2, 10, QChar(u'0'));
            const QString text = QString::fromUtf8(read(sources + u'/' + name + ".rfn"));
            // The last day of a session stands as its event file, the others as sources.
            const QString u = uri(day == days.last() && days.size() > 1 ? name : name + ".rfn");
            bodies << json(rpc(
                QStringLiteral("textDocument/didOpen"),
                {{"textDocument",
                  QJsonObject{
                      {"uri", u}, {"languageId", "rufunari"}, {"version", 1}, {"text", text}}}}));
            const int lines = int(text.count(u'\n'));
            for (int line = 0; line < lines; line += 7) {
                bodies << json(rpc(QStringLiteral("textDocument/hover"), at(u, line, 1), id++));
                bodies << json(
                    rpc(QStringLiteral("textDocument/definition"), at(u, line, 2), id++));
            }
            bodies << json(rpc(QStringLiteral("textDocument/completion"), at(u, 12, 1), id++));
            bodies << json(rpc(QStringLiteral("textDocument/completion"), at(u, 3, 0), id++));
            bodies << json(rpc(
                QStringLiteral("textDocument/didChange"),
                {{"textDocument", QJsonObject{{"uri", u}, {"version", 2}}},
                 {"contentChanges",
                  QJsonArray{QJsonObject{{"text", QStringLiteral("Gx\nF0101\nyes\nno\n") + text +
                                                      QStringLiteral("Ebells.wav\n")}}}}}));
            bodies << json(rpc(QStringLiteral("textDocument/didSave"),
                               {{"textDocument", QJsonObject{{"uri", u}}}}));
        }
        bodies << json(
            rpc(QStringLiteral("textDocument/didClose"),
                {{"textDocument", QJsonObject{{"uri", uri(QStringLiteral("01.rfn"))}}}}));
        bodies << json(rpc(QStringLiteral("shutdown"), {}, id++));
        bodies << json(rpc(QStringLiteral("textDocument/hover"), at(uri("00"), 0, 0), id++));
        bodies << json(rpc(QStringLiteral("exit"), {}));
        QByteArray framed;
        for (const QByteArray &body : std::as_const(bodies))
            framed += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        write(out + QStringLiteral("/lsp/session%1").arg(made), '\0' + bodies.join('\f'));
        write(out + QStringLiteral("/lsp/session%1.raw").arg(made), '\1' + framed);
        ++made;
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_story_inputs APP_FOLDER SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const QString appFolder = QString::fromLocal8Bit(argv[1]);
    const QString sources = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    for (const char *target : {"runner", "checker", "picture", "store", "lsp"})
        QDir(out).mkpath(QString::fromLatin1(target));

    QByteArray story;
    for (int number = 0; number <= 10; ++number) {
        const QString name = QStringLiteral("%1").arg(number, 2, 10, QChar(u'0'));
        const QByteArray event = read(appFolder + QStringLiteral("/ibent/") + name);
        write(out + QStringLiteral("/runner/") + name, event);
        // The checker reads a form feed as the start of the next event file.
        write(out + QStringLiteral("/checker/") + name, QByteArray(number, '\f') + event);
        story += (number ? "\f" : "") + event;
    }
    write(out + QStringLiteral("/checker/story"), story);

    const QDir img(appFolder + QStringLiteral("/img"));
    const QStringList pictures = img.entryList(QDir::Files, QDir::Name);
    for (const QString &name : pictures)
        write(out + QStringLiteral("/picture/") + name, read(img.filePath(name)));
    const QImage drawing(img.filePath(QStringLiteral("scene01")));
    if (drawing.isNull()) {
        std::fprintf(stderr, "make_story_inputs: img/scene01 is no picture\n");
        return 1;
    }
    write(out + QStringLiteral("/picture/scene01.ico"), icoOf(drawing));
    write(out + QStringLiteral("/picture/scene01.gif"), gifOf(drawing.scaled(60, 32)));

    storeInputs(out + QStringLiteral("/store"));
    lspInputs(appFolder, sources, out);
    return g_ok ? 0 : 1;
}
