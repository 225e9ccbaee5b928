// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/author_event.h"

#include "engine/runner.h"
#include "progress/progress_record.h"
#include "screens/game_flow.h"
#include "window/form1.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>
#include <limits>

namespace {

std::optional<int> wholeNumber(const QString &text, int lowest, int highest)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]{1,6}$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

AuthorEventOptions readAuthorEvent(const QString &event, const QString &score,
                                   const QStringList &flags)
{
    AuthorEvent start;
    const std::optional<int> number = wholeNumber(event, 0, 10);
    if (!number || event.startsWith(u'+') || event.startsWith(u'-'))
        return {std::nullopt,
                QStringLiteral("--event %1: the event number is 00 to 10").arg(event)};
    start.event = qint16(*number);
    if (!score.isEmpty()) {
        const std::optional<int> value = wholeNumber(score, std::numeric_limits<qint16>::min(),
                                                     std::numeric_limits<qint16>::max());
        if (!value)
            return {std::nullopt,
                    QStringLiteral("--score %1: the score is a whole number from -32768 to 32767")
                        .arg(score)};
        start.score = qint16(*value);
    }
    static const QRegularExpression flag(QStringLiteral("^([0-9])=([0-9])$"));
    for (const QString &f : flags) {
        const QRegularExpressionMatch m = flag.match(f);
        if (!m.hasMatch())
            return {std::nullopt,
                    QStringLiteral("--flag %1: a flag is given as F=V, flag F and value V "
                                   "each 0 to 9")
                        .arg(f)};
        start.flags[size_t(m.captured(1).toInt())] = qint16(m.captured(2).toInt());
    }
    return {start, QString()};
}

QString authorEventResult(qint16 score, const Module1::EventFlags &flags)
{
    QStringList set;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] != 0)
            set += QStringLiteral("%1=%2").arg(i).arg(flags[i]);
    return QStringLiteral("score %1, flags %2")
        .arg(score)
        .arg(set.isEmpty() ? QStringLiteral("none") : set.join(u' '));
}

void playAuthorEvent(const AuthorEvent &start)
{
    Module1::ProgressRecord &record = Module1::progress();
    record.t_Love = start.score;
    record.ev_Flag = start.flags;
    Form1::whenMade(
        [](Form1 *game) { QObject::connect(game, &Form1::closeBoxClicked, game, &quitGame); });
    Form1::showWindow();
    if (!runCompleted(Module1::RunEvent(start.event)))
        return;
    const QString result = authorEventResult(record.t_Love, record.ev_Flag);
    std::fputs(qPrintable(result + u'\n'), stdout);
    std::fflush(stdout);
    Form1::hideWindow();
    QCoreApplication::quit();
}
