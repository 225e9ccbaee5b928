// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/hot_spot.h"

#include "engine/runner.h"
#include "screens/screens_log.h"
#include "ui/ui_resources.h"
#include "window/window_scale.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A hot spot to a screen reader: a button with the option's name. The reader
// presses it through the button's action; the keyboard focus stays where it is,
// so the mouse remains the player's way in.
class HotSpotAccessible : public QAccessibleWidget
{
public:
    explicit HotSpotAccessible(HotSpot *spot) : QAccessibleWidget(spot, QAccessible::Button) {}

    // A hot spot of a window that is not showing (the title screen under the
    // game window) is not showing either.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (QAccessibleInterface *window =
                QAccessible::queryAccessibleInterface(widget()->window());
            window && window->state().invisible) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // A click may play a whole day before it returns; the reader is answered
        // at once and the click follows from the event loop.
        if (action == pressAction())
            QMetaObject::invokeMethod(static_cast<HotSpot *>(widget()), &HotSpot::activate,
                                      Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *hotSpotAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("HotSpot") && object && object->isWidgetType())
        return new HotSpotAccessible(static_cast<HotSpot *>(object));
    return nullptr;
}

} // namespace

HotSpot::HotSpot(QWidget *parent, const QRect &geometry, DuringRun duringRun, const QString &name)
    : QLabel(parent), m_duringRun(duringRun)
{
    static const bool registered = [] {
        QAccessible::installFactory(hotSpotAccessible);
        return true;
    }();
    Q_UNUSED(registered);
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    setCursor(UiResources::handCursor());
    setAccessibleName(name);
    UiResources::onDensityChange(this, [this] {
        setCursor(UiResources::handCursor());
        if (!m_picture.isEmpty())
            setPixmap(UiResources::picture(m_picture));
    });
}

void HotSpot::setPicture(const QString &name)
{
    m_picture = name;
    setPixmap(UiResources::picture(name));
}

void HotSpot::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void HotSpot::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_click.release(event, this))
        activate();
}

void HotSpot::activate()
{
    // The screens underneath the game window stay clickable while a day plays;
    // one of these would start a second run or pull the progress record from
    // under the running one.
    if (m_duringRun == DuringRun::Refused && Module1::isRunning()) {
        qCDebug(lcScreens) << "click on" << objectName() << "refused: an event file is playing";
        return;
    }
    emit clicked();
}

void HotSpot::setMarked(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    update();
}

void HotSpot::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_marked)
        return;
    // In the blue of the game window's next-prompt, inside the hot spot, so it
    // frames the option drawn under it.
    QPainter p(this);
    const qreal scale = WindowScale::of(this);
    p.setPen(QPen(QColor(33, 94, 218), 2 * scale));
    p.drawRect(QRectF(rect()).adjusted(scale, scale, -scale, -scale));
}
