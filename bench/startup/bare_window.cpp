// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The yardstick of the startup benchmark: the least a Qt program can do to put
// the game's title picture on the screen. One frameless window, one 220 x 300
// picture built in as the game builds in its own, centred like the title screen.

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setPixmap(QPixmap(QStringLiteral(":/bare/title_default.png")));
    window.setFixedSize(220, 300);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.x() + (area.width() - 220) / 2, area.y() + (area.height() - 300) / 2);
    }
    window.show();
    return QApplication::exec();
}
