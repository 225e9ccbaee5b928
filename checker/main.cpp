// rufunari-check: checks the story of an application folder before it is played.

#include "checker/event_checker.h"
#include "engine/app_folder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Kept apart from status 1, which says that the check or the encoding ran and found errors.
constexpr int CannotRun = 2;

void print(std::FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
}

const char Usage[] = "usage: rufunari-check [--werror] [--quiet] [APP_FOLDER]\n"
                     "Checks the event files in APP_FOLDER/ibent and the pictures and sounds\n"
                     "they name (default: the folder of the game beside this program).\n"
                     "  --werror  count warnings as errors\n"
                     "  --quiet   print the findings only\n"
                     "Exit status: 0 no errors, 1 errors, 2 cannot run.";

} // namespace

int main(int argc, char **argv)
{
    // Messages are measured with the game's fonts, which need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    bool werror = false;
    bool quiet = false;
    QString folder;
    // The folder is taken as the bytes it was given: a name that is not UTF-8
    // still names the folder to check.
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const QString arg = QString::fromLocal8Bit(raw);
        if (arg == u"--werror") {
            werror = true;
        } else if (arg == u"--quiet") {
            quiet = true;
        } else if (arg == u"--help" || arg == u"-h") {
            print(stdout, QString::fromLatin1(Usage));
            return 0;
        } else if (arg.startsWith(u'-') || !folder.isEmpty()) {
            print(stderr, QString::fromLatin1(Usage));
            return CannotRun;
        } else {
            folder = Module1::folderForNativePath(raw);
            if (folder.isEmpty())
                folder = arg;
        }
    }
    if (folder.isEmpty())
        folder = Module1::executableFolder();

    const std::optional<Checker::CheckReport> report = Checker::checkAppFolder(folder);
    if (!report) {
        print(stderr, QStringLiteral("rufunari-check: %1: no application folder with an ibent "
                                     "folder in it")
                          .arg(folder));
        return CannotRun;
    }
    for (const QString &line : Checker::formatReport(*report, werror, quiet))
        print(stdout, line);
    return report->errors(werror) > 0 ? 1 : 0;
}
