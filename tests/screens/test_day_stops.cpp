// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Stopping in a day and stepping back in it, through the real windows: the
// bookmark across a restart of the game, going back over a choice to answer it
// the other way, the stage put back at a message returned to, and bookmark
// files that no longer fit or are no bookmark at all.

#include "engine/play_position.h"
#include "engine/runner.h"
#include "engine/sound.h"
#include "progress/bookmark.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/game_flow.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "support/autoplayer.h"
#include "support/game_state.h"
#include "window/comfort_settings.h"
#include "window/day_stops.h"
#include "window/form1.h"
#include "window/message_log.h"
#include "window/player_comforts.h"
#include "window/stage_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <sys/stat.h>

using namespace Module1;

namespace {

constexpr QRgb Red = 0xffc00000;
constexpr QRgb Blue = 0xff0000c0;
constexpr QRgb Green = 0xff00c000;
constexpr QRgb Yellow = 0xffc0c000;

QByteArray scene(QRgb colour)
{
    QImage image(600, 320, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Day 2: a message on the stage the day found, a title card, two messages, a
// choice whose answers change the score, a flag and the scene, a sound on
// either side of it, and a scene change between the last two messages. Waits:
// 1 "zero", 2 the title card, 3 "one", 4 "two", 5 the choice, 6 "three",
// 7 "four".
const char *const kDayTwo = "H03zero\n"
                            "I二日目\n"
                            "A01\n"
                            "Efirst.wav\n"
                            "H03one\n"
                            "L11\n"
                            "G2\n"
                            "H03two\n"
                            "F0303\n"
                            "upper\n"
                            "lower\n"
                            "G4\n"
                            "L21\n"
                            "A02\n"
                            "G1\n"
                            "L22\n"
                            "A03\n"
                            "Esecond.wav\n"
                            "H03three\n"
                            "A04\n"
                            "H03four\n";

// The story, and a store that has day 1 played with 5 points: day select
// offers days 1 and 2, and day 2 starts from 5.
void writeGame(ScreensFixture &fixture)
{
    fixture.writeStory();
    fixture.app.writeEvent(2, QString::fromUtf8(kDayTwo));
    fixture.app.writeFile(QStringLiteral("img/scene01"), scene(Red));
    fixture.app.writeFile(QStringLiteral("img/scene02"), scene(Blue));
    fixture.app.writeFile(QStringLiteral("img/scene03"), scene(Green));
    fixture.app.writeFile(QStringLiteral("img/scene04"), scene(Yellow));
    fixture.app.writeFile(QStringLiteral("snd/first.wav"), "RIFF first");
    fixture.app.writeFile(QStringLiteral("snd/second.wav"), "RIFF second");
    fixture.writeStore({{"day_Cnt", "2"}, {"game_Rank", "0"}, {"t_Love", "5"}, {"t_Love21", "5"}});
    // The sound player open before the day, so that each sound and stop is
    // noted as it comes rather than folded into the opening.
    PlaySound(QStringLiteral("first.wav"));
    QTRY_VERIFY(soundPlayerLoaded());
    stopSound();
}

void openDaySelect()
{
    Form0::showWindow();
    clickHotSpot(Form0::instance()->Label2());
}

// A new program start on the same folders: no window, no record, no run.
void restartGame()
{
    destroyAllWindows();
    resetGameState();
    installGameFlow();
}

QImage stagePixels()
{
    return Form1::instance()->layers().main.image().copy();
}

// The flags 0 to 9 that are set, as "F=V".
QStringList setFlags()
{
    QStringList set;
    for (int i = 0; i < 10; ++i) {
        if (progress().ev_Flag[size_t(i)] != 0)
            set << QStringLiteral("%1=%2").arg(i).arg(progress().ev_Flag[size_t(i)]);
    }
    return set;
}

// What the window shows at a wait: the message, the answers or the title card.
QString shownText()
{
    Form1 *game = Form1::instance();
    if (!game->btn_Talk(0)->isHidden())
        return game->btn_Talk(0)->text() + u'/' + game->btn_Talk(1)->text();
    if (!game->lbl_Title()->isHidden())
        return QStringLiteral("title ") + game->lbl_Title()->text();
    return game->lbl_Msg()->text();
}

// The sounds the fake player beside the test was asked to play or stop since
// the last call, with the fixture's folder written <app>.
QStringList soundsAsked(const ScreensFixture &fixture)
{
    using TakeLog = const char *(*)();
    const QString module = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(FAKE_SOUND_MODULE_NAME));
    const auto take = reinterpret_cast<TakeLog>(QLibrary::resolve(module, "fakeSoundTakeLog"));
    if (!take)
        return {QStringLiteral("no fake player at ") + module};
    QString log = QString::fromUtf8(take());
    log.replace(QDir(fixture.app.path()).canonicalPath(), QStringLiteral("<app>"));
    log.replace(fixture.app.path(), QStringLiteral("<app>"));
    QStringList asked;
    for (const QString &line : log.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("volume")))
            asked << line;
    }
    return asked;
}

// Answers the bookmark question with the button of the given object name.
class QuestionAnswerer
{
public:
    explicit QuestionAnswerer(QString button) : m_button(std::move(button))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->objectName() != u"bookmarkQuestion")
                return;
            asked << box->text();
            if (auto *b = box->findChild<QAbstractButton *>(m_button))
                QTest::mouseClick(b, Qt::LeftButton);
        });
        m_timer.start();
    }
    QStringList asked;

private:
    QString m_button;
    QTimer m_timer;
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDayStops : public QObject
{
    Q_OBJECT

private slots:
    void bookmarkSurvivesARestart_data();
    void bookmarkSurvivesARestart();
    void goingBackOverAChoice_data();
    void goingBackOverAChoice();
    void returnPutsBackTheStage_data();
    void returnPutsBackTheStage();
    void bookmarkThatNoLongerFits_data();
    void bookmarkThatNoLongerFits();
    void bookmarkKey_data();
    void bookmarkKey();
    void bookmarkKeepsTheRoad();
    void wholeWeekByKeysWithABookmarkAndAStepBack();
    void pickingTheMessageBeingRead();
    void bookmarkThatCannotBeReached();
};

void TestDayStops::bookmarkSurvivesARestart_data()
{
    QTest::addColumn<int>("closeAtWait");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("score");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("sound");
    QTest::addColumn<int>("scoreAtEnd");

    // Before the restart the lower answer is taken, after it the upper one.
    QTest::newRow("a message past the choice") << 6 << "three" << 8 << QStringList{"1=1", "2=2"}
                                               << QStringList{"play <app>/snd/second.wav"} << 8;
    QTest::newRow("the choice") << 5 << "upper/lower" << 7 << QStringList{"1=1"}
                                << QStringList{"play <app>/snd/first.wav"} << 11;
    QTest::newRow("the title card")
        << 2 << "title 二日目" << 5 << QStringList{} << QStringList{"stop"} << 11;
}

// Title → つづきから → day 2, closed at a wait; the game starts again, and
// つづきから offers the bookmark on day 2, which comes back to the same wait
// with the same window, stage, score, flags and sound; the day's end then
// stores what the road gives and the bookmark is used up.
void TestDayStops::bookmarkSurvivesARestart()
{
    QFETCH(int, closeAtWait);
    QFETCH(QString, shown);
    QFETCH(int, score);
    QFETCH(QStringList, flags);
    QFETCH(QStringList, sound);
    QFETCH(int, scoreAtEnd);

    ScreensFixture fixture;
    writeGame(fixture);
    openDaySelect();
    QImage stageAtClose;
    QString shownAtClose;
    QMap<QString, QString> storedAtClose;
    {
        AutoPlayer player({1});
        int waits = 0;
        player.setInterceptor([&] {
            if (quitRequested())
                return false;
            if (++waits < closeAtWait)
                return true;
            shownAtClose = shownText();
            stageAtClose = stagePixels();
            storedAtClose = fixture.storedText();
            Form1::instance()->close();
            return false;
        });
        clickHotSpot(Form2::instance()->menu(1));
    }
    QVERIFY(quitRequested());
    QCOMPARE(shownAtClose, shown);
    QVERIFY(QFileInfo(bookmarkFile()).isFile());
    QCOMPARE(fixture.storedText(), storedAtClose);

    restartGame();
    soundsAsked(fixture);
    openDaySelect();
    QVERIFY(Form2::instance()->bookmarkRibbon() &&
            Form2::instance()->bookmarkRibbon()->isVisible());
    QCOMPARE(Form2::instance()->menu(1)->accessibleName(), QStringLiteral("二日目（しおり）"));
    QCOMPARE(Form2::instance()->menu(0)->accessibleName(), QStringLiteral("一日目"));

    QuestionAnswerer answerer(QStringLiteral("fromBookmark"));
    AutoPlayer player({0});
    bool first = true;
    player.setInterceptor([&] {
        if (!first)
            return true;
        first = false;
        [&] {
            QCOMPARE(shownText(), shown);
            QCOMPARE(int(progress().t_Love), score);
            QCOMPARE(setFlags(), flags);
            QVERIFY(stagePixels() == stageAtClose);
            // The fake player notes a sound once; each look takes what is new.
            QStringList asked;
            QTRY_COMPARE((asked += soundsAsked(fixture)), sound);
            // The reader hears where the game went on.
            const QString said = Form1::instance()->main()->canvas()->accessibleName();
            QVERIFY2(said.startsWith(QStringLiteral("しおりから続けます")) &&
                         said.contains(shown.startsWith(QLatin1String("title ")) ? shown.mid(6)
                                                                                 : shown.left(5)),
                     qPrintable(said));
        }();
        return true;
    });
    clickHotSpot(Form2::instance()->menu(1));

    QCOMPARE(answerer.asked, QStringList{QStringLiteral("二日目にはしおりがはさんであります。\n"
                                                        "しおりのところから続けますか？")});
    QVERIFY(!first);
    QCOMPARE(player.messages.last(), QStringLiteral("four"));
    QCOMPARE(fixture.storedText().value("t_Love22"), QString::number(scoreAtEnd));
    QCOMPARE(fixture.storedText().value("day_Cnt"), QStringLiteral("3"));
    QVERIFY(!QFileInfo::exists(bookmarkFile()));
    QVERIFY(!Form2::exists() || !Form2::instance()->bookmarkRibbon() ||
            !Form2::instance()->bookmarkRibbon()->isVisible());
}

void TestDayStops::goingBackOverAChoice_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Backspace") << "key";
    QTest::newRow("the menu") << "menu";
    QTest::newRow("a message picked in the log") << "log";
}

// At "three" the player goes back to "two", before the choice: the score and
// flags are those of "two", the log holds what came before it, the store is
// untouched, and the other answer then gives its own road to the day's end.
void TestDayStops::goingBackOverAChoice()
{
    QFETCH(QString, way);

    ScreensFixture fixture;
    writeGame(fixture);
    openDaySelect();
    const QMap<QString, QString> storedBefore = fixture.storedText();

    AutoPlayer player({0, 1});
    bool wentBack = false;
    QList<int> scoreAtTwo;
    QStringList flagsAtSecondTwo;
    QList<LoggedMessage> logAtSecondTwo;
    QString saidAtSecondTwo;
    QMap<QString, QString> storedAtSecondTwo;
    player.setInterceptor([&] {
        Form1 *game = Form1::instance();
        const QString text = game->lbl_Msg()->text();
        if (text == u"two") {
            scoreAtTwo << progress().t_Love;
            if (wentBack) {
                flagsAtSecondTwo = setFlags();
                logAtSecondTwo = game->comforts()->messages();
                saidAtSecondTwo = game->main()->canvas()->accessibleName();
                storedAtSecondTwo = fixture.storedText();
            }
        }
        if (text != u"three" || wentBack)
            return true;
        wentBack = true;
        if (way == u"key") {
            QTest::keyClick(game, Qt::Key_Backspace);
        } else if (way == u"menu") {
            QMenu *menu = ComfortSettings::instance().menu(game, [] {});
            auto *back = menu->findChild<QAction *>(QStringLiteral("actionBack"));
            if (!back)
                qWarning("no back entry in the menu");
            else
                back->trigger();
            delete menu;
        } else {
            QTest::keyClick(game, Qt::Key_PageUp);
            MessageLog *log = game->comforts()->log();
            if (!log) {
                qWarning("no log");
                return false;
            }
            // Up stands on the newest message, "three", then on "two".
            QTest::keyClick(log->list(), Qt::Key_Up);
            QTest::keyClick(log->list(), Qt::Key_Up);
            QTest::keyClick(log->list(), Qt::Key_Return);
        }
        return false;
    });
    clickHotSpot(Form2::instance()->menu(1));

    QVERIFY(wentBack);
    QCOMPARE(player.messages, (QStringList{"zero", "one", "two", "three", "two", "three", "four"}));
    QCOMPARE(player.choices.size(), 2);
    QCOMPARE(scoreAtTwo, (QList<int>{7, 7}));
    QCOMPARE(flagsAtSecondTwo, QStringList{"1=1"});
    QCOMPARE(logAtSecondTwo,
             (QList<LoggedMessage>{{QString(), "zero"}, {QString(), "one"}, {QString(), "two"}}));
    QVERIFY2(saidAtSecondTwo.startsWith(QStringLiteral("もどりました")) &&
                 saidAtSecondTwo.endsWith(u"two"),
             qPrintable(saidAtSecondTwo));
    QCOMPARE(storedAtSecondTwo, storedBefore);
    // The lower answer's road: 5 + 2 + 1, flag 2 set to 2.
    QCOMPARE(fixture.storedText().value("t_Love22"), QStringLiteral("8"));
    QCOMPARE(fixture.storedText().value("t_Love"), QStringLiteral("8"));
    QCOMPARE(setFlags(), (QStringList{"1=1", "2=2"}));
    QVERIFY(!QFileInfo::exists(bookmarkFile()));
}

void TestDayStops::returnPutsBackTheStage_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("sound");
    // Back over a scene change: the stage returns to the choice's scene.
    QTest::newRow("the message before") << "three" << QStringList{"play <app>/snd/second.wav"};
    // Back over the choice, its scene and the second sound.
    QTest::newRow("before the choice") << "one" << QStringList{"play <app>/snd/first.wav"};
    // Before any scene of the day: the stage as the day found it, no sound.
    QTest::newRow("the day's first message") << "zero" << QStringList{"stop"};
}

// From "four" back to an earlier message by the log: the stage's pixels, the
// markers, the title card and the sound are those seen when that message was
// first reached, and the waits on the way were answered without the player.
void TestDayStops::returnPutsBackTheStage()
{
    QFETCH(QString, target);
    QFETCH(QStringList, sound);

    ScreensFixture fixture;
    writeGame(fixture);
    openDaySelect();
    soundsAsked(fixture);

    AutoPlayer player({0});
    QMap<QString, QImage> seen;
    QImage atFour;
    QImage returned;
    bool titleShownOnReturn = true;
    QStringList soundOnReturn;
    int wentBack = 0;
    player.setInterceptor([&] {
        Form1 *game = Form1::instance();
        const QString text = game->lbl_Msg()->text();
        if (wentBack == 1 && text == target) {
            wentBack = 2;
            returned = stagePixels();
            titleShownOnReturn = !game->lbl_Title()->isHidden();
            [&] { QTRY_COMPARE((soundOnReturn += soundsAsked(fixture)), sound); }();
            return true;
        }
        if (wentBack || text.isEmpty())
            return true;
        if (!seen.contains(text))
            seen.insert(text, stagePixels());
        if (text != u"four")
            return true;
        atFour = stagePixels();
        soundsAsked(fixture);
        wentBack = 1;
        QTest::keyClick(game, Qt::Key_PageUp);
        MessageLog *log = game->comforts()->log();
        const QStringList order{"four", "three", "two", "one", "zero"};
        for (int i = 0; i <= int(order.indexOf(target)); ++i)
            QTest::keyClick(log->list(), Qt::Key_Up);
        QTest::keyClick(log->list(), Qt::Key_Return);
        return false;
    });
    clickHotSpot(Form2::instance()->menu(1));

    QCOMPARE(wentBack, 2);
    QVERIFY(!returned.isNull());
    QVERIFY(returned == seen.value(target));
    QVERIFY(returned != atFour);
    QVERIFY(!titleShownOnReturn);
    QCOMPARE(soundOnReturn, sound);
}

void TestDayStops::bookmarkThatNoLongerFits_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("left"); // what stays at the file's place

    QTest::newRow("fits") << ""
                          << ""
                          << "bookmark";
    QTest::newRow("the store moved on") << "store"
                                        << "進めた日があります"
                                        << "nothing";
    QTest::newRow("the event file changed") << "event"
                                            << "変わっています"
                                            << "nothing";
    QTest::newRow("damaged") << "damaged"
                             << "こわれていて"
                             << "set aside";
    QTest::newRow("too large") << "large"
                               << "大きすぎ"
                               << "as it was";
    QTest::newRow("a FIFO") << "fifo"
                            << "ふつうのファイルではありません"
                            << "fifo";
}

// つづきから checks the bookmark: one that fits marks its day and is offered;
// any other is told in words and never offered, and what the player had in
// the file is kept unless it is a bookmark that is now of no use.
void TestDayStops::bookmarkThatNoLongerFits()
{
    QFETCH(QString, fault);
    QFETCH(QString, word);
    QFETCH(QString, left);

    ScreensFixture fixture;
    writeGame(fixture);
    const QString event = QDir(fixture.app.path()).filePath(QStringLiteral("ibent/02"));
    Bookmark b;
    b.day = 2;
    b.road = DayRoad::DaySelect;
    b.waits = 5;
    b.answers = {0};
    b.score = 5;
    b.eventHash = QCryptographicHash::hash(fileBytes(event), QCryptographicHash::Sha256).toHex();
    b.store = storeStamp();
    QCOMPARE(saveBookmark(b), QString());
    const QString file = bookmarkFile();
    QByteArray bytes = fileBytes(file);
    if (fault == u"store") {
        fixture.writeStore(
            {{"day_Cnt", "2"}, {"game_Rank", "0"}, {"t_Love", "6"}, {"t_Love21", "6"}});
    } else if (fault == u"event") {
        fixture.app.writeEvent(2, QString::fromUtf8(kDayTwo).replace("four", "five"));
    } else if (fault == u"damaged") {
        bytes.replace("waits=5", "waits=five");
    } else if (fault == u"large") {
        bytes += QByteArray(BookmarkFileMost, '#');
    }
    if (fault == u"fifo") {
        QFile::remove(file);
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

    auto boxes = std::make_unique<MessageBoxes>();
    openDaySelect();
    // Told while day select comes up: the box has been answered by now.
    const QList<MessageBoxes::Seen> seen = boxes->seen;
    boxes.reset();
    QCOMPARE(seen.size(), word.isEmpty() ? 0 : 1);
    if (!word.isEmpty()) {
        QVERIFY2(seen.first().text.contains(word), qPrintable(seen.first().text));
        QCOMPARE(seen.first().objectName, QStringLiteral("bookmarkBox"));
    }
    QLabel *ribbon = Form2::instance()->bookmarkRibbon();
    QCOMPARE(ribbon && ribbon->isVisible(), word.isEmpty());

    const QFileInfo info(file);
    if (left == u"bookmark" || left == u"as it was")
        QCOMPARE(fileBytes(file), bytes);
    else if (left == u"nothing")
        QVERIFY(!info.exists());
    else if (left == u"set aside") {
        QVERIFY(!info.exists());
        QCOMPARE(fileBytes(file + QStringLiteral(".damaged")), bytes);
    } else {
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // The day itself: a fitting bookmark is asked about (and left be with
    // やめる); any other day plays from its start with no question.
    QuestionAnswerer answerer(QStringLiteral("neither"));
    AutoPlayer player({0});
    clickHotSpot(Form2::instance()->menu(1));
    if (word.isEmpty()) {
        QCOMPARE(answerer.asked.size(), 1);
        QVERIFY(player.messages.isEmpty());
        QCOMPARE(fileBytes(file), bytes);
    } else {
        QCOMPARE(answerer.asked.size(), 0);
        QCOMPARE(player.messages.first(), QStringLiteral("zero"));
    }
}

void TestDayStops::bookmarkKey_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("kept by F5") << true << false;
    QTest::newRow("kept by the menu") << true << true;
    // A folder where the file goes: the key says so, and the folder stays.
    QTest::newRow("cannot be written") << false << false;
}

// F5 (or the menu's entry) at "two" keeps the place, says so over the stage and to the reader, and
// the day goes on; a place the file cannot be written is told, nothing lost.
void TestDayStops::bookmarkKey()
{
    QFETCH(bool, writable);
    QFETCH(bool, byMenu);

    ScreensFixture fixture;
    writeGame(fixture);
    if (!writable)
        QVERIFY(QDir().mkpath(bookmarkFile() + QStringLiteral("/kept")));
    MessageBoxes boxes; // day select tells of the folder
    openDaySelect();

    AutoPlayer player({0});
    QString word;
    QString said;
    bool visible = false;
    std::optional<PlayPosition> keptPlace;
    player.setInterceptor([&] {
        Form1 *game = Form1::instance();
        if (game->lbl_Msg()->text() != u"two" || !word.isEmpty())
            return true;
        if (byMenu) {
            QMenu *menu = ComfortSettings::instance().menu(game, [] {});
            if (auto *entry = menu->findChild<QAction *>(QStringLiteral("actionBookmark")))
                entry->trigger();
            delete menu;
        } else {
            QTest::keyClick(game, Qt::Key_F5);
        }
        if (QLabel *label = DayStops::instance().wordLabel()) {
            word = label->text();
            visible = label->isVisible();
        }
        said = game->main()->canvas()->accessibleName();
        const StoredBookmark kept = loadBookmark();
        if (kept.bookmark)
            keptPlace = {kept.bookmark->waits, kept.bookmark->answers};
        return true;
    });
    clickHotSpot(Form2::instance()->menu(1));

    QCOMPARE(player.messages.last(), QStringLiteral("four"));
    QVERIFY(visible);
    QVERIFY2(said.startsWith(word) && said.endsWith(u"two"), qPrintable(said));
    if (writable) {
        QCOMPARE(word, QStringLiteral("しおりをはさみました"));
        QCOMPARE(keptPlace, (PlayPosition{4, {}}));
        // Used up by the day's end it led to.
        QVERIFY(!QFileInfo::exists(bookmarkFile()));
    } else {
        QVERIFY2(word.startsWith(QStringLiteral("しおりをはさめませんでした")), qPrintable(word));
        QVERIFY(QFileInfo(bookmarkFile() + QStringLiteral("/kept")).isDir());
        QVERIFY(!keptPlace);
    }
}

// Day 7 reached by the next-day dialog, stopped, and gone on with from day
// select after a restart: its ending comes by the next-day dialog's rule, not
// by day select's. With 12 + 1 points that is the lowest ending, where day
// select's rule would give the middle one.
void TestDayStops::bookmarkKeepsTheRoad()
{
    ScreensFixture fixture;
    fixture.writeStory();
    QMap<QString, QString> store{{"day_Cnt", "7"}, {"game_Rank", "0"}, {"t_Love", "12"}};
    for (int d = 1; d <= 6; ++d)
        store.insert(QStringLiteral("t_Love2%1").arg(d), QString::number(2 * d));
    fixture.writeStore(store);
    progress().day_Cnt = 7;
    progress().t_Love = 12;
    Form3::showWindow();
    {
        AutoPlayer player;
        player.setInterceptor([&] {
            if (quitRequested() || player.messages.last() != u"day 7")
                return !quitRequested();
            Form1::instance()->close();
            return false;
        });
        clickHotSpot(Form3::instance()->Label1());
    }
    QVERIFY(quitRequested());

    restartGame();
    openDaySelect();
    QuestionAnswerer answerer(QStringLiteral("fromBookmark"));
    AutoPlayer player({1});
    clickHotSpot(Form2::instance()->menu(6));

    QCOMPARE(answerer.asked.size(), 1);
    QCOMPARE(player.messages, (QStringList{"day 7", "ending 10"}));
    QCOMPARE(fixture.storedText().value("t_Love"), QStringLiteral("13"));
    QCOMPARE(fixture.storedText().value("game_Rank"), QStringLiteral("1"));
}

// A bookmark that reads well but whose answers cannot bring the day to its
// place (a hand-edited file): the day starts from its beginning, and says so,
// rather than stopping anywhere else.
void TestDayStops::bookmarkThatCannotBeReached()
{
    ScreensFixture fixture;
    writeGame(fixture);
    Bookmark b;
    b.day = 2;
    b.road = DayRoad::DaySelect;
    b.waits = 7;
    b.score = 5;
    b.eventHash = QCryptographicHash::hash(
                      fileBytes(QDir(fixture.app.path()).filePath(QStringLiteral("ibent/02"))),
                      QCryptographicHash::Sha256)
                      .toHex();
    b.store = storeStamp();
    QCOMPARE(saveBookmark(b), QString());
    openDaySelect();

    QuestionAnswerer answerer(QStringLiteral("fromBookmark"));
    AutoPlayer player({0});
    QString word;
    QList<int> scoreAtFirst;
    player.setInterceptor([&] {
        if (scoreAtFirst.isEmpty()) {
            scoreAtFirst << progress().t_Love;
            if (QLabel *label = DayStops::instance().wordLabel())
                word = label->isVisible() ? label->text() : QString();
        }
        return true;
    });
    clickHotSpot(Form2::instance()->menu(1));

    QCOMPARE(answerer.asked.size(), 1);
    QCOMPARE(player.messages, (QStringList{"zero", "one", "two", "three", "four"}));
    QCOMPARE(scoreAtFirst, QList<int>{5});
    QCOMPARE(word, QStringLiteral("しおりのところまで行けないので、この日のはじめからです"));
    QCOMPARE(fixture.storedText().value("t_Love22"), QStringLiteral("11"));
}

// A whole week by keys alone: the game is closed on day 3 and started again,
// つづきから goes on from the bookmark (Return takes the question's default),
// and on day 5 Backspace at the choice goes back to answer it the other way.
// The week ends where that road leads: 4 a day but 1 on day 5 make 21 before
// day 7, short of its flag, and 25 after it: the middle ending.
void TestDayStops::wholeWeekByKeysWithABookmarkAndAStepBack()
{
    ScreensFixture fixture;
    fixture.writeStory();
    QStringList seen;
    bool closed = false;
    bool steppedBack = false;
    const auto playByKeys = [&] {
        setWaitObserver([&](WaitKind kind) {
            Form1 *form = Form1::instance();
            const QString text =
                kind == WaitKind::Choice ? QStringLiteral("choice") : form->lbl_Msg()->text();
            seen << text;
            QTimer::singleShot(0, form, [&, form, kind, text] {
                if (quitRequested())
                    return;
                if (text == u"day 3" && !closed) {
                    closed = true;
                    QTest::keyClick(form, Qt::Key_F5);
                    form->close();
                } else if (kind == WaitKind::Choice && progress().day_Cnt == 5 && !steppedBack) {
                    steppedBack = true;
                    QTest::keyClick(form, Qt::Key_Backspace);
                } else if (kind == WaitKind::Message) {
                    QTest::keyClick(form, Qt::Key_Space);
                } else if (kind == WaitKind::Choice) {
                    QTest::keyClick(form, progress().day_Cnt == 5 ? Qt::Key_2 : Qt::Key_1);
                }
            });
        });
    };
    const auto nextDays = [&](int from, int to) {
        for (int day = from; day <= to && Form3::exists() && Form3::instance()->isVisible();
             ++day) {
            QTest::keyClick(Form3::instance(), Qt::Key_Down); // つぎの日へ
            QTest::keyClick(Form3::instance(), Qt::Key_Return);
        }
    };

    playByKeys();
    Form0::showWindow();
    QTest::keyClick(Form0::instance(), Qt::Key_Down); // はじめから
    QTest::keyClick(Form0::instance(), Qt::Key_Return);
    nextDays(2, 3);
    QVERIFY(closed && quitRequested());

    restartGame();
    playByKeys();
    Form0::showWindow();
    QTest::keyClick(Form0::instance(), Qt::Key_Down);
    QTest::keyClick(Form0::instance(), Qt::Key_Down); // つづきから
    QTest::keyClick(Form0::instance(), Qt::Key_Return);
    QVERIFY(Form2::exists() && Form2::instance()->isVisible());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(Form2::instance(), Qt::Key_Right);
    QVERIFY(Form2::instance()->menu(2)->isMarked());
    bool asked = false;
    QTimer::singleShot(20, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = box->objectName() == u"bookmarkQuestion";
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    QTest::keyClick(Form2::instance(), Qt::Key_Return);
    QVERIFY(asked);
    nextDays(4, 7);
    setWaitObserver({});

    QVERIFY(steppedBack);
    QCOMPARE(seen.count(QStringLiteral("day 3")), 2);
    QCOMPARE(seen.count(QStringLiteral("day 5")), 2);
    QCOMPARE(seen.last(), QStringLiteral("ending 9"));
    QVERIFY(seen.contains(QStringLiteral("flag clear")));
    QVERIFY(Form4::exists() && Form4::instance()->isVisible());
    QCOMPARE(fixture.storedText().value("t_Love"), QStringLiteral("25"));
    QCOMPARE(fixture.storedText().value("t_Love25"), QStringLiteral("17"));
    QCOMPARE(fixture.storedText().value("game_Rank"), QStringLiteral("2"));
    QVERIFY(!QFileInfo::exists(bookmarkFile()));
}

// The newest message of the log is the one being read: picking it closes the
// log and the day goes on from there, with nothing played again or forgotten.
void TestDayStops::pickingTheMessageBeingRead()
{
    ScreensFixture fixture;
    writeGame(fixture);
    openDaySelect();

    AutoPlayer player({0});
    bool picked = false;
    bool logClosed = false;
    QList<LoggedMessage> logAfter;
    player.setInterceptor([&] {
        Form1 *game = Form1::instance();
        if (game->lbl_Msg()->text() != u"two" || picked)
            return true;
        picked = true;
        QTest::keyClick(game, Qt::Key_PageUp);
        if (MessageLog *log = game->comforts()->log()) {
            QTest::keyClick(log->list(), Qt::Key_Up);
            QTest::keyClick(log->list(), Qt::Key_Return);
        }
        logClosed = !game->comforts()->log();
        logAfter = game->comforts()->messages();
        return true;
    });
    clickHotSpot(Form2::instance()->menu(1));

    QVERIFY(picked);
    QVERIFY(logClosed);
    QCOMPARE(logAfter,
             (QList<LoggedMessage>{{QString(), "zero"}, {QString(), "one"}, {QString(), "two"}}));
    QCOMPARE(player.messages, (QStringList{"zero", "one", "two", "three", "four"}));
}

QTEST_MAIN(TestDayStops)
#include "test_day_stops.moc"
