#pragma once

#include <QLoggingCategory>
#include <QWidget>

Q_DECLARE_LOGGING_CATEGORY(lcScreens)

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

signals:
    /// The desktop asked the window to close (Alt+F4, a window list): there is
    /// no close box, and the game flow ends the game on it.
    void desktopClosed();

protected:
    explicit ScreenWindow(QSize clientSize);

    /// An image control of the client area showing the built-in picture `name`.
    QLabel *addPicture(const QString &name, const QRect &geometry);

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_client = nullptr;
};

/// From here on the player is told, once, in a message box naming the file, when
/// progress cannot be saved.
void installStoreWarning();
