#pragma once

#include "engine/runner.h"

#include <QLoggingCategory>
#include <QWidget>

Q_DECLARE_LOGGING_CATEGORY(lcScreens)

class Form1;
class QLabel;

/// The look the title screen, day select, the next-day dialog and the ending
/// window share: a fixed dialog frame without title bar around a client area of
/// a fixed size, centred on the screen, kept out of the taskbar, with the
/// program icon. Controls are placed in client() coordinates.
class ScreenWindow : public QWidget
{
    Q_OBJECT

public:
    /// Width of the drawn frame on each side.
    static constexpr int frameWidth = 3;

    QWidget *client() const { return m_client; }

    /// Makes the window visible and brings it to the front.
    void showOnTop();

protected:
    explicit ScreenWindow(QSize clientSize);

    /// An image control of the client area showing the built-in picture `name`.
    QLabel *addPicture(const QString &name, const QRect &geometry);

    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_client = nullptr;
};

/// Whether the screen goes on after a run: only when the event file was played.
/// After Aborted the program is ending and nothing more may happen.
bool runCompleted(Module1::RunResult result);

/// Ends the program at once, as the title screen's quit does: every wait of a run
/// ends, nothing more is stored, every window goes, the event loop stops.
void quitGame();

/// Shows the game window, creating it if needed, with its close box ending the
/// game through quitGame().
Form1 *showGameWindow();

/// From here on the player is told, once, in a message box naming the file, when
/// progress cannot be saved.
void installStoreWarning();
