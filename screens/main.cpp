// The game starts on its title screen; there is nothing else to start.

#include "screens/game_flow.h"
#include "screens/screen_window.h"
#include "screens/title_screen.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Rufunari"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RUFUNARI_VERSION));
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
