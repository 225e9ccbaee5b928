// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// A story folder of the author's own (--story): the example story installed for
// authors passes the checker and plays from the title screen to an ending, and
// its progress lands in a store of its own, never in the game's.

#include "engine/app_folder.h"
#include "engine/runner.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "screens/author_event.h"
#include "screens/author_panel.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "support/autoplayer.h"
#include "window/form1.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Module1;

namespace {

// A copy of the example story, as an author makes one from the installed one.
bool copyFolder(const QString &from, const QString &to)
{
    // Only files are visited, so an empty folder is not copied. QFile::copy does not overwrite, so
    // a file already present under `to` makes the copy fail.
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The path below `from` is kept: from/ibent/01 becomes to/ibent/01. The folder is made
        // first because the copy does not create it.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace

class TestAuthorStory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachStoryHasAStoreOfItsOwn();
    void examplePassesTheChecker();
    void examplePlaysFromTitleToAnEnding_data();
    void examplePlaysFromTitleToAnEnding();
    void eachEventShowsWhatIsWrongInIt();

private:
    // Lives as long as the test object, so the folder XDG_CONFIG_HOME points to is there for each
    // test.
    QTemporaryDir m_config;
};

void TestAuthorStory::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestAuthorStory::eachStoryHasAStoreOfItsOwn()
{
    QTemporaryDir root;
    QDir dir(root.path());
    // Both folders are called mystory, so the name alone cannot keep their stores apart; the part
    // after the dash has to.
    QVERIFY(dir.mkpath(QStringLiteral("a/mystory")) && dir.mkpath(QStringLiteral("b/mystory")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a/mystory")),
                        dir.filePath(QStringLiteral("link"))));

    const QString a = storyConfigFolder(dir.filePath(QStringLiteral("a/mystory")));
    const QString b = storyConfigFolder(dir.filePath(QStringLiteral("b/mystory")));
    const QString stories = m_config.path() + QStringLiteral("/Rufunari/stories/");
    QVERIFY2(a.startsWith(stories + QStringLiteral("mystory-")), qPrintable(a));
    // The digits only stand for a length: eight characters follow the dash.
    QCOMPARE(a.size(), stories.size() + QStringLiteral("mystory-12345678").size());
    QVERIFY(a != b);
    // Another path to the same folder is the same story.
    QCOMPARE(storyConfigFolder(dir.filePath(QStringLiteral("link"))), a);
    QCOMPARE(storyConfigFolder(dir.filePath(QStringLiteral("a/./mystory/"))), a);
}

void TestAuthorStory::examplePassesTheChecker()
{
    QProcess check;
    // With --quiet a clean story should print nothing, so the test asks for exit code 0 and also
    // for empty output. The output is the failure message when the code is not 0.
    check.start(QStringLiteral(RUFUNARI_CHECK_PROGRAM),
                {QStringLiteral("--werror"), QStringLiteral("--quiet"),
                 QStringLiteral(RUFUNARI_EXAMPLE_STORY)});
    QVERIFY(check.waitForFinished(60000));
    const QString out = QString::fromUtf8(check.readAllStandardOutput());
    QVERIFY2(check.exitCode() == 0, qPrintable(out));
    QCOMPARE(out, QString());
}

void TestAuthorStory::examplePlaysFromTitleToAnEnding_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rank");
    QTest::addColumn<QString>("lastMessage");

    // 0 picks the upper answer and 1 the lower, the same one on each day, which leads to two
    // different endings.
    QTest::newRow("every upper answer") << 0 << 3 << "夏の終わり、ルフナはとなりで笑っていた。";
    QTest::newRow("every lower answer") << 1 << 1 << "気がつくと、ルフナとは話さなくなっていた。";
}

void TestAuthorStory::examplePlaysFromTitleToAnEnding()
{
    QFETCH(int, answer);
    QFETCH(int, rank);
    QFETCH(QString, lastMessage);

    ScreensFixture fixture;
    // The story beside the game, and the store of its player.
    fixture.writeStory();
    // A game in progress, whose values differ from what the story will store, so that a write to
    // the wrong file shows.
    fixture.writeStore({{"day_Cnt", "5"}, {"t_Love", "12"}});
    const QByteArray playerStore = [&] {
        QFile f(fixture.storeFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QTemporaryDir author;
    const QString story = author.filePath(QStringLiteral("mystory"));
    QVERIFY(copyFolder(QStringLiteral(RUFUNARI_EXAMPLE_STORY), story));
    // Switched before the first window is shown, so the title screen already belongs to the
    // author's story.
    useStoryFolder(story);
    QCOMPARE(appFolder(), story);

    Form0::showWindow();
    QPointer<Form0> title = Form0::instance();
    // Round brackets matter: this is seven copies of the answer, while braces would make a list of
    // two, 7 and the answer.
    AutoPlayer player(QList<int>(7, answer));
    clickHotSpot(title->Label1());
    // The title's click starts day 1, so six dialogs follow, for days 2 to 7. There is no waiting:
    // the day must have been played and the next dialog made by the time the click returns.
    for (int day = 2; day <= 7; ++day) {
        QVERIFY2(Form3::exists(),
                 qPrintable(QStringLiteral("no next-day dialog before day %1").arg(day)));
        clickHotSpot(Form3::instance()->Label1());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(Form4::exists());
    QCOMPARE(player.titles.first(), QStringLiteral("一日目"));
    QCOMPARE(player.messages.last(), lastMessage);

    // The story's own store holds the ending; the player's is as it was.
    const QString storyStore = storyConfigFolder(story) + QStringLiteral("/Rufunari/Rufunari.ini");
    // The game must itself point to the story's store; otherwise the text read below could come
    // from a file it does not use.
    QCOMPARE(progressStoreFile(), storyStore);
    // Progress may still be waiting to be written, and the file is read directly here.
    flushProgressWrites();
    const QMap<QString, QString> stored = storedText(storyStore);
    QCOMPARE(stored.value("game_Rank"), QString::number(rank));
    // One past the seventh day, when the story has been played through.
    QCOMPARE(stored.value("day_Cnt"), QStringLiteral("8"));
    QFile before(fixture.storeFile());
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), playerStore);
    // Nor may a store appear in the game's usual place under the configuration folder.
    QVERIFY(!QFileInfo::exists(m_config.path() + QStringLiteral("/Rufunari/Rufunari.ini")));

    clickHotSpot(Form4::instance()->Label2());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A story played from its title screen: the game window tells of each event as
// it plays, what the game skipped in it and what the checker finds, at the
// source's lines; the next event starts with none of the one before.
void TestAuthorStory::eachEventShowsWhatIsWrongInIt()
{
    ScreensFixture fixture;
    AppFolder &app = fixture.app;
    const QString day1 = QStringLiteral("A09\nH09one\n"); // img/scene09 does not exist
    app.writeFile(QStringLiteral("ibent/01.rfn"), day1.toUtf8());
    app.writeEvent(1, day1);
    app.writeEvent(2, QStringLiteral("H09two\n"));

    QStringList shown;
    setWaitObserver([&](WaitKind) {
        const AuthorPanel *panel = AuthorPanel::ofGameWindow();
        shown << (panel && panel->isVisible() ? panel->text() : QStringLiteral("(no panel)"));
        runnerSignals().f_Next = True;
    });
    showStoryFindings();
    Form1::showWindow();
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(RunEvent(2), RunResult::Completed);
    setWaitObserver({});

    QCOMPARE(shown.size(), 2);
    for (const QString &said :
         {QStringLiteral("ibent/01 plays."),
          QStringLiteral("ibent/01.rfn:1:1: img/scene09 cannot be loaded"),
          QStringLiteral("ibent/01.rfn:1:2: error: the scene picture img/scene09 does not exist")})
        QVERIFY2(shown[0].contains(said), qPrintable(shown[0]));
    QVERIFY2(shown[1].startsWith(QStringLiteral("ibent/02 plays.")), qPrintable(shown[1]));
    QVERIFY2(!shown[1].contains(QStringLiteral("scene09")), qPrintable(shown[1]));
}

QTEST_MAIN(TestAuthorStory)
#include "test_author_story.moc"
