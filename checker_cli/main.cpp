// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// rufunari-check: checks the story of an application folder before it is played.

#include "checker/event_checker.h"
#include "checker/event_writer.h"
#include "checker/report_formats.h"
#include "checker/story_chart.h"
#include "checker/translations.h"
#include "engine/app_folder.h"
#include "engine/runtime_folder_warning.h"
#include "lsp/language_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int CannotRun = 2;

void print(std::FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
}

void printBytes(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// The bytes an option's value was given as: a file name need not be UTF-8, and
// its text would name another file.
QByteArray optionBytes(int argc, char **argv, const char *option, const QString &value)
{
    const qsizetype length = qsizetype(std::strlen(option));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0 && i + 1 < argc)
            return QByteArray(argv[i + 1]);
        if (std::strncmp(argv[i], option, size_t(length)) == 0 && argv[i][length] == '=')
            return QByteArray(argv[i] + length + 1);
    }
    return QFile::encodeName(value);
}

// Writes `bytes` to the file named by `path`, whole or not at all: a new file
// beside it, synced and renamed over it. Empty when done, otherwise why not.
QString writeAtBytes(const QByteArray &path, const QByteArray &bytes)
{
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::fchmod(fd, 0644);
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            at += n, left -= n;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    Module1::hideRuntimeFolderWarning();
    // Messages are measured with the game's fonts, which need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rufunari-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RUFUNARI_VERSION));
    Checker::installCatalogue();

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "rufunari-check", "Checks the event files in APP_FOLDER/ibent and the pictures and sounds "
                          "they name; a source ibent/NN.rfn (UTF-8) is checked in place of the "
                          "event file ibent/NN.\nExit status: 0 no errors, 1 errors, 2 cannot "
                          "run."));
    const QCommandLineOption werror(
        QStringLiteral("werror"),
        QCoreApplication::translate("rufunari-check", "Count warnings as errors."));
    const QCommandLineOption quiet(
        QStringLiteral("quiet"),
        QCoreApplication::translate("rufunari-check", "Print the findings only (text format)."));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QCoreApplication::translate(
            "rufunari-check",
            "Print the report as text (the default), sarif (SARIF 2.1.0) or json."),
        QStringLiteral("text|sarif|json"), QStringLiteral("text"));
    const QCommandLineOption chart(
        QStringLiteral("chart"),
        QCoreApplication::translate(
            "rufunari-check", "Also draw the week's scores, endings and flags into an SVG file."),
        QStringLiteral("FILE.svg"));
    const QCommandLineOption lsp(
        QStringLiteral("lsp"),
        QCoreApplication::translate(
            "rufunari-check",
            "Serve an editor as a Language Server Protocol server on standard input "
            "and output: findings as you type, hover, completion, go to file."));
    const QCommandLineOption writeEvents(
        QStringLiteral("write-events"),
        QCoreApplication::translate(
            "rufunari-check",
            "Instead of checking, write the code page 932 event file NN into FOLDER "
            "for each source ibent/NN.rfn; nothing is written if a character "
            "cannot be."),
        QStringLiteral("FOLDER"));
    parser.addOptions({werror, quiet, format, chart, writeEvents, lsp});
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("APP_FOLDER"),
        QCoreApplication::translate(
            "rufunari-check", "The application folder (default: the game's, beside this program)."),
        QStringLiteral("[APP_FOLDER]"));

    if (!parser.parse(QCoreApplication::arguments())) {
        print(stderr, QStringLiteral("rufunari-check: %1").arg(parser.errorText()));
        print(stderr, parser.helpText());
        return CannotRun;
    }
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout,
              QStringLiteral("rufunari-check %1").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (parser.isSet(lsp)) {
        QFile in;
        QFile out;
        if (!in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            !out.open(stdout, QIODevice::WriteOnly)) {
            print(stderr,
                  QCoreApplication::translate("rufunari-check",
                                              "rufunari-check: standard input or output cannot be "
                                              "opened for the language server"));
            return CannotRun;
        }
        return Lsp::serve(in, out);
    }
    const std::optional<Checker::ReportFormat> reportFormat =
        Checker::reportFormatNamed(parser.value(format));
    if (!reportFormat) {
        print(stderr, QCoreApplication::translate(
                          "rufunari-check",
                          "rufunari-check: unknown format \"%1\"; use text, sarif or json")
                          .arg(parser.value(format)));
        return CannotRun;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        print(stderr, QCoreApplication::translate(
                          "rufunari-check", "rufunari-check: one application folder at most"));
        print(stderr, parser.helpText());
        return CannotRun;
    }
    // The folder is taken as the bytes it was given: a name that is not UTF-8
    // still names the folder to check.
    QString folder = Module1::executableFolder();
    if (!positional.isEmpty()) {
        folder = positional.first();
        for (int i = 1; i < argc; ++i) {
            const QByteArray raw(argv[i]);
            if (QString::fromLocal8Bit(raw) == positional.first()) {
                const QString reached = Module1::folderForNativePath(raw);
                if (!reached.isEmpty())
                    folder = reached;
                break;
            }
        }
    }

    if (parser.isSet(writeEvents)) {
        const Checker::WrittenEvents written =
            Checker::writeEventFiles(folder, parser.value(writeEvents));
        for (const QString &problem : written.problems)
            print(stderr, problem);
        if (!written.error.isEmpty()) {
            print(stderr, QStringLiteral("rufunari-check: %1").arg(written.error));
            return CannotRun;
        }
        if (!written.problems.isEmpty())
            return 1;
        if (!parser.isSet(quiet)) {
            for (const QString &file : written.written)
                print(stdout, QCoreApplication::translate("rufunari-check", "wrote %1").arg(file));
        }
        return 0;
    }

    const std::optional<Checker::CheckReport> report = Checker::checkAppFolder(folder);
    if (!report) {
        print(stderr,
              QCoreApplication::translate("rufunari-check",
                                          "rufunari-check: %1: no application folder with an ibent "
                                          "folder in it")
                  .arg(folder));
        return CannotRun;
    }

    if (parser.isSet(chart)) {
        QList<Checker::Diagnostic> ignored;
        const Checker::WeekChart week =
            Checker::chartWeek(Checker::readStory(folder, ignored), report->endings);
        const QByteArray folderBytes = Module1::nativePath(folder);
        const QString title =
            QCoreApplication::translate("rufunari-check", "The week of %1")
                .arg(Checker::pathText(folderBytes.mid(folderBytes.lastIndexOf('/') + 1)));
        const QString why = writeAtBytes(optionBytes(argc, argv, "--chart", parser.value(chart)),
                                         Checker::chartSvg(week, title));
        if (!why.isEmpty()) {
            print(stderr, QCoreApplication::translate(
                              "rufunari-check", "rufunari-check: cannot write the chart %1: %2")
                              .arg(parser.value(chart), why));
            return CannotRun;
        }
    }

    const bool warningsAreErrors = parser.isSet(werror);
    const Checker::ReportTool tool{QCoreApplication::applicationName(),
                                   QCoreApplication::applicationVersion()};
    switch (*reportFormat) {
    case Checker::ReportFormat::Text:
        for (const QString &line :
             Checker::formatReport(*report, warningsAreErrors, parser.isSet(quiet)))
            print(stdout, line);
        break;
    case Checker::ReportFormat::Sarif:
        printBytes(Checker::sarifReport(*report, tool, warningsAreErrors));
        break;
    case Checker::ReportFormat::Json:
        printBytes(Checker::jsonReport(*report, tool, warningsAreErrors));
        break;
    }
    return report->errors(warningsAreErrors) > 0 ? 1 : 0;
}
