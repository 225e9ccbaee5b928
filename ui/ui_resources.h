// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QCursor>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <functional>

// The pictures built into the program (Qt resources under :/ui), shared by every
// window so the icon and the hand cursor are the same everywhere.
namespace UiResources {

/// Where the hand cursor clicks: the tip of the pointing finger in hand.png.
inline constexpr QPoint handHotSpot{10, 2};

/// The program icon the windows carry: the built-in sizes up to 64 by 64
/// (icon16.png to icon64.png). The larger ones are for the desktop's menu and
/// launcher, which take them from the icons installed beside the game; a
/// window handing them to the desktop would keep a quarter of a megabyte of
/// pixels for nothing.
QIcon programIcon();

/// The largest icon size a window carries.
inline constexpr int windowIconSize = 64;

/// The pointing hand shown over every hot spot, 32 by 32 times windowScale(). When the picture is
/// missing, the platform's own pointing hand stands in, so a hot spot still
/// looks clickable.
QCursor handCursor();

/// The scale the game draws its windows at, on top of the screen's own
/// density: the window size the player chose (1, 1.5 or 2). The windows
/// themselves are sized by WindowScale; the pictures and the hand cursor
/// are drawn for it.
qreal windowScale();
void setWindowScale(qreal scale);

/// The built-in picture :/ui/<name>.png, as drawn for the density of the
/// screens times `scale` (the window's scale, windowScale() when not given):
/// at 1.5 or 2 device pixels per design pixel, <name>@1.5x.png or
/// <name>@2x.png, with the device pixel ratio that gives it the room of the
/// plain picture times `scale`, so its lettering stays sharp. A picture that
/// cannot be read gives a null pixmap (the control then shows nothing) and one
/// warning in the log.
QPixmap picture(const QString &name);
QPixmap picture(const QString &name, qreal scale);

/// The density the built-in pictures are chosen for: the largest device pixel
/// ratio of the screens (1 without a screen) times windowScale().
qreal screenDensity();

/// Tells of a new density of the windows; see onDensityChange.
class DensityNotifier : public QObject
{
    Q_OBJECT

public:
    static DensityNotifier &instance();

signals:
    void densityChanged();
};

/// Calls `retake` whenever the windows take another density (the player chose
/// another window size), for as long as `control` lives: a control holding a
/// built-in picture or the hand cursor takes it again, drawn for the new one.
void onDensityChange(QObject *control, const std::function<void()> &retake);

/// The windows have another density now: the hand cursor is made again, and
/// every control asking onDensityChange takes its pictures again.
void densityChanged();

} // namespace UiResources
