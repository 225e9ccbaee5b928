// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens_support.h"

#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/game_flow.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/screen_window.h"
#include "screens/title_screen.h"
#include "support/game_state.h"
#include "window/form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

// Sets up and clears the surroundings of a screen test, and gives tests a player's hands and eyes.
// The store and the application folder are members, so they exist before the constructor body runs
// and outlast the destructor body: windows are destroyed while their files are still there. Both
// ends destroy the windows and reset the state; the constructor then installs the game flow. A
// test writes its store or story, creates windows, clicks hot spots and reads back pictures or
// window names.
ScreensFixture::ScreensFixture()
{
    destroyAllWindows();
    resetGameState();
    installGameFlow();
}

ScreensFixture::~ScreensFixture()
{
    destroyAllWindows();
    resetGameState();
}

void ScreensFixture::writeStore(const QMap<QString, QString> &values)
{
    // QFile creates the file but not the folders above it.
    QDir().mkpath(storeFolder());
    QFile out(storeFile());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the store fixture");
    out.write("[setting]\n");
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        out.write((it.key() + u'=' + it.value() + u'\n').toUtf8());
}

void ScreensFixture::writeStory()
{
    for (int day = 1; day <= 7; ++day) {
        QString text;
        if (day == 7)
            text += QStringLiteral("K20101\nH03flag clear\nH03flag set\n");
        text += QStringLiteral("H03day %1\nF0101\nupper\nlower\nG4\nG1\n").arg(day);
        app.writeEvent(day, text);
    }
    for (int ending = 8; ending <= 10; ++ending)
        app.writeEvent(ending, QStringLiteral("H03ending %1\n").arg(ending));
    app.writeEvent(0, QStringLiteral("H03introduction\n"));
}

void destroyAllWindows()
{
    Form4::unload();
    Form3::unload();
    Form2::unload();
    Form0::unload();
    Form1::unload();
    // Objects released with deleteLater wait for an event loop, which a test may not return to
    // between steps; sending the deletes here makes them happen before the caller goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ScreenWindow *makeScreen(const QString &window)
{
    if (window == QLatin1String("Form0"))
        return Form0::instance();
    if (window == QLatin1String("Form2"))
        return Form2::instance();
    if (window == QLatin1String("Form3"))
        return Form3::instance();
    return Form4::instance();
}

QWidget *makeWindow(const QString &window)
{
    if (window == QLatin1String("Form1"))
        return Form1::instance();
    return makeScreen(window);
}

void clickHotSpot(HotSpot *spot)
{
    // A failed check returns from this function alone: the calling test is marked as failed but
    // runs on.
    QVERIFY(spot);
    QVERIFY2(spot->isVisible(), qPrintable(spot->objectName() + " is not on screen"));
    QWidget *parent = spot->parentWidget();
    // childAt counts from the parent's corner, mouseClick from the spot's own. A 40 by 20 spot at
    // (100, 50) is looked up at (119, 59) and clicked at (19, 9).
    const QPoint centre = spot->geometry().center();
    QVERIFY2(parent->childAt(centre) == spot,
             qPrintable(spot->objectName() + " is covered at its centre"));
    QTest::mouseClick(spot, Qt::LeftButton, {}, spot->rect().center());
}

QImage shownImage(const QLabel *label)
{
    // A picture control reads its picture when it is first shown; what it
    // holds is the same either way.
    if (const auto *picture = qobject_cast<const PictureLabel *>(label))
        return picture->picture().toImage().convertToFormat(QImage::Format_ARGB32);
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage builtIn(const QString &name)
{
    const QImage image(QStringLiteral(":/ui/%1.png").arg(name));
    // qFail records the failure without leaving the function, so the caller then gets a null
    // image.
    if (image.isNull())
        QTest::qFail(qPrintable("built-in picture missing: " + name), __FILE__, __LINE__);
    return image.convertToFormat(QImage::Format_ARGB32);
}

void addPictureControlRows(bool gameWindow)
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("picture");
    auto row = [](const QString &window, const QString &control, const QString &picture) {
        QTest::addRow("%s %s", qPrintable(window), qPrintable(control))
            << window << control << picture;
    };
    const char *const titles[] = {"title_default", "title_excellent", "title_good", "title_poor",
                                  "title_default"};
    for (int i = 0; i < 5; ++i)
        row(QStringLiteral("Form0"), QStringLiteral("pic_title(%1)").arg(i),
            QString::fromLatin1(titles[i]));
    if (gameWindow) {
        for (int i = 0; i < 2; ++i)
            row(QStringLiteral("Form1"), QStringLiteral("huki(%1)").arg(i),
                QStringLiteral("huki%1").arg(i));
    }
    row(QStringLiteral("Form2"), QStringLiteral("Image1"), QStringLiteral("dayselect_left"));
    row(QStringLiteral("Form2"), QStringLiteral("Image2"), QStringLiteral("dayselect_right"));
    for (int k = 0; k < 7; ++k)
        row(QStringLiteral("Form2"), QStringLiteral("menu(%1)").arg(k),
            QStringLiteral("day%1").arg(k + 1));
    row(QStringLiteral("Form3"), QStringLiteral("picture"), QStringLiteral("nextday"));
    const char *const endings[] = {"ending_excellent", "ending_good", "ending_fail"};
    for (int i = 0; i < 3; ++i)
        row(QStringLiteral("Form4"), QStringLiteral("pic_end(%1)").arg(i),
            QString::fromLatin1(endings[i]));
}

QStringList visibleWindows()
{
    QStringList names;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible())
            names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                : w->objectName());
    }
    // Qt promises no order for top-level widgets; sorting lets a test compare with a fixed list.
    names.sort();
    return names;
}

MessageBoxes::MessageBoxes()
{
    qApp->installEventFilter(this);
}

MessageBoxes::~MessageBoxes()
{
    qApp->removeEventFilter(this);
}

bool MessageBoxes::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = event->type() == QEvent::Show ? qobject_cast<QMessageBox *>(watched) : nullptr;
    if (!box)
        return false;
    QStringList texts;
    const QList<QAbstractButton *> buttons = box->buttons();
    for (const QAbstractButton *button : buttons)
        texts << button->text();
    seen << Seen{box->objectName(),      box->windowTitle(),         box->text(),    box->icon(),
                 box->standardButtons(), int(box->buttons().size()), box->isModal(), texts};
    // Answered once it is up: a box run by exec() is answered inside its own
    // loop, one only shown at the next turn of the loop.
    QMetaObject::invokeMethod(
        box,
        [box] {
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->done(0);
        },
        Qt::QueuedConnection);
    if (m_waiting && seen.size() >= m_wanted)
        m_waiting->quit();
    return false;
}

bool MessageBoxes::waitFor(qsizetype count, int deadlineMs)
{
    if (seen.size() < count) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(deadlineMs);
        m_waiting = &loop;
        m_wanted = count;
        loop.exec();
        m_waiting = nullptr;
    }
    // Let the box just seen be answered.
    QCoreApplication::sendPostedEvents();
    return seen.size() >= count;
}
