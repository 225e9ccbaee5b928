// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// What a screen reader finds in the windows: each hot spot a button named by
// the option drawn under it, whose press action is a click; and the game
// window's stage, which holds the focus while the player reads, named after
// what has just appeared, so the reader speaks it.

#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "window/form1.h"
#include "window/player_comforts.h"
#include "window/stage_view.h"

#include "engine/runner.h"
#include "progress/progress_record.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

namespace {

// What a reader finds under `a`, one line per object: role and name.
QStringList tree(QAccessibleInterface *a, int depth = 0)
{
    // Walks depth first, parent before children, indenting two spaces for each level: a child of a
    // direct child of `a` gets two. A null `a` gives an empty list. An object without a name still
    // leaves the space after its role number, so its line ends in a blank.
    QStringList lines;
    for (int i = 0; a && i < a->childCount(); ++i) {
        QAccessibleInterface *child = a->child(i);
        // A child may have no interface although it is counted; it is left out together with what
        // is under it.
        if (!child)
            continue;
        lines << QStringLiteral("%1%2 %3")
                     .arg(QString(depth * 2, u' '))
                     .arg(int(child->role()))
                     .arg(child->text(QAccessible::Name));
        lines += tree(child, depth + 1);
    }
    return lines;
}

// Lists the names in the order findChildren yields the spots, so the expected lists depend on that
// order too. A spot that is no button, or that claims it can take the focus, yields a marker with
// its object name instead; the comparison then fails and shows which spot it was.
QStringList hotSpotNames(QWidget *window)
{
    QStringList names;
    for (HotSpot *spot : window->findChildren<HotSpot *>()) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(spot);
        if (!a || a->role() != QAccessible::Button || a->state().focusable)
            names += QStringLiteral("(not a button: %1)").arg(spot->objectName());
        else
            names += a->text(QAccessible::Name);
    }
    return names;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Form0::unload();
        Form2::unload();
        Form3::unload();
        Form4::unload();
        Form1::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void hotSpotsAreNamedButtons_data();
    void hotSpotsAreNamedButtons();
    void pressActionIsAClick();
    void stageSpeaksWhatAppears();
    void windowsAreNamedFramesAndDialogs_data();
    void windowsAreNamedFramesAndDialogs();
    void onlyShownControlsAreExposed();
    void coveredTitleScreenIsNotShowing();
    void stagePressIsAClick();
};

void TestAccessibility::hotSpotsAreNamedButtons_data()
{
    // The names stand in the order hotSpotNames finds the spots; the same words in another order
    // fail the row.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("title screen") << "Form0"
                                  << QStringList{"はじめから", "つづきから", "人物紹介", "おわり",
                                                 "バージョン情報"};
    QTest::newRow("day select") << "Form2"
                                << QStringList{"一日目", "二日目", "三日目", "四日目",
                                               "五日目", "六日目", "七日目", "表紙へもどる"};
    QTest::newRow("next-day dialog") << "Form3" << QStringList{"つぎの日へ", "表紙へもどる"};
    QTest::newRow("ending window") << "Form4" << QStringList{"表紙へもどる"};
}

void TestAccessibility::hotSpotsAreNamedButtons()
{
    QFETCH(QString, window);
    QFETCH(QStringList, names);
    ScreensFixture fixture;
    // The casts give the branches one common type, which the conditional operator needs because
    // the forms are different classes. The windows are created but not shown: the names must be
    // right before that.
    QWidget *w = window == u"Form0"   ? static_cast<QWidget *>(Form0::instance())
                 : window == u"Form2" ? static_cast<QWidget *>(Form2::instance())
                 : window == u"Form3" ? static_cast<QWidget *>(Form3::instance())
                                      : static_cast<QWidget *>(Form4::instance());
    QCOMPARE(hotSpotNames(w), names);
}

void TestAccessibility::pressActionIsAClick()
{
    ScreensFixture fixture;
    Form3 *dialog = Form3::instance();
    // Both signals are watched, so that a press reaching the wrong spot is noticed as well as one
    // that reaches none.
    QSignalSpy next(dialog, &Form3::nextDayClicked);
    QSignalSpy back(dialog, &Form3::backToTitleClicked);
    // Index 1 is the second spot, the one the next-day row of the names test lists as 表紙へもどる;
    // hence back is the signal expected, and next must stay at 0.
    HotSpot *spot = dialog->findChildren<HotSpot *>().at(1);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(spot);
    QVERIFY(a && a->actionInterface());
    // The press is the sole action offered: no focus action, in line with the spots not being
    // focusable.
    QCOMPARE(a->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The reader is answered first; the click follows from the event loop.
    QCOMPARE(back.count(), 0);
    QTRY_COMPARE(back.count(), 1);
    QCOMPARE(next.count(), 0);
}

// The events themselves go out only to a listening screen reader (the AT-SPI
// test hears them); here the stage's name after each step.
void TestAccessibility::stageSpeaksWhatAppears()
{
    ScreensFixture fixture;
    Form1 *game = Form1::instance();
    QWidget *stage = game->main()->canvas();
    // The description is fixed and tells what the stage is; the name is the part that changes with
    // the play.
    QCOMPARE(stage->accessibleDescription(), QStringLiteral("舞台"));

    game->setTitle(QStringLiteral("一日目"));
    QCOMPARE(stage->accessibleName(), QString()); // not yet shown
    game->setTitleVisible(true);
    QCOMPARE(stage->accessibleName(), QStringLiteral("一日目"));
    // The card is hidden before the message comes, so what follows is the message's doing alone.
    game->setTitleVisible(false);

    // The file's line ending \r\n reaches the reader as a plain \n.
    game->setMessage(QStringLiteral("はじめての朝。\r\n二行目"));
    QCOMPARE(stage->accessibleName(), QStringLiteral("はじめての朝。\n二行目"));
    game->setMessage(QString()); // the message goes; what was said stays said
    QCOMPARE(stage->accessibleName(), QStringLiteral("はじめての朝。\n二行目"));

    // Captions alone change nothing, nor does the first answer when it appears: the name still
    // holds the message. Once the second is visible too, both are spoken together, joined by " /
    // ", so the reader hears the whole choice at once.
    game->setAnswerCaption(0, QStringLiteral("窓をあける"));
    game->setAnswerCaption(1, QStringLiteral("もう少し眠る"));
    game->setAnswerVisible(0, true);
    QCOMPARE(stage->accessibleName(), QStringLiteral("はじめての朝。\n二行目"));
    game->setAnswerVisible(1, true);
    QCOMPARE(stage->accessibleName(), QStringLiteral("窓をあける / もう少し眠る"));
}

void TestAccessibility::windowsAreNamedFramesAndDialogs_data()
{
    // Two windows, the title screen and the game window, are plain windows; the other four are
    // dialogs. The role travels as an int so that QCOMPARE can print it when a row fails.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("title screen") << "Form0" << int(QAccessible::Window) << "ルフナリ - タイトル";
    QTest::newRow("game window") << "Form1" << int(QAccessible::Window) << "ルフナリ";
    QTest::newRow("day select") << "Form2" << int(QAccessible::Dialog) << "ルフナリ - 続きから";
    QTest::newRow("next-day dialog") << "Form3" << int(QAccessible::Dialog) << "ルフナリ - 次の日";
    QTest::newRow("ending window")
        << "Form4" << int(QAccessible::Dialog) << "ルフナリ - エンディング";
    QTest::newRow("message log") << "messageLog" << int(QAccessible::Dialog) << "メッセージの記録";
}

void TestAccessibility::windowsAreNamedFramesAndDialogs()
{
    QFETCH(QString, window);
    QFETCH(int, role);
    QFETCH(QString, name);
    ScreensFixture fixture;
    QWidget *w = nullptr;
    // The log belongs to the game window's comforts and is not known to makeWindow, so it is
    // opened through a shown game window. The other windows are only created here, which shows
    // that role and name do not wait for the first show.
    if (window == u"messageLog") {
        Form1::showWindow();
        Form1::instance()->comforts()->openLog();
        w = Form1::instance()->comforts()->log();
    } else {
        w = makeWindow(window);
    }
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    QVERIFY(a);
    QCOMPARE(int(a->role()), role);
    QCOMPARE(a->text(QAccessible::Name), name);
}

// A hidden answer button ("Command1" by design), a hidden marker or title card,
// the empty frame and the English next-prompt are nothing a reader meets.
void TestAccessibility::onlyShownControlsAreExposed()
{
    ScreensFixture fixture;
    Form1::showWindow();
    Form1 *game = Form1::instance();
    // The interface is fetched once and kept, while tree walks it anew at each call, so each list
    // reflects what is visible at that moment.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(game);
    const QString stage = QString::number(int(QAccessible::Canvas));
    const QString label = QString::number(int(QAccessible::StaticText));
    const QString button = QString::number(int(QAccessible::Button));
    // The empty message, the stage and its drawing area; nothing else.
    QCOMPARE(tree(window), (QStringList{label + " ", stage + " ", "  " + stage + " "}));

    game->setMessage(QStringLiteral("おはよう"));
    game->setMarkerVisible(0, true);
    game->setNextVisible(true);
    game->setAnswerCaption(0, QStringLiteral("はい"));
    game->setAnswerCaption(1, QStringLiteral("いいえ"));
    game->setAnswerVisible(0, true);
    game->setAnswerVisible(1, true);
    const QStringList shown = tree(window);
    // The whole tree is searched as one text, so the prompt is found at whatever depth; on failure
    // the tree is printed.
    QVERIFY2(!shown.join(u'\n').contains(QStringLiteral("Click or Space")),
             qPrintable(shown.join(u'\n')));
    // These compare whole lines without indentation, so they also require the buttons and the
    // message to be direct children of the window.
    QVERIFY(shown.contains(button + " はい"));
    QVERIFY(shown.contains(button + " いいえ"));
    QVERIFY(shown.contains(label + " おはよう"));

    // Hiding must take the buttons out again, though their captions are still set.
    game->setAnswerVisible(0, false);
    game->setAnswerVisible(1, false);
    QVERIFY(!tree(window).contains(button + " はい"));
    QVERIFY(!tree(window).contains(button + " いいえ"));
}

// The title screen stays open under the game window and the next-day dialog;
// while one of them covers it, a reader finds nothing of it.
void TestAccessibility::coveredTitleScreenIsNotShowing()
{
    ScreensFixture fixture;
    Form0::showWindow();
    QAccessibleInterface *title = QAccessible::queryAccessibleInterface(Form0::instance());
    QAccessibleInterface *spot =
        QAccessible::queryAccessibleInterface(Form0::instance()->findChildren<HotSpot *>().at(0));
    QVERIFY(title && spot);
    const auto exposed = [&] {
        return QStringLiteral("%1 %2 %3")
            .arg(title->state().invisible ? "hidden" : "shown")
            .arg(title->childCount() > 0 ? "with its options" : "empty")
            .arg(spot->state().invisible ? "spot hidden" : "spot shown");
    };
    QCOMPARE(exposed(), "shown with its options spot shown");
    Form1::showWindow();
    QVERIFY(Form0::instance()->isVisible()); // still open underneath
    QCOMPARE(exposed(), "hidden empty spot hidden");
    QVERIFY(title->state().offscreen);
    Form1::hideWindow();
    Form3::showWindow();
    QCOMPARE(exposed(), "hidden empty spot hidden");
    Form3::hideWindow();
    QCOMPARE(exposed(), "shown with its options spot shown");
}

void TestAccessibility::stagePressIsAClick()
{
    ScreensFixture fixture;
    Form1::showWindow();
    QAccessibleInterface *stage =
        QAccessible::queryAccessibleInterface(Form1::instance()->main()->canvas());
    QVERIFY(stage && stage->actionInterface());
    QCOMPARE(stage->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    // Cleared first, so that the True awaited below can come only after this point. The press may
    // take effect later through the event loop, so the check polls instead of comparing once.
    Module1::runnerSignals().f_Next = Module1::False;
    stage->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(int(Module1::runnerSignals().f_Next), int(Module1::True));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
