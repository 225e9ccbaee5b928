#include "screens/hot_spot.h"

#include "engine/runner.h"
#include "screens/screen_window.h"
#include "ui/ui_resources.h"

#include <QMouseEvent>

HotSpot::HotSpot(QWidget *parent, const QRect &geometry, DuringRun duringRun)
    : QLabel(parent), m_duringRun(duringRun)
{
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    setCursor(UiResources::handCursor());
}

void HotSpot::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void HotSpot::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_click.release(event, this))
        return;
    // The screens underneath the game window stay clickable while a day plays;
    // one of these would start a second run or pull the progress record from
    // under the running one.
    if (m_duringRun == DuringRun::Refused && Module1::isRunning()) {
        qCDebug(lcScreens) << "click on" << objectName() << "refused: an event file is playing";
        return;
    }
    emit clicked();
}
