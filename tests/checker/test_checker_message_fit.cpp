// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/event_checker.h"
#include "checker/message_fit.h"
#include "engine/statement_layout.h"
#include "story_fixture.h"
#include "support/game_state.h"
#include "ui/game_font.h"
#include "window/form1.h"

#include <QLabel>
#include <QTest>

using namespace Checker;

// Checks that the message measurement agrees with the label in the game window, and that the
// checker turns a message too long for the box into one warning. The first case pins the label's
// size, wrapping, text format and font to what MessageFit assumes. The next holds the measured
// height against the label's own for short, broken and wrapped texts. The last two run the checker
// over a story with an overlong message and take the expected counts from MessageFit, because how
// many lines fit depends on the fonts installed.
class TestMessageFit : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each data row as well, so the text one row sets on the shared window
    // is not left for the next.
    void init() { resetGameState(); }
    void cleanup() { resetGameState(); }

    void boxIsTheGameWindowsLabel();
    void measureMatchesTheLabel_data();
    void measureMatchesTheLabel();
    void overlongMessageIsAWarning();
    void veryLongMessageIsMeasuredOverItsStart();
};

// Each property compared here changes how text wraps. If the window's label changes one of them,
// the measurement has to follow, or the checker warns about the wrong messages.
void TestMessageFit::boxIsTheGameWindowsLabel()
{
    QLabel *label = Form1::instance()->lbl_Msg();
    QCOMPARE(label->contentsRect().size(), QSize(MessageFit::BoxWidth, MessageFit::BoxHeight));
    QVERIFY(label->wordWrap());
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->font(), UiResources::gameFont(12));
}

void TestMessageFit::measureMatchesTheLabel_data()
{
    QTest::addColumn<QString>("script");

    const QString japanese = QStringLiteral("今日はいい天気ですね。散歩に行きませんか。");
    QTest::newRow("one short line") << "Hello.";
    QTest::newRow("breaks") << "One\\Two\\Three";
    // Four backslashes once the C++ escapes are read, so the text is breaks alone, with no
    // character to give a line its height.
    QTest::newRow("empty lines") << "\\\\\\\\";
    QTest::newRow("wrapped words") << QString("a few words ").repeated(30);
    QTest::newRow("wrapped Japanese") << japanese.repeated(5);
    QTest::newRow("Japanese with breaks")
        << japanese + "\\" + japanese.repeated(3) + "\\" + japanese;
    QTest::newRow("too many lines") << QString("line\\").repeated(9) + "end";
    QTest::newRow("a word longer than the line") << QString(200, u'w');
}

// The label is the judge: the height the measurement needs is the height the
// game window's own label asks for at its width, whatever the fonts here.
void TestMessageFit::measureMatchesTheLabel()
{
    QFETCH(QString, script);

    QString text = script;
    // The breaks are put in before the text goes to either side, so label and measurement lay out
    // the same string.
    Module1::breakMessageLines(text);
    Form1 *form = Form1::instance();
    form->setMessage(text);
    const MessageFit::Result fit = MessageFit().measure(text);
    QCOMPARE(fit.heightNeeded, form->lbl_Msg()->heightForWidth(MessageFit::BoxWidth));
    // The two ways of saying "too long" must agree: more lines needed than shown exactly when the
    // height exceeds the box.
    QCOMPARE(fit.linesNeeded > fit.linesShown, fit.heightNeeded > MessageFit::BoxHeight);
}

void TestMessageFit::overlongMessageIsAWarning()
{
    AppFolder folder;
    writeCleanStory(folder);
    // The first message has three lines and fits; the second has ten breaks and an end, so eleven
    // lines, and is the only one to be reported.
    folder.writeEvent(0, QStringLiteral("H03one\\two\\three\nH03") +
                             QString("line\\").repeated(10) + "end\n");
    const std::optional<CheckReport> report = checkAppFolder(folder.path());
    QVERIFY(report);
    QCOMPARE(report->diagnostics.size(), 1);
    const Diagnostic &d = report->diagnostics.front();
    QCOMPARE(d.severity, Severity::Warning);
    QCOMPARE(ruleInfo(d.rule).id, "RF0017");
    QCOMPARE(d.line, 2);
    // The text starts after the three characters of "H03", so the finding stands at column 4.
    QCOMPARE(d.column, 4);
    const MessageFit::Result fit = MessageFit().measure(QString("line\r\n").repeated(10) + "end");
    QCOMPARE(fit.linesNeeded, 11);
    QCOMPARE(d.message,
             QStringLiteral("the message needs 11 lines at the message area's font and width, "
                            "but %1 fit; it is cut off from \"line\" on")
                 .arg(fit.linesShown));
}

// A message of a million characters is laid out over its first MaxMeasured: what
// the label shows is decided there, and the finding says the count is a floor.
void TestMessageFit::veryLongMessageIsMeasuredOverItsStart()
{
    const QString start = QString("line\r\n").repeated(10);
    // The ten short lines take 60 characters; the million that follow have no break and no blank
    // to wrap at.
    const QString longText = start + QString(1'000'000, u'x');
    const MessageFit::Result fit = MessageFit().measure(longText);
    const MessageFit::Result prefix = MessageFit().measure(longText.left(MessageFit::MaxMeasured));
    // The cut mark tells of text left out of the layout, not of lines hidden: a text of exactly
    // MaxMeasured characters is measured whole.
    QVERIFY(fit.cut);
    QVERIFY(!prefix.cut);
    QCOMPARE(fit.linesNeeded, prefix.linesNeeded);
    QCOMPARE(fit.firstHidden.trimmed(), QStringLiteral("line"));

    AppFolder folder;
    writeCleanStory(folder);
    folder.writeEvent(0, QStringLiteral("H03") + QString("line\\").repeated(10) +
                             QString(1'000'000, u'x') + "\n");
    const std::optional<CheckReport> report = checkAppFolder(folder.path());
    QVERIFY(report);
    QCOMPARE(report->diagnostics.size(), 1);
    QCOMPARE(
        report->diagnostics.front().message,
        QStringLiteral("the message needs more than %1 lines at the message area's font and width, "
                       "but %2 fit; it is cut off from \"line\" on")
            .arg(fit.linesNeeded)
            .arg(fit.linesShown));
}

QTEST_MAIN(TestMessageFit)
#include "test_checker_message_fit.moc"
