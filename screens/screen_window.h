// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLabel>
#include <QWidget>

class HotSpot;

/// An image control holding one built-in picture, read when the control is
/// first shown: a hidden title cover or ending card costs nothing until it is
/// needed. picture() gives the picture the control holds, shown or not, drawn
/// for the density the windows have now.
class PictureLabel : public QLabel
{
    Q_OBJECT

public:
    PictureLabel(const QString &name, QWidget *parent);

    /// The built-in picture the control holds: the one given by setPicture,
    /// else its own.
    QString pictureName() const { return m_shown.isEmpty() ? m_name : m_shown; }
    QPixmap picture() const;
    /// Shows the built-in picture `name` in place of the control's own from now on.
    void setPicture(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_name;
    QString m_shown; // empty until the picture is first read
};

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

    /// The hot spots the arrow keys move between: the shown ones, in reading
    /// order.
    QList<HotSpot *> hotSpots() const;
    /// The hot spot the keyboard stands on; none until an arrow key is pressed.
    HotSpot *markedHotSpot() const;

signals:
    /// The window's first picture is on the screen; it now waits for a click.
    void firstDrawn();
    /// The desktop asked the window to close (Alt+F4, a window list): there is
    /// no close box, and the game flow ends the game on it.
    void desktopClosed();

protected:
    explicit ScreenWindow(QSize clientSize);

    /// An image control of the client area showing the built-in picture `name`.
    PictureLabel *addPicture(const QString &name, const QRect &geometry);

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    /// What Escape does: the window's way back, if it has one.
    virtual void escapePressed();
    /// The hot spot that leads back (to the title screen); none on the title.
    virtual HotSpot *backHotSpot() const { return nullptr; }

private:
    void moveMark(int step);

    QWidget *m_client = nullptr;
    bool m_drawn = false;
};

/// From here on the player is told, once, in a message box naming the file, when
/// progress cannot be saved.
void installStoreWarning();
