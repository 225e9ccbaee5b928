// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// What the engine skips it says, at info level, with the file and line of the
// statement, and it traces every statement it executes at debug level; the run
// goes on either way.

#include "engine/runner.h"
#include "support/fake_game_window.h"
#include "support/fixtures.h"
#include "support/fresh_state.h"

#include <QLoggingCategory>
#include <QTest>

using namespace Module1;

namespace {

// One message as the handler received it, kept with its category and level so that lines() can
// pick by both.
struct Logged
{
    QString category;
    QtMsgType type;
    QString text;
};
// Global because a Qt message handler is a plain function and cannot carry state; init() empties
// it before each test.
QList<Logged> g_logged;

// Replaces the handler in use and passes nothing on: messages outside "rufunari." are dropped and
// appear nowhere.
void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QString category = QString::fromLatin1(context.category);
    if (category.startsWith(QLatin1String("rufunari.")))
        g_logged += Logged{category, type, text};
}

// The lines of one category at one level, in order.
QStringList lines(const QString &category, QtMsgType type)
{
    QStringList out;
    for (const Logged &l : std::as_const(g_logged)) {
        if (l.category == category && l.type == type)
            out += l.text;
    }
    return out;
}

} // namespace

// Runs small events and compares the engine's log with the exact lines expected. initTestCase()
// installs keep(), which gathers messages in g_logged; a test then runs an event and reads one
// category at one level back through lines(). Whole lists are compared, so an extra or repeated
// message fails a test as surely as a lacking one.
class TestSkippedSteps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("rufunari.*.debug=true"));
        qInstallMessageHandler(keep);
    }
    void init()
    {
        // The state is reset first, so that anything logged by the reset is cleared along with the
        // rest.
        startFreshState();
        g_logged.clear();
    }
    void cleanup() { startFreshState(); }

    void skipsAreSaid_data();
    void skipsAreSaid();
    void everyStatementIsTracedByItsName();
    void missingEventFile();
};

void TestSkippedSteps::skipsAreSaid_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("said");

    const QString engine = QStringLiteral("rufunari.engine");
    const QString stage = QStringLiteral("rufunari.stage");
    using S = QStringList;

    QTest::newRow("missing scene")
        << "Z\nA05" << stage
        << S{"ibent/01:2: img/scene05 cannot be loaded; the stage keeps its picture"};
    // C071 needs two pictures, the view and its mask, and each failure is said on its own.
    QTest::newRow("missing view and its mask")
        << "C071" << stage
        << S{"ibent/01:1: img/view07 cannot be loaded; the view keeps its picture",
             "ibent/01:1: img/mask_view07 cannot be loaded; the mask keeps its picture"};
    // Both groups of J105105 name sprite 05, yet one message is expected.
    QTest::newRow("missing sprite, said once for all its slots")
        << "J105105" << stage
        << S{"ibent/01:1: img/ruf05 cannot be loaded; its slots keep their pictures"};
    QTest::newRow("missing sound")
        << "Ebell.wav" << engine
        << S{"ibent/01:1: snd/bell.wav cannot be played; nothing is heard"};
    QTest::newRow("sound outside snd/")
        << "E../bell.wav" << engine
        << S{"ibent/01:1: the sound name \"../bell.wav\" leaves snd/; nothing is heard"};
    // No character statement came before, so there is no earlier pose to keep and 0 is used.
    QTest::newRow("pose that is no number")
        << "B1x51" << engine
        << S{"ibent/01:1: the pose number \"x5\" does not decode; the character statement uses 0"};
    QTest::newRow("line too short for the flag value")
        << "G3\nL2" << engine
        << S{"ibent/01:2: the line ends before the flag value; the flag statement uses 0"};
    QTest::newRow("inside a block, by the line of the statement")
        << "F0100\nyes\nno\nG+" << engine
        << S{"ibent/01:4: the amount \"+\" does not decode; the affection statement uses 0"};
    QTest::newRow("a clean event says nothing") << "G1\nZ" << engine << S{};
}

void TestSkippedSteps::skipsAreSaid()
{
    QFETCH(QString, script);
    QFETCH(QString, category);
    QFETCH(QStringList, said);

    AppFolder folder;
    folder.writeEvent(1, script);
    FakeGameWindow window;
    FakePlayer player(window);
    QCOMPARE(RunEvent(1), RunResult::Completed);
    // Looks at the row's own category alone; what another category logged is not compared.
    QCOMPARE(lines(category, QtInfoMsg), said);
}

void TestSkippedSteps::everyStatementIsTracedByItsName()
{
    AppFolder folder;
    // By line: comment 1, title 2, choice 3, captions 4 and 5, G1 6, L11 7, K10001 8, Z 9. The
    // comment and the captions leave no trace, being no statements, while Z is traced as
    // "nothing".
    folder.writeEvent(1,
                      QStringLiteral("# a comment\nI一日目\nF0101\nyes\nno\nG1\nL11\nK10001\nZ"));
    FakeGameWindow window;
    FakePlayer player(window, {1});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    // The lower answer skips G1 and runs L11; the flag is then set, so K skips
    // its empty first block and runs Z.
    QCOMPARE(lines(QStringLiteral("rufunari.engine"), QtDebugMsg),
             (QStringList{"ibent/01:2: title card", "ibent/01:3: choice", "ibent/01:7: set flag",
                          "ibent/01:8: flag branch", "ibent/01:9: nothing"}));
}

void TestSkippedSteps::missingEventFile()
{
    AppFolder folder;
    FakeGameWindow window;
    QCOMPARE(RunEvent(4), RunResult::Completed);
    // The message carries a file name but no line number, as no statement was read. The run still
    // counts as completed.
    QCOMPARE(lines(QStringLiteral("rufunari.engine"), QtInfoMsg),
             QStringList{"ibent/04: cannot be opened; the event plays as an empty one"});
}

QTEST_MAIN(TestSkippedSteps)
#include "test_skipped_steps.moc"
