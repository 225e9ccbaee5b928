// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The author panel's check of a story from one save to the next: what it
// keeps must never make its findings differ from a fresh check's.

#include "checker/event_checker.h"
#include "screens/story_check.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QtTest>

namespace {

// Each day's upper answer adds 3, which falls short of the rank 3 ending by 7;
// day 2 adds 9 when flag 2 is set. What day 1 sets and scores is seen in the
// endings' findings only through the analysis of the week.
QString dayOne(const QString &before = {}, int upper = 3)
{
    return before + QStringLiteral("H03day 1\nF0101\nupper\nlower\nG%1\nG0\n").arg(upper);
}

void writeStory(AppFolder &app)
{
    app.writeEvent(0, QStringLiteral("H03introduction\n"));
    app.writeEvent(1, dayOne());
    app.writeEvent(2, QStringLiteral("K20101\nG0\nG9\nH03day 2\nF0101\nupper\nlower\nG3\nG1\n"));
    for (int day = 3; day <= 7; ++day)
        app.writeEvent(day, QStringLiteral("H03day %1\nF0101\nupper\nlower\nG3\nG1\n").arg(day));
    for (int ending = 8; ending <= 10; ++ending)
        app.writeEvent(ending, QStringLiteral("H03ending %1\n").arg(ending));
}

QStringList freshFindings(const AppFolder &app)
{
    const std::optional<Checker::CheckReport> report = Checker::checkAppFolder(app.path());
    return report ? report->lines() : QStringList();
}

} // namespace

class TestStoryCheck : public QObject
{
    Q_OBJECT

private slots:
    void savesFindWhatAFreshCheckFinds();
    void onlyTheLastSaveIsTold();
};

// Saves one after another: each re-checks only its own file, keeps the
// endings exactly when nothing the analysis plays changed, and is told the
// findings a fresh check of the story as saved gives.
void TestStoryCheck::savesFindWhatAFreshCheckFinds()
{
    AppFolder app;
    writeStory(app);
    QList<QStringList> told;
    StoryCheck check([&](const Checker::CheckReport &report) { told << report.lines(); });

    struct Save
    {
        const char *what;
        int event;
        QString text;
        bool endingsKept;
        bool findingsChange;
    };
    const Save saves[] = {
        {"a message of day 3 reworded", 3,
         QStringLiteral("H03the third day\nF0101\nupper\nlower\nG3\nG1\n"), true, false},
        {"day 1 sets flag 2, which day 2 tests", 1, dayOne(QStringLiteral("L21\n")), false, true},
        {"day 1's upper answer adds nothing", 1, dayOne(QStringLiteral("L21\n"), 0), false, true},
        {"a message of day 1 reworded", 1,
         dayOne(QStringLiteral("L21\n"), 0).replace(QStringLiteral("day 1"), QStringLiteral("one")),
         true, false},
        {"day 1 sets flag 2 no more", 1, dayOne({}, 0), false, true},
    };

    check.check(app.path());
    QVERIFY(QTest::qWaitFor([&] { return !check.waiting(); }, 10000));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.last(), freshFindings(app));
    QCOMPARE(check.lastCost().eventsChecked, Checker::EventCount);
    for (const Save &save : saves) {
        const QStringList before = told.last();
        app.writeEvent(save.event, save.text);
        check.check(app.path());
        QVERIFY2(QTest::qWaitFor([&] { return !check.waiting(); }, 10000), save.what);
        QVERIFY2(told.size() == 1 + int(&save - saves) + 1, save.what);
        QVERIFY2(told.last() == freshFindings(app),
                 qPrintable(QStringLiteral("%1:\n%2\n----\n%3")
                                .arg(QLatin1String(save.what), told.last().join(u'\n'),
                                     freshFindings(app).join(u'\n'))));
        QVERIFY2((told.last() != before) == save.findingsChange, save.what);
        QVERIFY2(check.lastCost().eventsChecked == 1, save.what);
        QVERIFY2(check.lastCost().endingsKept == save.endingsKept, save.what);
    }
}

// A save made while the week is still being played for the one before: the
// findings told are the later save's, and the earlier analysis, once done,
// tells nothing over them.
void TestStoryCheck::onlyTheLastSaveIsTold()
{
    struct Case
    {
        const char *what;
        QString later; // day 1 as the later save writes it
    };
    const Case cases[] = {
        {"the later save plays otherwise again", dayOne({}, 1)},
        {"the later save undoes what the earlier one played",
         dayOne().replace(QStringLiteral("day 1"), QStringLiteral("one"))},
    };
    for (const Case &c : cases) {
        AppFolder app;
        writeStory(app);
        QList<QStringList> told;
        StoryCheck check([&](const Checker::CheckReport &report) { told << report.lines(); });
        check.check(app.path());
        QVERIFY(QTest::qWaitFor([&] { return !check.waiting(); }, 10000));
        told.clear();

        app.writeEvent(1, dayOne(QStringLiteral("L21\n")));
        check.check(app.path());
        QVERIFY2(check.waiting(), c.what);
        app.writeEvent(1, c.later);
        check.check(app.path());
        QVERIFY2(QTest::qWaitFor([&] { return !check.waiting() && !check.analysing(); }, 10000),
                 c.what);
        // Long enough for a stray report to come in.
        QTest::qWait(50);
        QVERIFY2(told.size() == 1, c.what);
        QVERIFY2(told.last() == freshFindings(app), c.what);
    }
}

QTEST_MAIN(TestStoryCheck)
#include "test_story_check.moc"
