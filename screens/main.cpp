// The game starts on its title screen; there is nothing else to start.

#include "screens/game_flow.h"
#include "screens/screen_window.h"
#include "screens/title_screen.h"
#include "ui/ui_resources.h"

#include <QApplication>

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace {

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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // After the application, which reads the player's locale first.
    useUtf8CharacterType();
    QCoreApplication::setApplicationName(QStringLiteral("Rufunari"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RUFUNARI_VERSION));
    QApplication::setWindowIcon(UiResources::programIcon());
    // Between two screens no window may be up for a moment (the title screen goes
    // before day select comes); the game ends only by its quit or a close.
    QApplication::setQuitOnLastWindowClosed(false);
    installStoreWarning();
    installGameFlow();

    Form0::showWindow();
    const int result = QApplication::exec();

    const QWidgetList windows = QApplication::topLevelWidgets();
    qDeleteAll(windows);
    return result;
}
