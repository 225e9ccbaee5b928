// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The game starts on its title screen; there is nothing else a player starts.
// Story authors may start one event file directly (--event), play it again on
// every save (--watch, --line) and play a story folder of their own (--story).

#include "checker/translations.h"
#include "engine/app_folder.h"
#include "engine/runtime_folder_warning.h"
#include "progress/player_preferences.h"
#include "progress/progress_store.h"
#include "screens/author_event.h"
#include "screens/game_flow.h"
#include "screens/screen_window.h"
#include "screens/screens_log.h"
#include "screens/title_screen.h"
#include "window/comfort_settings.h"
#include "window/window_scale.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace {

constexpr int BadOptions = 2;
constexpr int NoDisplay = 1;

void printLine(std::FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
}

// Window titles reach the window manager through the C library's locale as well
// as in UTF-8. A machine with no locale set (a fresh container, env -i), or one
// set to a locale that is not installed, leaves the program in plain ASCII, and
// the Japanese titles then arrive mangled. Text is UTF-8 everywhere else in the
// game, so the character type is made UTF-8 too; messages and the rest keep the
// player's settings.
void useUtf8CharacterType()
{
    const char *codeset = nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
        return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The game's options, on a parser of the caller's.
struct GameOptions
{
    QCommandLineOption event{
        QStringLiteral("event"),
        QCoreApplication::translate("rufunari", "Play event file ibent/NN (00 to 10) and end."),
        QStringLiteral("NN")};
    QCommandLineOption score{
        QStringLiteral("score"),
        QCoreApplication::translate("rufunari", "The score the event starts with (default 0)."),
        QStringLiteral("N")};
    QCommandLineOption flag{
        QStringLiteral("flag"),
        QCoreApplication::translate("rufunari", "Flag F (0 to 9) holds V (0 to 9) when the event "
                                                "starts; may be given more than once."),
        QStringLiteral("F=V")};
    QCommandLineOption story{
        QStringLiteral("story"),
        QCoreApplication::translate(
            "rufunari", "Play the story in DIR (its ibent/, img/ and snd/) instead of the one "
                        "beside the game; its progress is kept apart from the game's own."),
        QStringLiteral("DIR")};
    QCommandLineOption watch{
        QStringLiteral("watch"),
        QCoreApplication::translate(
            "rufunari", "With --event: play the event again whenever its file, or a picture or "
                        "sound it names, changes; a save of a source ibent/NN.rfn is written to "
                        "its event file and plays again at the line being played. End with the "
                        "close box.")};
    QCommandLineOption line{
        QStringLiteral("line"),
        QCoreApplication::translate(
            "rufunari", "With --event: start with the stage as it stands at line N of the event "
                        "file; the statements before it run without waiting."),
        QStringLiteral("N")};

    explicit GameOptions(QCommandLineParser &parser)
    {
        parser.setApplicationDescription(QCoreApplication::translate(
            "rufunari",
            "ルフナリ, a seven-day diary adventure game. Without options it starts on its title "
            "screen.\nFor story authors, --event plays one event file in the game window and "
            "ends; progress is neither read nor stored. --story plays the story of another "
            "folder, with progress of its own."));
        parser.addOptions({event, score, flag, story, watch, line});
        parser.addHelpOption();
        parser.addVersionOption();
    }
};

// Prints the help or the version when the command line asks for either.
std::optional<int> answerHelpOrVersion(const QCommandLineParser &parser)
{
    if (parser.isSet(QStringLiteral("help"))) {
        printLine(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printLine(stdout,
                  QStringLiteral("rufunari %1").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

// The options Qt's application takes off the command line before the game's
// parser sees it, each with one dash or two, some with "=VALUE" (Qt 6).
constexpr std::string_view QtOptions[] = {
    // Every application's.
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle",
    "qwindowicon", "reverse", "session", "testability", "qmljsdebugger",
    // The X11 window system's.
    "display", "name", "visual", "geometry", "title", "icon", "dograb", "nograb", "sync",
    // The widgets'.
    "style", "stylesheet", "widgetcount", "qdevel", "qdebug"};

bool mayBeQtOption(std::string_view argument)
{
    if (!argument.starts_with('-'))
        return false;
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    const std::string_view name = argument.substr(0, argument.find('='));
    return std::find(std::begin(QtOptions), std::end(QtOptions), name) != std::end(QtOptions);
}

// What the game says of a command line its parser refuses: an unknown option,
// an option without its value.
int refuseOptions(const QCommandLineParser &parser)
{
    printLine(stderr, QStringLiteral("rufunari: %1").arg(parser.errorText()));
    return BadOptions;
}

// What a command line the game's parser took asks for: an author's event, a
// story folder of the author's own. Needs no display.
struct GameStart
{
    std::optional<AuthorEvent> authorEvent;
    std::optional<QString> story;
};

// The game start a parsed command line asks for, or the exit status of one the
// game refuses, told on the error stream.
std::variant<GameStart, int> readGameStart(const QCommandLineParser &parser,
                                           const GameOptions &options, int argc, char *argv[])
{
    if (!parser.positionalArguments().isEmpty()) {
        printLine(stderr,
                  QCoreApplication::translate("rufunari", "rufunari: unexpected argument \"%1\"")
                      .arg(parser.positionalArguments().first()));
        return BadOptions;
    }
    GameStart start;
    if (parser.isSet(options.event)) {
        const AuthorEventOptions read = readAuthorEvent(
            parser.value(options.event), parser.value(options.score), parser.values(options.flag));
        if (!read.start) {
            printLine(stderr, QStringLiteral("rufunari: %1").arg(read.error));
            return BadOptions;
        }
        start.authorEvent = read.start;
        start.authorEvent->watch = parser.isSet(options.watch);
        if (parser.isSet(options.line)) {
            const std::optional<int> startLine = readStartLine(parser.value(options.line));
            if (!startLine) {
                printLine(stderr,
                          QCoreApplication::translate(
                              "rufunari", "rufunari: --line %1: the line is a whole number from 1")
                              .arg(parser.value(options.line)));
                return BadOptions;
            }
            start.authorEvent->line = *startLine;
        }
    } else if (parser.isSet(options.score) || parser.isSet(options.flag) ||
               parser.isSet(options.watch) || parser.isSet(options.line)) {
        printLine(stderr,
                  QCoreApplication::translate(
                      "rufunari", "rufunari: --score, --flag, --watch and --line go with --event"));
        return BadOptions;
    }
    if (parser.isSet(options.story)) {
        // The folder as the bytes it was given: a name in code page 932 still
        // names the folder.
        const QString given = parser.value(options.story);
        QByteArray native = QFile::encodeName(given);
        for (int i = 1; i < argc; ++i) {
            QByteArray raw(argv[i]);
            if (raw.startsWith("--story="))
                raw = raw.mid(8);
            if (QString::fromLocal8Bit(raw) == given) {
                native = raw;
                break;
            }
        }
        const StoryFolderOption folder = readStoryFolder(given, native);
        if (!folder.error.isEmpty()) {
            printLine(stderr, QStringLiteral("rufunari: %1").arg(folder.error));
            return BadOptions;
        }
        start.story = folder.folder;
    }
    return start;
}

// --help, --version and a command line the game refuses are answered before
// any window system is looked for, so they work in a terminal over ssh and in
// a package build, where there is no display to open. A command line that may
// hold one of Qt's own options is read once the application has taken them
// off (a value of theirs would look like a stray argument); a start that plays
// makes no window system's application here.
// What the game says when no window system can be opened, in the player's
// language: told while the game's application is being made, before any
// catalogue can be installed in it.
QString g_noDisplayMessage;

std::optional<int> answerWithoutDisplay(int argc, char *argv[])
{
    bool qtOptions = false;
    QStringList arguments; // as the application gives them to the parser
    for (int i = 0; i < argc; ++i) {
        qtOptions = qtOptions || (i > 0 && mayBeQtOption(argv[i]));
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // An application of no window system, for the catalogue of the messages
    // told here; gone before the game's own is made.
    QCoreApplication core(argc, argv);
    Checker::installCatalogue();
    g_noDisplayMessage = QCoreApplication::translate(
        "rufunari", "rufunari: no display to open the game's window on");
    QCommandLineParser parser;
    const GameOptions gameOptions(parser);
    if (!parser.parse(arguments))
        return qtOptions ? std::nullopt : std::optional<int>(refuseOptions(parser));
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))) {
        // The help names the program as it was started.
        QCoreApplication::setApplicationVersion(QStringLiteral(RUFUNARI_VERSION));
        return answerHelpOrVersion(parser);
    }
    if (qtOptions)
        return std::nullopt;
    const std::variant<GameStart, int> start = readGameStart(parser, gameOptions, argc, argv);
    if (const int *refused = std::get_if<int>(&start))
        return *refused;
    return std::nullopt;
}

// Qt ends the program with abort() when it finds no window system to open: a
// start over ssh, a display that went away, a mistyped -display. The player is
// told so in the game's words instead, after Qt's own warning that names the
// display it tried, and the program ends with a status rather than a core dump.
// Qt's word that its platform plugin "could not be loaded" is held back until
// the application is made, and dropped when the display is what failed: the
// plugin is there, and reinstalling does not bring a display. Only while the
// application is being made: a fatal message later is a fault of the program
// and still aborts.
QtMessageHandler g_qtMessages = nullptr;

struct HeldMessage
{
    QtMsgType type;
    QString message;
};
QList<HeldMessage> g_heldPluginMessages;

void refuseWithoutDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        printLine(stderr, g_noDisplayMessage);
        std::fflush(stderr);
        std::_Exit(NoDisplay);
    }
    if (context.category && std::strcmp(context.category, "qt.qpa.plugin") == 0) {
        g_heldPluginMessages.append({type, message});
        return;
    }
    g_qtMessages(type, context, message);
}

std::unique_ptr<QApplication> openApplication(int &argc, char *argv[])
{
    g_qtMessages = qInstallMessageHandler(refuseWithoutDisplay);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_qtMessages);
    const QMessageLogContext pluginContext(nullptr, 0, nullptr, "qt.qpa.plugin");
    for (const HeldMessage &held : std::exchange(g_heldPluginMessages, {}))
        g_qtMessages(held.type, pluginContext, held.message);
    return app;
}

} // namespace

int main(int argc, char *argv[])
{
    Module1::hideRuntimeFolderWarning();
    if (const std::optional<int> answered = answerWithoutDisplay(argc, argv))
        return *answered;
    const std::unique_ptr<QApplication> app = openApplication(argc, argv);
    // After the application, which reads the player's locale first.
    useUtf8CharacterType();
    QCoreApplication::setApplicationName(QStringLiteral("Rufunari"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RUFUNARI_VERSION));
    Checker::installCatalogue();

    QCommandLineParser parser;
    const GameOptions gameOptions(parser);
    if (!parser.parse(QCoreApplication::arguments()))
        return refuseOptions(parser);
    if (const std::optional<int> answered = answerHelpOrVersion(parser))
        return *answered;
    const std::variant<GameStart, int> read = readGameStart(parser, gameOptions, argc, argv);
    if (const int *refused = std::get_if<int>(&read))
        return *refused;
    const GameStart &start = std::get<GameStart>(read);
    // An author's run reads and writes only the files of the story it plays:
    // its event with no --story is the story beside the game, whose files are
    // kept apart from the game's own all the same, so the real game later finds
    // its store, preferences and read marks as the player left them.
    if (start.story)
        useStoryFolder(*start.story);
    else if (start.authorEvent)
        useStoryFolder(Module1::appFolder());
    // The size the player chose is the scale the game draws every window at,
    // on top of the desktop's own, with the game's pictures drawn for that
    // density and the stage in whole stage pixels, as on a high-density
    // screen. Set before any window is made, from the preferences of the story
    // that plays; the settings menu changes it while the game plays.
    WindowScale::apply(Module1::loadPreferences().scale());
    qCDebug(lcScreens).noquote() << QStringLiteral("windows drawn at %1 device pixels a pixel")
                                        .arg(app->devicePixelRatio() * WindowScale::chosen());

    // Between two screens no window may be up for a moment (the title screen goes
    // before day select comes); the game ends only by its quit or a close.
    QApplication::setQuitOnLastWindowClosed(false);
    // The player's sound settings and what they have read, before any sound.
    ComfortSettings::instance();
    if (start.authorEvent) {
        // Played from the event loop, as a click would start it.
        QTimer::singleShot(0, [event = *start.authorEvent] { playAuthorEvent(event); });
    } else {
        // A new game stores eight keys, each synced to disk by itself; the first
        // message does not wait for them.
        Module1::setStoreWritesInBackground(true);
        installStoreWarning();
        installGameFlow();
        if (start.story)
            showStoryFindings();
        Form0::showWindow();
    }
    const int result = QApplication::exec();
    // Whatever a new game, a day's end or an ending asked to store is on disk
    // before the program ends.
    Module1::flushProgressWrites();
    Module1::flushComfortWrites();

    const QWidgetList windows = QApplication::topLevelWidgets();
    qDeleteAll(windows);
    return result;
}
