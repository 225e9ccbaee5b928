// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

// Running rufunari-check as a program, for the tests of its command line. The
// test's target names the program in RUFUNARI_CHECK_PROGRAM.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

/// What one run of the checker left: its exit status (-1 when it crashed or
/// did not end within 30 seconds) and what it printed on each stream.
struct CheckerRun
{
    int status = -1;
    QString out;
    QString err;

    /// The standard output's lines, without an empty one after the last newline.
    QStringList outLines() const
    {
        QStringList lines = out.split(u'\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

/// Runs the checker on `arguments` in `environment` (by default the test's own).
inline CheckerRun
runChecker(const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(RUFUNARI_CHECK_PROGRAM), arguments);
    CheckerRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
