// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/app_folder.h"
#include "engine/statement_layout.h"
#include "image_files.h"
#include "stage/draw_transparent.h"
#include "stage/picture_cache.h"
#include "stage/picture_commands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace Module1;

namespace {

constexpr QRgb Key = 0xFFFF0080u;
constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Black = 0xFF000000u;

// Scenes differ at every pixel of a row and from each other, so a strip copied
// from the wrong place or the wrong scene shows.
QRgb sceneColour(int scene, int x, int y)
{
    return qRgb((x + 17 * scene) & 0xFF, (3 * y + scene) & 0xFF, 0x40 + 8 * scene + x / 256);
}

QImage scene(int n)
{
    QImage image(600, 320, QImage::Format_RGB32);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 600; ++x)
            image.setPixel(x, y, sceneColour(n, x, y));
    return image;
}

// View 07: every column its own colour, never white.
QRgb codedViewColour(int x, int y)
{
    return qRgb(x & 0xFF, 0x10 + (x >> 8), y & 0x7F);
}

QImage codedView()
{
    QImage image(320, 320, QImage::Format_RGB32);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x)
            image.setPixel(x, y, codedViewColour(x, y));
    return image;
}

// Views for the masked overlay: a colour on the left half, white on the right.
QImage halfView(QRgb left)
{
    QImage image(320, 320, QImage::Format_RGB32);
    image.fill(White);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 160; ++x)
            image.setPixel(x, y, left);
    return image;
}

// The mask: black on the top half, white on the bottom.
QImage halfMask()
{
    QImage image(320, 320, QImage::Format_RGB32);
    image.fill(White);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 320; ++x)
            image.setPixel(x, y, Black);
    return image;
}

constexpr QRgb View05Left = 0xFF33CC0Fu;
constexpr QRgb View06Left = 0xFF991144u;

// A sprite: key background, a figure of one colour in the middle, with a key pixel
// and a black pixel inside the figure.
constexpr QRect Figure(50, 100, 100, 200);
constexpr QPoint KeyInFigure(100, 200);
constexpr QPoint BlackInFigure(60, 110);

QImage sprite(QRgb figure, int w = 200, int h = 320)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Key);
    for (int y = Figure.top(); y <= Figure.bottom(); ++y)
        for (int x = Figure.left(); x <= Figure.right(); ++x)
            image.setPixel(x, y, figure);
    image.setPixel(KeyInFigure, Key);
    image.setPixel(BlackInFigure, Black);
    return image;
}

Picture bitmapPicture(const QImage &image)
{
    Picture p;
    p.type = Picture::Bitmap;
    p.image = image.convertToFormat(QImage::Format_RGB32);
    return p;
}

QRgb slotColour(int slot)
{
    return qRgb(0x20 + slot * 10, 0xE0 - slot * 7, 0x11 * (slot % 15));
}

QRgb at(const StageLayers &stage, int x, int y)
{
    return reinterpret_cast<const QRgb *>(stage.main.image().constScanLine(y))[x];
}

// (mask AND NOT scene) XOR view, by the three cases it comes to.
QRgb overlaid(QRgb scenePixel, QRgb viewPixel, QRgb maskPixel)
{
    if (maskPixel == Black)
        return viewPixel;
    if (viewPixel == White)
        return scenePixel;
    return ~(scenePixel ^ viewPixel) | 0xFF000000u;
}

QString pixelText(QRgb c)
{
    return QStringLiteral("%1").arg(c & 0xFFFFFFu, 6, 16, QChar(u'0'));
}

} // namespace

class TestPictureCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void sceneFillsStage();
    void missingSceneRedrawsPrevious_data();
    void missingSceneRedrawsPrevious();
    void scene00LeavesStage();
    void sceneAfterTitleCard();
    void characterAfterTitleCard();

    void maskedOverlay_data();
    void maskedOverlay();
    void opaqueView_data();
    void opaqueView();
    void viewRemoved();
    void missingViewOrMask_data();
    void missingViewOrMask();
    void viewPartAfterUnload_data();
    void viewPartAfterUnload();

    void characterInFrontOfView_data();
    void characterInFrontOfView();
    void emptyColumn();
    void slotWalk_data();
    void slotWalk();
    void wantedTagOverflow();
    void stretchedSprite();

    void spriteSet_data();
    void spriteSet();
    void stageState_data();
    void stageState();

    void replacedFileDrawnAtNextStatement_data();
    void replacedFileDrawnAtNextStatement();
    void sceneLetGoLeavesTheCache_data();
    void sceneLetGoLeavesTheCache();

private:
    void writeImg(const QString &name, const QImage &image);
    void run(const QString &statement);
    void expectStrip(int column, const std::function<QRgb(int, int)> &under,
                     std::optional<QRgb> figure);

    QTemporaryDir m_dir;
    std::unique_ptr<StageLayers> m_stage;
    WorkingValues m_values;
    int m_refreshes = 0;
};

void TestPictureCommands::writeImg(const QString &name, const QImage &image)
{
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("img/") + name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(name));
    file.write(ImageFiles::bmp(image, 24));
}

void TestPictureCommands::initTestCase()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("img"));
    setAppFolder(m_dir.path());
    writeImg(QStringLiteral("scene01"), scene(1));
    writeImg(QStringLiteral("scene02"), scene(2));
    writeImg(QStringLiteral("scene03"), scene(3));
    writeImg(QStringLiteral("view05"), halfView(View05Left));
    writeImg(QStringLiteral("mask_view05"), halfMask());
    writeImg(QStringLiteral("view06"), halfView(View06Left));
    writeImg(QStringLiteral("view07"), codedView());
    writeImg(QStringLiteral("ruf05"), sprite(slotColour(5)));
    writeImg(QStringLiteral("tani12"), sprite(slotColour(12)));
    writeImg(QStringLiteral("tani05"), sprite(slotColour(13)));
    writeImg(QStringLiteral("other01"), sprite(slotColour(1)));
    writeImg(QStringLiteral("other07"), sprite(slotColour(7)));

    // tani01: 100 x 160, every pixel its own colour, every seventh one the key.
    QImage small(100, 160, QImage::Format_RGB32);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 100; ++x)
            small.setPixel(x, y, (x + y) % 7 == 0 ? Key : qRgb(x * 2, y, 0x55));
    writeImg(QStringLiteral("tani01"), small);
}

void TestPictureCommands::init()
{
    m_stage = std::make_unique<StageLayers>();
    m_stage->main.setRefreshHandler([this] { ++m_refreshes; });
    m_values = WorkingValues();
    m_refreshes = 0;
    Module1::stageState() = {};
}

// Decodes a statement's fields the way the runner does at the top level and hands
// it to its picture command.
void TestPictureCommands::run(const QString &statement)
{
    StageLayers &stage = *m_stage;
    switch (statement.at(0).unicode()) {
    case u'A':
        m_values.text = takeField(statement, 2, 2);
        ShowScene(stage, m_values.text);
        break;
    case u'B':
        storeInto(m_values.number, numberField(statement, 2, 1));
        storeInto(m_values.first, numberField(statement, 3, 2));
        storeInto(m_values.second, numberField(statement, 5, 1));
        ShowCharacter(stage, m_values.number, m_values.first, m_values.second, m_values.wantedTag);
        break;
    case u'C':
        m_values.text = takeField(statement, 2, 2);
        storeInto(m_values.number, numberField(statement, 4, 1));
        ShowView(stage, m_values.text, m_values.number);
        break;
    case u'J':
        SetSprites(stage, statement, m_values);
        break;
    default:
        QFAIL("not a picture statement");
    }
}

// Checks one column strip of the stage: the figure (if any) in front of `under`,
// where `under` gives what shows through the sprite's key at a stage pixel.
void TestPictureCommands::expectStrip(int column, const std::function<QRgb(int, int)> &under,
                                      std::optional<QRgb> figure)
{
    const int x0 = column * 200;
    for (int y = 0; y < 320; ++y)
        for (int x = x0; x < x0 + 200; ++x) {
            const QPoint p(x - x0, y);
            QRgb expected = under(x, y);
            if (figure && Figure.contains(p) && p != KeyInFigure)
                expected = p == BlackInFigure ? Black : *figure;
            if (at(*m_stage, x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("stage (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pixelText(at(*m_stage, x, y)), pixelText(expected))));
        }
}

void TestPictureCommands::sceneFillsStage()
{
    run(QStringLiteral("J105"));
    run(QStringLiteral("C051"));
    run(QStringLiteral("B1051"));
    m_refreshes = 0;
    run(QStringLiteral("A01"));
    QCOMPARE(m_stage->main.image(), scene(1));
    QCOMPARE(m_refreshes, 1);
    // The view and the characters are gone from the stage, not from the state.
    QCOMPARE(Module1::stageState().view_On, qint16(-1));
    QCOMPARE(Module1::stageState().view_Type, qint16(1));
}

void TestPictureCommands::missingSceneRedrawsPrevious_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<int>("shown"); // 0: the white empty scene

    QTest::newRow("missing file after a scene") << "A01"
                                                << "A09" << 1;
    QTest::newRow("one-character name") << "A02"
                                        << "A1" << 2;
    QTest::newRow("no name at all") << "A01"
                                    << "A" << 1;
    QTest::newRow("before any scene") << QString() << "A09" << 0;
}

void TestPictureCommands::missingSceneRedrawsPrevious()
{
    QFETCH(QString, before);
    QFETCH(QString, missing);
    QFETCH(int, shown);

    if (!before.isEmpty())
        run(before);
    // Something else on the stage, which the redraw must clear away.
    run(QStringLiteral("J105"));
    run(QStringLiteral("B1050"));
    m_refreshes = 0;
    run(missing);
    QCOMPARE(m_stage->main.image(), shown ? scene(shown) : ImageFiles::solid(600, 320, White));
    QCOMPARE(m_refreshes, 1);
}

void TestPictureCommands::scene00LeavesStage()
{
    run(QStringLiteral("A01"));
    run(QStringLiteral("J105"));
    run(QStringLiteral("B1051"));
    const QImage shown = m_stage->main.image().copy();
    const QImage back = m_stage->back.image().copy();
    m_refreshes = 0;
    run(QStringLiteral("A00"));
    QCOMPARE(m_stage->main.image(), shown);
    QCOMPARE(m_stage->back.image(), back);
    QCOMPARE(m_refreshes, 0);
}

void TestPictureCommands::sceneAfterTitleCard()
{
    run(QStringLiteral("A01"));
    m_stage->main.clear(); // what a title card does to the stage
    QCOMPARE(at(*m_stage, 300, 100), Black);
    run(QStringLiteral("A02"));
    QCOMPARE(m_stage->main.image(), scene(2));
}

void TestPictureCommands::characterAfterTitleCard()
{
    run(QStringLiteral("A01"));
    run(QStringLiteral("J105"));
    m_stage->main.clear();
    run(QStringLiteral("B1051"));
    expectStrip(
        1, [](int x, int y) { return sceneColour(1, x, y); }, slotColour(5));
    for (int x : {0, 199, 400, 599})
        for (int y : {0, 160, 319})
            QCOMPARE(at(*m_stage, x, y), Black);
}

void TestPictureCommands::maskedOverlay_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QRgb>("viewLeft");
    QTest::addColumn<QRect>("checked");

    // view05: coloured left half, white right half; its mask black on top, white
    // below. The four quarters show the three cases of the overlay.
    QTest::newRow("view statement")
        << QStringList{"A01", "C051"} << View05Left << QRect(140, 0, 320, 320);
    QTest::newRow("left column brings its part back")
        << QStringList{"A01", "C051", "A01", "B0000"} << View05Left << QRect(140, 0, 60, 320);
    QTest::newRow("middle column brings its part back")
        << QStringList{"A01", "C051", "A01", "B0001"} << View05Left << QRect(200, 0, 200, 320);
    // Type 2 loads no mask: the one of view 05 is used again.
    QTest::newRow("type 2 after a type-1 view")
        << QStringList{"A01", "C051", "C062"} << View06Left << QRect(140, 0, 320, 320);
}

void TestPictureCommands::maskedOverlay()
{
    QFETCH(QStringList, statements);
    QFETCH(QRgb, viewLeft);
    QFETCH(QRect, checked);

    for (const QString &s : statements)
        run(s);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 600; ++x) {
            QRgb expected = sceneColour(1, x, y);
            if (checked.contains(x, y)) {
                const int vx = x - 140;
                expected = overlaid(expected, vx < 160 ? viewLeft : White, y < 160 ? Black : White);
            }
            if (at(*m_stage, x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("stage (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pixelText(at(*m_stage, x, y)), pixelText(expected))));
        }
}

void TestPictureCommands::opaqueView_data()
{
    QTest::addColumn<QStringList>("statements");

    QTest::newRow("type 0") << QStringList{"A01", "C070"};
    // Without a mask ever assigned the cleared mask is black: opaque as type 0.
    QTest::newRow("type 2 with no mask yet") << QStringList{"A01", "C072"};
    QTest::newRow("type 9 with no mask yet") << QStringList{"A01", "C079"};
    // A type-0 view after a type-1 one ignores the mask.
    QTest::newRow("type 0 after type 1") << QStringList{"A01", "C051", "C070"};
}

void TestPictureCommands::opaqueView()
{
    QFETCH(QStringList, statements);
    for (const QString &s : statements)
        run(s);
    QImage expected = scene(1);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x)
            expected.setPixel(140 + x, y, codedViewColour(x, y));
    QCOMPARE(m_stage->main.image(), expected);
}

void TestPictureCommands::viewRemoved()
{
    run(QStringLiteral("A01"));
    run(QStringLiteral("J105"));
    run(QStringLiteral("C071"));
    run(QStringLiteral("B1051"));
    m_refreshes = 0;
    run(QStringLiteral("C003"));
    QCOMPARE(m_stage->main.image(), scene(1));
    QCOMPARE(m_refreshes, 1);
    QCOMPARE(Module1::stageState().view_On, qint16(0));
    QCOMPARE(Module1::stageState().view_Type, qint16(1));
    // A character now brings no part of the view back.
    run(QStringLiteral("B0001"));
    QCOMPARE(m_stage->main.image(), scene(1));
}

void TestPictureCommands::missingViewOrMask_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("masked");

    QTest::newRow("missing view and mask keep view 05 and its mask")
        << QStringList{"A01", "C051", "C091"} << "05" << true;
    QTest::newRow("missing view keeps view 07, opaque")
        << QStringList{"A01", "C070", "C090"} << "07" << false;
    QTest::newRow("missing mask keeps the mask of view 05")
        << QStringList{"A01", "C051", "C061"} << "06" << true;
    // Before any view the empty view is white and the empty mask black: a white
    // square.
    QTest::newRow("nothing loaded yet") << QStringList{"A01", "C091"} << "white" << false;
}

void TestPictureCommands::missingViewOrMask()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, view);
    QFETCH(bool, masked);

    for (const QString &s : statements)
        run(s);
    QCOMPARE(Module1::stageState().view_On, qint16(-1));
    QCOMPARE(Module1::stageState().view_Type, qint16(statements.last().mid(3, 1).toInt()));
    for (int y = 0; y < 320; y += 7)
        for (int x = 0; x < 320; x += 3) {
            QRgb v = White;
            if (view == u"05")
                v = x < 160 ? View05Left : White;
            else if (view == u"06")
                v = x < 160 ? View06Left : White;
            else if (view == u"07")
                v = codedViewColour(x, y);
            const QRgb s = sceneColour(1, 140 + x, y);
            const QRgb expected = masked ? overlaid(s, v, y < 160 ? Black : White) : v;
            QVERIFY2(at(*m_stage, 140 + x, y) == expected,
                     qPrintable(QStringLiteral("view (%1, %2)").arg(x).arg(y)));
        }
}

void TestPictureCommands::viewPartAfterUnload_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("type 0") << 0;
    QTest::newRow("type 1") << 1;
    QTest::newRow("type 4") << 4;
}

void TestPictureCommands::viewPartAfterUnload()
{
    // The stage state outlives the game window; its new layers are empty.
    QFETCH(int, type);
    Module1::stageState().view_On = -1;
    Module1::stageState().view_Type = qint16(type);
    run(QStringLiteral("A01"));
    run(QStringLiteral("B0000"));
    for (int y = 0; y < 320; y += 5) {
        for (int x = 0; x < 140; x += 7)
            QCOMPARE(at(*m_stage, x, y), sceneColour(1, x, y));
        for (int x = 140; x < 200; ++x)
            QCOMPARE(at(*m_stage, x, y), White);
    }
}

void TestPictureCommands::characterInFrontOfView_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("column");

    QTest::newRow("left column") << "B1050" << 0;
    QTest::newRow("middle column") << "B1051" << 1;
    QTest::newRow("right column") << "B1052" << 2;
    QTest::newRow("column 7 is the right one") << "B1057" << 2;
}

void TestPictureCommands::characterInFrontOfView()
{
    QFETCH(QString, statement);
    QFETCH(int, column);

    run(QStringLiteral("J105"));
    run(QStringLiteral("C070"));
    // A new scene wipes the view from the stage, the character brings its part back.
    run(QStringLiteral("A02"));
    m_refreshes = 0;
    run(statement);
    QCOMPARE(m_refreshes, 1);
    QCOMPARE(m_values.wantedTag, qint16(105));
    expectStrip(
        column,
        [](int x, int y) {
            return x >= 140 && x < 460 ? codedViewColour(x - 140, y) : sceneColour(2, x, y);
        },
        slotColour(5));
    // The other strips keep what the stage showed.
    for (int c = 0; c < 3; ++c)
        if (c != column)
            expectStrip(
                c, [](int x, int y) { return sceneColour(2, x, y); }, std::nullopt);
}

void TestPictureCommands::emptyColumn()
{
    // Character 0 clears the strip back to scene and view; the wanted tag stays.
    run(QStringLiteral("A01"));
    run(QStringLiteral("J105"));
    run(QStringLiteral("C070"));
    run(QStringLiteral("B1051"));
    run(QStringLiteral("B0001"));
    QCOMPARE(m_values.wantedTag, qint16(105));
    expectStrip(
        1, [](int x, int y) { return codedViewColour(x - 140, y); }, std::nullopt);
}

void TestPictureCommands::slotWalk_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<int>("drawn"); // -1: no sprite

    QStringList allOthers;
    for (int s = 0; s < 20; ++s)
        allOthers << QString::number(200 + s);

    QTest::newRow("untagged slot 0 stops the walk") << QStringList{"", "", "", "105"} << -1;
    QTest::newRow("first matching slot") << QStringList{"101", "102", "105"} << 2;
    QTest::newRow("two matches: the lower one") << QStringList{"101", "105", "105"} << 1;
    QTest::newRow("untagged slot before the match") << QStringList{"101", "", "105"} << 1;
    QTest::newRow("tag that is not a number") << QStringList{"101", "1O5", "105"} << 1;
    QTest::newRow("all twenty tagged, none matching: slot 0") << allOthers << 0;
    QStringList last = allOthers;
    last[19] = QStringLiteral("105");
    QTest::newRow("match in the last slot") << last << 19;
}

void TestPictureCommands::slotWalk()
{
    QFETCH(QStringList, tags);
    QFETCH(int, drawn);

    // Every slot with a picture of its own colour except slot 0 when untagged:
    // that one never had a sprite set.
    for (int s = 0; s < 20; ++s) {
        PictureSurface &slot = m_stage->chara[size_t(s)];
        slot.tag = s < tags.size() ? tags[s] : QString();
        if (s > 0 || !slot.tag.isEmpty())
            slot.assign(bitmapPicture(sprite(slotColour(s))));
    }
    run(QStringLiteral("A01"));
    run(QStringLiteral("B1052"));
    expectStrip(
        2, [](int x, int y) { return sceneColour(1, x, y); },
        drawn < 0 ? std::nullopt : std::optional<QRgb>(slotColour(drawn)));
}

void TestPictureCommands::wantedTagOverflow()
{
    // 327 x 100 + 99 is past the 16-bit range: the search uses the wanted tag of
    // the previous character statement.
    m_stage->chara[0].tag = QStringLiteral("105");
    m_stage->chara[0].assign(bitmapPicture(sprite(slotColour(5))));
    m_stage->chara[1].tag = QStringLiteral("106");
    m_stage->chara[1].assign(bitmapPicture(sprite(slotColour(6))));
    run(QStringLiteral("A01"));
    qint16 wanted = 106;
    ShowCharacter(*m_stage, 327, 99, 0, wanted);
    QCOMPARE(wanted, qint16(106));
    expectStrip(
        0, [](int x, int y) { return sceneColour(1, x, y); }, slotColour(6));
}

void TestPictureCommands::stretchedSprite()
{
    // tani01 is 100 x 160; the column draws it at 200 x 320, each pixel a 2 x 2
    // block, the key blocks showing the scene.
    run(QStringLiteral("A01"));
    run(QStringLiteral("J201"));
    run(QStringLiteral("B2010"));
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 200; ++x) {
            const int sx = x / 2;
            const int sy = y / 2;
            const QRgb expected =
                (sx + sy) % 7 == 0 ? sceneColour(1, x, y) : qRgb(sx * 2, sy, 0x55);
            if (at(*m_stage, x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("stage (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pixelText(at(*m_stage, x, y)), pixelText(expected))));
        }
}

void TestPictureCommands::spriteSet_data()
{
    QTest::addColumn<QString>("line");
    // Per slot: the tag and the picture it ends with, '.' for the one it had.
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("pictures");

    auto repeat = [](const QString &s, int n) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << s;
        return l;
    };
    const QString zeros = QStringLiteral("000").repeated(17);

    QTest::newRow("full line") << "J105212301" + zeros
                               << QStringList{"105", "212", "301"} + repeat("old", 17)
                               << "ABC" + QString(17, u'.');
    QTest::newRow("short line repeats its last triple")
        << "J105212" << QStringList{"105"} + repeat("212", 19) << "A" + QString(19, u'B');
    QTest::newRow("three zeros leave the slot")
        << "J000105" + zeros + "000" << QStringList{"old", "105"} + repeat("old", 18)
        << ".A" + QString(18, u'.');
    QTest::newRow("missing picture still tags the slot")
        << "J103407" + zeros + "000" << QStringList{"103", "407"} + repeat("old", 18)
        << ".D" + QString(18, u'.');
    // The pose "x7" is no number: the pose of the triple before is used.
    QTest::newRow("undecodable field keeps the previous triple's value")
        << "J1052x7" + zeros + "000" << QStringList{"105", "205"} + repeat("old", 18)
        << "AE" + QString(18, u'.');
}

void TestPictureCommands::spriteSet()
{
    QFETCH(QString, line);
    QFETCH(QStringList, tags);
    QFETCH(QString, pictures);

    const QHash<QChar, QRgb> colours = {{u'A', slotColour(5)},  {u'B', slotColour(12)},
                                        {u'C', slotColour(1)},  {u'D', slotColour(7)},
                                        {u'E', slotColour(13)}, {u'.', slotColour(19)}};
    for (PictureSurface &slot : m_stage->chara) {
        slot.assign(bitmapPicture(sprite(slotColour(19))));
        slot.tag = QStringLiteral("old");
    }
    m_refreshes = 0;
    run(line);
    QCOMPARE(m_refreshes, 0);
    for (int s = 0; s < 20; ++s) {
        const PictureSurface &slot = m_stage->chara[size_t(s)];
        QCOMPARE(slot.tag, tags[s]);
        QCOMPARE(slot.picture().type, Picture::Bitmap);
        const QRgb figure = reinterpret_cast<const QRgb *>(
            slot.picture().image.constScanLine(Figure.center().y()))[Figure.center().x() + 20];
        QVERIFY2(figure == colours[pictures[s]], qPrintable(QStringLiteral("slot %1").arg(s)));
    }
}

void TestPictureCommands::stageState_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("viewOn");
    QTest::addColumn<int>("viewType");
    QTest::addColumn<int>("refreshes");

    QTest::newRow("view") << QStringList{"C052"} << -1 << 2 << 1;
    QTest::newRow("view removed keeps its type") << QStringList{"C052", "C003"} << 0 << 2 << 2;
    QTest::newRow("scene, character, sprites leave it")
        << QStringList{"C051", "A01", "J105", "B1051"} << -1 << 1 << 3;
    QTest::newRow("missing view is still in force") << QStringList{"C094"} << -1 << 4 << 1;
    // Type field not a number: the number value of the statement before is used.
    QTest::newRow("undecodable type") << QStringList{"B3051", "C05x"} << -1 << 3 << 2;
}

void TestPictureCommands::stageState()
{
    QFETCH(QStringList, statements);
    QFETCH(int, viewOn);
    QFETCH(int, viewType);
    QFETCH(int, refreshes);

    for (const QString &s : statements)
        run(s);
    QCOMPARE(int(Module1::stageState().view_On), viewOn);
    QCOMPARE(int(Module1::stageState().view_Type), viewType);
    QCOMPARE(m_refreshes, refreshes);
}

enum class Replacement {
    SavedOverLater,
    RenamedOverSameSizeAndTime,
    SavedOverOtherSizeSameTime,
    SavedOverSameSizeTimePutBack,
    Removed
};

void TestPictureCommands::replacedFileDrawnAtNextStatement_data()
{
    QTest::addColumn<Replacement>("replacement");
    QTest::addColumn<int>("name"); // pictures of their own for each row: name and name + 1

    QTest::newRow("saved over, a later time") << Replacement::SavedOverLater << 41;
    QTest::newRow("renamed over, same size and time")
        << Replacement::RenamedOverSameSizeAndTime << 43;
    QTest::newRow("saved over, other size, same time")
        << Replacement::SavedOverOtherSizeSameTime << 45;
    QTest::newRow("removed") << Replacement::Removed << 47;
    // cp -p, touch -r, an archive unpacked over the story: only the change time
    // tells.
    QTest::newRow("saved over in place, same size, time put back")
        << Replacement::SavedOverSameSizeTimePutBack << 49;
}

// Story authors edit a picture while the game runs and expect the next statement
// that names it to show the new one, however the file was replaced. A removed
// file cannot be loaded, so the surface keeps what it had, never the picture the
// file held before.
void TestPictureCommands::replacedFileDrawnAtNextStatement()
{
    QFETCH(Replacement, replacement);
    QFETCH(int, name);

    constexpr QRgb Before = 0xFFC03020u;
    constexpr QRgb After = 0xFF20A040u;
    constexpr QRgb Other = 0xFF2040C0u;
    // The same second, to the millisecond, for every file that is to look unchanged.
    const QDateTime when = QDateTime(QDate(2021, 4, 1), QTime(9, 30), Qt::UTC);
    const QDir img(m_dir.filePath(QStringLiteral("img")));

    struct Kind
    {
        QString file, other;         // picture files
        QStringList show, showOther; // statements that draw them
        QPoint probe;                // a stage pixel the picture decides
        bool sprite;
    };
    const QString n = QString::number(name);
    const QString o = QString::number(name + 1);
    const Kind kinds[] = {
        {"scene" + n, "scene" + o, {"A" + n}, {"A" + o}, {300, 100}, false},
        {"view" + n, "view" + o, {"C" + n + "0"}, {"C" + o + "0"}, {300, 100}, false},
        {"ruf" + n,
         "ruf" + o,
         {"J1" + n, "B1" + n + "1"},
         {"J1" + o, "B1" + o + "1"},
         {300, 250},
         true},
    };
    for (const Kind &kind : kinds) {
        const QSize size = kind.sprite                  ? QSize(200, 320)
                           : kind.file.startsWith(u'v') ? QSize(320, 320)
                                                        : QSize(600, 320);
        auto picture = [&](QRgb colour) {
            return kind.sprite ? sprite(colour)
                               : ImageFiles::solid(size.width(), size.height(), colour);
        };
        auto write = [&](const QString &name, const QImage &image, int bits,
                         const QDateTime &time) {
            QFile file(img.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(ImageFiles::bmp(image, bits));
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        write(kind.file, picture(Before), 24, when);
        write(kind.other, picture(Other), 24, when);

        init();
        run(QStringLiteral("A01")); // a scene under the sprites
        for (const QString &statement : kind.show)
            run(statement);
        QCOMPARE(pixelText(at(*m_stage, kind.probe.x(), kind.probe.y())), pixelText(Before));
        for (const QString &statement : kind.showOther)
            run(statement);

        const QString path = img.filePath(kind.file);
        switch (replacement) {
        case Replacement::SavedOverLater:
            write(kind.file, picture(After), 24, when.addSecs(2));
            break;
        case Replacement::RenamedOverSameSizeAndTime:
            write(QStringLiteral("new"), picture(After), 24, when);
            std::filesystem::rename(img.filePath(QStringLiteral("new")).toStdString(),
                                    path.toStdString());
            break;
        case Replacement::SavedOverOtherSizeSameTime:
            write(kind.file, picture(After), 32, when);
            break;
        case Replacement::SavedOverSameSizeTimePutBack:
            write(kind.file, picture(After), 24, when);
            break;
        case Replacement::Removed:
            QVERIFY(QFile::remove(path));
            break;
        }

        for (const QString &statement : kind.show)
            run(statement);
        const QRgb expected = replacement == Replacement::Removed ? Other : After;
        QVERIFY2(at(*m_stage, kind.probe.x(), kind.probe.y()) == expected,
                 qPrintable(kind.file + QStringLiteral(" shows ") +
                            pixelText(at(*m_stage, kind.probe.x(), kind.probe.y()))));
    }
}

void TestPictureCommands::sceneLetGoLeavesTheCache_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("firstKept");
    // A scene is 750 KiB decoded: one fits the bound beside the one on the
    // stage, two do not.
    QTest::newRow("one scene before") << QStringList{"A02"} << true;
    QTest::newRow("two scenes before") << QStringList{"A02", "A03"} << false;
    QTest::newRow("a view and sprites after them")
        << QStringList{"A02", "A03", "C070", "J105"} << false;
}

// A scene the stage has let go of is the cache's alone from that statement on,
// and the cache's bound holds it at once, not at the next picture loaded: the
// scene before last is gone once two have followed it.
void TestPictureCommands::sceneLetGoLeavesTheCache()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, firstKept);
    clearPictureCache();
    run(QStringLiteral("A01"));
    const qint64 first = m_stage->back.picture().image.cacheKey();
    for (const QString &statement : statements)
        run(statement);
    // Looked up by the path the statement used: the same pixels if still kept.
    const std::optional<Picture> again =
        LoadPictureCached(appPath(scenePictureFile(QStringLiteral("01"))));
    QVERIFY(again);
    QCOMPARE(again->image.cacheKey() == first, firstKept);
    clearPictureCache();
}

QTEST_MAIN(TestPictureCommands)
#include "test_picture_commands.moc"
