// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/window_scale.h"

#include "ui/ui_resources.h"

#include <QApplication>
#include <QBackingStore>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// Qt has no public way to change the scale of a program that is running: it
// reads QT_SCALE_FACTOR once, when the application is made. Its own scaling
// code takes a new scale at any time, though, and from then on lays out and
// draws everything at it; only the native windows already made keep their old
// size in device pixels, and each window's drawing buffer too. So the shown
// windows are hidden, their native windows let go and made again at the new
// scale when they are shown, and every drawing buffer is sized anew. Resizing
// the native windows in place was tried first: on X11 a shrunk window kept
// its old picture in the device pixels the new one leaves undrawn, and parts
// of the game window were not drawn again at all.
//
// This private header, used here and nowhere else, ties the game to the Qt
// it was built with, which the Debian package says in its dependencies
// (qt6-base-abi).
#include <QtGui/private/qhighdpiscaling_p.h>

namespace WindowScale {

qreal desktopScale()
{
    // Read as Qt reads it when the application is made.
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1;
}

namespace {

// The scale the windows are drawn at now: the desktop's until apply().
qreal &currentFactor()
{
    static qreal factor = desktopScale();
    return factor;
}

QtMessageHandler g_forward = nullptr;
bool g_changing = false;

// Qt warns that a scale set while windows exist leaves them as they are;
// bringToScale() takes care of them.
void withoutLateScaleWarning(QtMsgType type, const QMessageLogContext &context,
                             const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QHighDpiScaling::setFactor")))
        return;
    g_forward(type, context, message);
}

void setFactor(qreal factor)
{
    g_forward = qInstallMessageHandler(withoutLateScaleWarning);
    QHighDpiScaling::setGlobalFactor(factor);
    qInstallMessageHandler(g_forward);
}

// Where a window goes at the new scale: its centre stays on the same device
// pixel of its screen (a centred window stays centred), and the whole of it,
// frame included, within the screen's free area where it fits.
QRect placed(const QWidget *window, const QScreen *screen, qreal from, qreal to)
{
    const QRect geometry = window->geometry();
    if (!screen)
        return geometry;
    // Qt keeps a screen's top left corner at the same point at every scale.
    const QPointF origin = screen->geometry().topLeft();
    const QPointF centre = origin + (QRectF(geometry).center() - origin) * (from / to);
    const QRect moved((centre - QPointF(geometry.width(), geometry.height()) / 2).toPoint(),
                      geometry.size());

    // The desktop's frame keeps its size in device pixels.
    const QRect frame = window->frameGeometry();
    const auto margin = [&](int m) { return qRound(m * from / to); };
    const QMargins margins(
        margin(geometry.left() - frame.left()), margin(geometry.top() - frame.top()),
        margin(frame.right() - geometry.right()), margin(frame.bottom() - geometry.bottom()));
    const QRect area = screen->availableGeometry();
    const QRect outer = moved.marginsAdded(margins);
    QPoint shift;
    if (outer.width() <= area.width())
        shift.rx() =
            std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()) - outer.left();
    if (outer.height() <= area.height())
        shift.ry() =
            std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()) - outer.top();
    return moved.translated(shift);
}

// Brings a window to the new scale: its place on the screen, and its drawing
// buffer, which Qt sizes anew only when the window's own size changes. Its
// native window is made again, at the new scale, when it is next shown.
void bringToScale(QWidget *window, qreal from, qreal to)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    const QRect geometry = placed(window, handle->screen(), from, to);
    if (geometry != window->geometry())
        window->setGeometry(geometry);
    if (QBackingStore *store = window->backingStore())
        store->resize(window->size());
}

} // namespace

bool isChanging()
{
    return g_changing;
}

void apply(qreal chosen, QWidget *front)
{
    const qreal from = currentFactor();
    const qreal to = desktopScale() * chosen;
    if (qFuzzyCompare(from, to))
        return;
    currentFactor() = to;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        setFactor(to);
        return;
    }
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    if (!front)
        front = active;
    QList<QPointer<QWidget>> shown;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window != front)
            shown.append(window);
    }
    if (front && front->isVisible())
        shown.append(front); // shown last, on top of the others
    g_changing = true;
    for (QWidget *window : std::as_const(shown))
        window->hide();
    for (QWidget *window : windows) {
        if (QWindow *handle = window->windowHandle())
            handle->destroy();
    }
    setFactor(to);
    for (QWidget *window : windows)
        bringToScale(window, from, to);
    for (const QPointer<QWidget> &window : std::as_const(shown)) {
        if (window) {
            window->show();
            window->raise();
        }
    }
    if (active)
        active->activateWindow();
    else if (front)
        front->activateWindow();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    g_changing = false;
    UiResources::densityChanged();
}

} // namespace WindowScale
