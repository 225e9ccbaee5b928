// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/ending_analysis.h"
#include "checker/story_chart.h"
#include "story_fixture.h"

#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

using namespace Checker;

using DayTexts = QMap<int, QString>;

namespace {

// Day 1 decides: 9 or nothing. Day 7 offers 19 or nothing. So the week ends on
// 0, 9, 19 or 28: from 0 rank 1 or 2 lie ahead, from 9 rank 1 or 3.
const QMap<int, QString> Crossroads{
    {1, QStringLiteral("F0100\nup\ndown\nG9\n")},
    {7, QStringLiteral("F0300\nup\ndown\nG9\nG9\nG1\n")},
};

// Flags: set and tested inside blocks of a choice and a branch; a caption that
// looks like a statement is only a caption.
const QMap<int, QString> Flags{
    {2, QStringLiteral("F0101\nL91\nL81\nL31\nL41\n")},
    {3, QStringLiteral("K30101\nL51\nL61\nK40000\n")},
    {5, QStringLiteral("K50000\nK60000\n")},
    {6, QStringLiteral("K90000\nK30000\n")},
};

QString span(const std::optional<std::pair<qint16, qint16>> &s)
{
    if (!s)
        return QStringLiteral("-");
    return QStringLiteral("%1..%2").arg(s->first).arg(s->second);
}

QString join(const QList<int> &list)
{
    QStringList parts;
    for (int i : list)
        parts += QString::number(i);
    return parts.join(u' ');
}

// "low..high r1 r2 r3 | sets | tests" for one day.
QString dayText(const ChartDay &d)
{
    return QStringLiteral("%1..%2 %3 %4 %5 | %6 | %7")
        .arg(d.lowest)
        .arg(d.highest)
        .arg(span(d.ahead[1]), span(d.ahead[2]), span(d.ahead[3]), join(d.flagsSet),
             join(d.flagsTested));
}

} // namespace

class TestStoryChart : public QObject
{
    Q_OBJECT

private slots:

    void days_data();
    void days();
    void agreesWithTheEndingAnalysis_data();
    void agreesWithTheEndingAnalysis();
    void pictureShowsTheWeek();
    void stateLimitStopsTheChart();
    void replayNotPlayedWhenTheAnalysisStopped();
};

void TestStoryChart::days_data()
{
    QTest::addColumn<DayTexts>("story");
    QTest::addColumn<QStringList>("days");

    QTest::newRow("day 1 decides which high ending lies ahead")
        << Crossroads << QStringList{"0..9 0..9 0..0 9..9 |  | ",     "0..9 0..9 0..0 9..9 |  | ",
                                     "0..9 0..9 0..0 9..9 |  | ",     "0..9 0..9 0..0 9..9 |  | ",
                                     "0..9 0..9 0..0 9..9 |  | ",     "0..9 0..9 0..0 9..9 |  | ",
                                     "0..28 0..9 19..19 28..28 |  | "};
    QTest::newRow("flags set and tested in blocks, not in captions")
        << Flags
        << QStringList{"0..0 0..0 - - |  | ", "0..0 0..0 - - | 3 4 | ", "0..0 0..0 - - | 5 6 | 3 4",
                       "0..0 0..0 - - |  | ", "0..0 0..0 - - |  | 5 6", "0..0 0..0 - - |  | 3 9",
                       "0..0 0..0 - - |  | "};
    // The highest flags: 9 by its digit, 10 only by a value carried into a
    // field that does not decode (the character statement's pose for L, the
    // pause's seconds for K).
    QTest::newRow("flags 9 and 10 as the game reaches them")
        << QMap<int, QString>{{1, QStringLiteral("L91\nB1109\nL\n")},
                              {2, QStringLiteral("K90000\nD10\nK\n")}}
        << QStringList{"0..0 0..0 - - | 9 10 | ", "0..0 0..0 - - |  | 9 10", "0..0 0..0 - - |  | ",
                       "0..0 0..0 - - |  | ",     "0..0 0..0 - - |  | ",     "0..0 0..0 - - |  | ",
                       "0..0 0..0 - - |  | "};
    QTest::newRow("the day-7 rule's flag opens a bonus")
        << QMap<int, QString>{{1, QStringLiteral("F0300\nup\ndown\nG8\nG8\nG8\n")},
                              {7, QStringLiteral("K20001\nG5\n")}}
        << QStringList{"0..24 0..0 - 24..24 |  | ", "0..24 0..0 - 24..24 |  | ",
                       "0..24 0..0 - 24..24 |  | ", "0..24 0..0 - 24..24 |  | ",
                       "0..24 0..0 - 24..24 |  | ", "0..24 0..0 - 24..24 |  | ",
                       "0..29 0..0 - 29..29 |  | 2"};
}

void TestStoryChart::days()
{
    QFETCH(DayTexts, story);
    QFETCH(QStringList, days);
    AppFolder folder;
    const WeekChart chart = chartWeek(writeStory(folder, story));
    QVERIFY(chart.complete);
    QStringList got;
    for (int day = FirstDay; day <= LastDay; ++day)
        got += dayText(chart.days[size_t(day)]);
    QCOMPARE(got, days);
}

void TestStoryChart::agreesWithTheEndingAnalysis_data()
{
    QTest::addColumn<DayTexts>("story");
    QTest::newRow("crossroads") << Crossroads;
    QMap<int, QString> clean;
    for (int day = FirstDay; day <= LastDay; ++day)
        clean[day] = CleanDay;
    QTest::newRow("a choice worth 4 every day") << clean;
    QTest::newRow("flag 2 from the day-7 rule")
        << QMap<int, QString>{{3, QStringLiteral("F0100\nup\ndown\nG9\nG9\nG9\n")},
                              {7, QStringLiteral("K20101\nG1\nG3\n")}};
    // Day 1 sets flag 1 and day 3 gives 9 with it, 1 without: only a restart
    // before day 2 or 3 clears it, so only a restart ends day 6 on the other score.
    QTest::newRow("a restart in mid-week changes the day-6 score") << QMap<int, QString>{
        {1, QStringLiteral("L11\n")}, {3, QStringLiteral("K10101\nG9\nG1\n")}};
    // Only the flag an ending's event leaves opens day 7's 9 on a replay.
    QMap<int, QString> afterEnding{{7, QStringLiteral("K60101\nZ\nG9\n")}};
    for (int n = 8; n <= 10; ++n)
        afterEnding[n] = QStringLiteral("L61\n");
    QTest::newRow("an ending's event sets a flag day 7 tests") << afterEnding;
}

// Two ways of playing the same week must see the same scores and endings.
void TestStoryChart::agreesWithTheEndingAnalysis()
{
    QFETCH(DayTexts, story);
    AppFolder folder;
    const Story s = writeStory(folder, story);
    const WeekChart chart = chartWeek(s);
    const EndingAnalysis analysis = analyseEndings(s);
    for (int day = FirstDay; day <= LastDay; ++day) {
        QCOMPARE(chart.days[size_t(day)].lowest, analysis.days[size_t(day)].lowest);
        QCOMPARE(chart.days[size_t(day)].highest, analysis.days[size_t(day)].highest);
    }
    for (int rank = 1; rank <= 3; ++rank) {
        QCOMPARE(chart.days[LastDay].ahead[size_t(rank)].has_value(),
                 analysis.normal[size_t(rank)].reachable);
        QCOMPARE(chart.days[FirstDay].ahead[size_t(rank)].has_value(),
                 analysis.normal[size_t(rank)].reachable);
        QCOMPARE(chart.replayReachable[size_t(rank)], analysis.replay[size_t(rank)].reachable);
        QCOMPARE(chart.replayAfterEndingReachable[size_t(rank)],
                 !analysis.replay[size_t(rank)].reachable &&
                     analysis.replayAfterEnding[size_t(rank)].reachable);
    }
    QVERIFY(chart.replayPlayed);
    QCOMPARE(chart.replayLowest, analysis.replayLowest);
    QCOMPARE(chart.replayHighest, analysis.replayHighest);
}

// The picture holds what the chart found, each day's bar lies over the bands of
// the scores it spans, and an SVG renderer takes it.
void TestStoryChart::pictureShowsTheWeek()
{
    AppFolder folder;
    const WeekChart chart = chartWeek(writeStory(folder, Crossroads));
    const QByteArray svg = chartSvg(chart, QStringLiteral("The week"));
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());

    QXmlStreamReader xml(svg);
    QMap<QString, std::pair<double, double>> bands; // "normal 2" -> top, bottom
    QMap<int, QXmlStreamAttributes> days;
    QMap<int, std::pair<double, double>> bars;
    QString group;
    int day = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"g") {
            group = a.value("class").toString();
            if (group == u"band")
                group = QStringLiteral("%1 %2").arg(a.value("data-rule"), a.value("data-rank"));
            day = group == u"day" ? a.value("data-day").toInt() : 0;
            if (day)
                days[day] = a;
        } else if (xml.name() == u"rect") {
            const double top = a.value("y").toDouble();
            const double bottom = top + a.value("height").toDouble();
            if (group.startsWith(u"normal") || group.startsWith(u"replay "))
                bands[group] = {top, bottom};
            else if (day && a.value("class") == u"range")
                bars[day] = {top, bottom};
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(days.size(), 7);
    QCOMPARE(days[1].value("data-lowest"), u"0");
    QCOMPARE(days[1].value("data-highest"), u"9");
    QCOMPARE(days[1].value("data-rank3"), u"9");
    QCOMPARE(days[7].value("data-rank2"), u"19");
    QCOMPARE(days[7].value("data-highest"), u"28");
    QCOMPARE(bands.size(), 6);
    // Bands stack from rank 3 at the top down to rank 1, without a gap.
    QCOMPARE(bands["normal 3"].second, bands["normal 2"].first);
    QCOMPARE(bands["normal 2"].second, bands["normal 1"].first);
    QVERIFY(bands["replay 1"].first > bands["normal 1"].first); // 8 or less ends lower
    // Day 1 ends on 0 to 9, all in the rank 1 band; day 7 reaches up into rank 3.
    const auto inside = [](std::pair<double, double> bar, std::pair<double, double> band) {
        return bar.first >= band.first && bar.second <= band.second;
    };
    QVERIFY(inside(bars[1], bands["normal 1"]));
    QVERIFY(bars[7].first < bands["normal 3"].second);
    QVERIFY(bars[7].second > bands["normal 1"].first);
}

void TestStoryChart::stateLimitStopsTheChart()
{
    AppFolder folder;
    QMap<int, QString> story;
    for (int day = FirstDay; day <= LastDay; ++day)
        story[day] = QStringLiteral("F0100\nup\ndown\nG1\nF0100\nup\ndown\nG2\n");
    const WeekChart chart = chartWeek(writeStory(folder, story), 6);
    QVERIFY(!chart.complete);
    QCOMPARE(chart.stoppedAtDay, 2);
    QCOMPARE(chart.days[1].highest, qint16(3));
    const QByteArray svg = chartSvg(chart, QStringLiteral("The week"));
    QVERIFY(QSvgRenderer(svg).isValid());
    QVERIFY(svg.contains("Day 2 has too many distinct states"));
}

// When the ending analysis stopped at its own limit, the week is still drawn but
// the replayed day 7 is not made up.
void TestStoryChart::replayNotPlayedWhenTheAnalysisStopped()
{
    AppFolder folder;
    const Story story = writeStory(folder, Crossroads);
    EndingAnalysis stopped;
    stopped.complete = false;
    stopped.stoppedAtDay = LastDay;
    const WeekChart chart = chartWeek(story, stopped);
    QVERIFY(chart.complete);
    QVERIFY(!chart.replayPlayed);
    QCOMPARE(chart.days[LastDay].highest, qint16(28));
    const QByteArray svg = chartSvg(chart, QStringLiteral("The week"));
    QVERIFY(QSvgRenderer(svg).isValid());
    QXmlStreamReader xml(svg);
    bool replayGroup = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"g" ||
            xml.attributes().value("class") != u"replay")
            continue;
        replayGroup = true;
        QVERIFY(!xml.attributes().hasAttribute("data-lowest"));
        QCOMPARE(xml.readNextStartElement() ? xml.readElementText() : QString(),
                 QStringLiteral("not played"));
    }
    QVERIFY(replayGroup);
    QVERIFY(!svg.contains("Day 7 replayed: from every score"));
}

QTEST_MAIN(TestStoryChart)
#include "test_checker_chart.moc"
