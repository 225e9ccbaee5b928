// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// 思い出: after two endings, the title screen's settings menu lists both, each
// with its name and when, oldest first, while the title picture still shows
// the last one; a screen reader hears the window and the list; a damaged file
// is said in the window.

#include "engine/runner.h"
#include "progress/endings_seen.h"
#include "progress/progress_record.h"
#include "screens/ending_window.h"
#include "screens/endings_seen_window.h"
#include "screens/game_flow.h"
#include "screens/screen_window.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "support/autoplayer.h"
#include "support/store_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>

using namespace Module1;

namespace {

// Plays the ending the score leads to from the day-7 state, and goes back to
// the title through the ending window's hot spot.
void playEndingAndGoBack(qint16 score)
{
    progress().day_Cnt = 8;
    progress().t_Love = score;
    PlayEnding(EndingRule::Normal);
    QVERIFY(Form4::exists() && Form4::instance()->isVisible());
    clickHotSpot(Form4::instance()->Label2());
    QTRY_VERIFY(Form0::exists() && Form0::instance()->isVisible());
}

// The player's way there: the right button on the title, then 思い出.
EndingsSeenWindow *openFromTheMenu()
{
    Form0 *title = Form0::instance();
    const QPoint at(20, 20);
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, title->mapToGlobal(at));
    QCoreApplication::sendEvent(title, &right);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    QAction *seen = menu->actions().value(0);
    if (!seen || seen->objectName() != u"actionEndingsSeen")
        return nullptr;
    seen->trigger();
    menu->close();
    return title->findChild<EndingsSeenWindow *>();
}

} // namespace

class TestEndingsSeenList : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { destroyAllWindows(); }
    void listAfterTwoEndings();
    void noEndingYet();
    void damagedFileIsSaid();
};

void TestEndingsSeenList::listAfterTwoEndings()
{
    ScreensFixture fixture;
    fixture.writeStory();
    Form0::showWindow();
    AutoPlayer player;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    playEndingAndGoBack(28); // the best
    playEndingAndGoBack(0);  // the lowest
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    // The title picture follows the last ending, as ever, and the store keeps
    // its keys only.
    QCOMPARE(fixture.storedText().value(QStringLiteral("game_Rank")), QStringLiteral("1"));
    auto *cover = qobject_cast<PictureLabel *>(Form0::instance()->pic_title(0));
    QVERIFY(cover);
    QCOMPARE(cover->pictureName(), QStringLiteral("title_poor"));

    const QList<EndingSeen> noted = loadEndingsSeen().endings;
    QCOMPARE(noted.size(), 2);
    QCOMPARE(noted.at(0).rank, qint16(3));
    QCOMPARE(noted.at(1).rank, qint16(1));
    for (const EndingSeen &e : noted)
        QVERIFY(e.when >= before && e.when <= after);

    EndingsSeenWindow *window = openFromTheMenu();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("思い出"));
    QListWidget *list = window->list();
    QCOMPARE(list->count(), 2);
    const QString when =
        QLocale(QLocale::Japanese).toString(noted.at(0).when.toLocalTime(), QStringLiteral("H:mm"));
    QVERIFY2(list->item(0)->text().startsWith(QStringLiteral("1. かえりどり")) &&
                 list->item(0)->text().contains(when),
             qPrintable(list->item(0)->text()));
    QVERIFY2(list->item(1)->text().startsWith(QStringLiteral("2. 雨の駅")),
             qPrintable(list->item(1)->text()));
    QVERIFY(!window->problem()->isVisible());

    // A screen reader: the window by its name, the list with its count, each
    // entry as it reads, the list holding the focus.
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(window);
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("思い出"));
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("見たエンディング 2 件"));
    QCOMPARE(read->childCount(), 2);
    QCOMPARE(read->child(1)->text(QAccessible::Name), list->item(1)->text());
    QTRY_VERIFY(list->hasFocus());

    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!Form0::instance()->findChild<EndingsSeenWindow *>());
}

void TestEndingsSeenList::noEndingYet()
{
    ScreensFixture fixture;
    Form0::showWindow();
    EndingsSeenWindow *window = openFromTheMenu();
    QVERIFY(window);
    QCOMPARE(window->list()->count(), 1);
    QCOMPARE(window->list()->item(0)->text(), QStringLiteral("（まだエンディングを見ていません）"));
    QCOMPARE(window->list()->accessibleName(), QStringLiteral("見たエンディングはありません"));
    QVERIFY(!QFileInfo::exists(endingsSeenFile())); // looking writes nothing
}

void TestEndingsSeenList::damagedFileIsSaid()
{
    ScreensFixture fixture;
    writeFile(endingsSeenFile(), "2 2027-01-04T21:30:00Z\n\x01\x02 damage\n");
    Form0::showWindow();
    EndingsSeenWindow *window = openFromTheMenu();
    QVERIFY(window);
    window->show();
    QCOMPARE(window->list()->count(), 1);
    QVERIFY(window->list()->item(0)->text().startsWith(QStringLiteral("1. また来週")));
    QVERIFY(window->problem()->isVisible());
    QVERIFY2(window->problem()->text().contains(QStringLiteral("1 行")),
             qPrintable(window->problem()->text()));
}

QTEST_MAIN(TestEndingsSeenList)
#include "test_endings_seen_list.moc"
