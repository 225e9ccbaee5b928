// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/stage_view.h"

#include "stage/picture_surface.h"
#include "ui/ui_resources.h"
#include "window/window_scale.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

StageCanvas::StageCanvas(const PictureSurface &surface, QWidget *parent)
    : QWidget(parent), m_surface(surface)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    UiResources::onDensityChange(this, [this] {
        layOutOverlays();
        update();
    });
}

int StageCanvas::step() const
{
    const QSize stage = m_surface.image().size();
    if (stage.isEmpty())
        return 1;
    const qreal density = devicePixelRatioF();
    // A device pixel over: a canvas placed at a scale of no whole window
    // pixels (fullscreen at the desktop's 1.5) may come a pixel short of the
    // step it was sized for; the stage then loses that pixel at its edge
    // rather than be drawn at half the size.
    const qreal fits = std::min((width() * density + 1) / stage.width(),
                                (height() * density + 1) / stage.height());
    return std::max(1, int(std::floor(fits)));
}

QRect StageCanvas::drawnArea() const
{
    const qreal density = devicePixelRatioF();
    const QSize room(qRound(width() * density), qRound(height() * density));
    const QSize drawn = m_surface.image().size() * step();
    return QRect(QPoint((room.width() - drawn.width()) / 2, (room.height() - drawn.height()) / 2),
                 drawn);
}

void StageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // No smoothing: every stage pixel becomes a sharp block instead of a blur.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal density = devicePixelRatioF();
    const QRect drawn = drawnArea();
    if (drawn.size() != (QSizeF(size()) * density).toSize())
        p.fillRect(rect(), Qt::black);
    // In device pixels from here on, from the first whole one of the canvas.
    const QPointF origin = p.deviceTransform().map(QPointF(0, 0));
    p.scale(1 / density, 1 / density);
    p.translate(std::ceil(origin.x() - 1e-6) - origin.x(),
                std::ceil(origin.y() - 1e-6) - origin.y());
    p.drawImage(drawn, m_surface.image());
}

void StageCanvas::placeOverlay(QWidget *overlay, const QRect &onStage, Qt::Alignment anchor)
{
    auto known = std::find_if(m_overlays.begin(), m_overlays.end(),
                              [overlay](const Overlay &o) { return o.widget == overlay; });
    if (known == m_overlays.end()) {
        WindowScale::markPlaced(overlay);
        m_overlays.append({overlay, onStage, anchor});
        known = m_overlays.end() - 1;
    } else {
        known->onStage = onStage;
        known->anchor = anchor;
    }
    layOut(*known);
}

QRect StageCanvas::overlayOnStage(const QWidget *overlay) const
{
    for (const Overlay &o : m_overlays) {
        if (o.widget == overlay)
            return o.onStage;
    }
    return overlay->geometry();
}

void StageCanvas::layOut(const Overlay &overlay) const
{
    if (!overlay.widget)
        return;
    const qreal density = devicePixelRatioF();
    // Window pixels a stage pixel takes at the size the window is drawn at.
    const qreal scale = WindowScale::of(this);
    const int k = step();
    const QRect drawn = drawnArea();
    if (drawn.topLeft().isNull() && qFuzzyCompare(qreal(k), density * scale)) {
        // The stage fills the canvas: stage pixels are the window's pixels.
        overlay.widget->setGeometry(WindowScale::scaled(overlay.onStage, scale));
        overlay.widget->clearMask();
        return;
    }
    const QRect &r = overlay.onStage;
    const QSize size = WindowScale::scaled(QRect(QPoint(), r.size()), scale).size();
    const qreal across = overlay.anchor & Qt::AlignLeft    ? 0
                         : overlay.anchor & Qt::AlignRight ? 1
                                                           : 0.5;
    const qreal down = overlay.anchor & Qt::AlignTop      ? 0
                       : overlay.anchor & Qt::AlignBottom ? 1
                                                          : 0.5;
    const QPointF onStage(r.x() + across * r.width(), r.y() + down * r.height());
    const QPointF inCanvas = (QPointF(drawn.topLeft()) + onStage * k) / density;
    const QPoint at = (inCanvas - QPointF(across * size.width(), down * size.height())).toPoint();
    overlay.widget->setGeometry(QRect(at, size));
    // Cut to the picture, as the canvas's edge cuts it where the stage fills it.
    const QRect picture(QPoint(qCeil(drawn.left() / density), qCeil(drawn.top() / density)),
                        QPoint(qFloor((drawn.right() + 1) / density) - 1,
                               qFloor((drawn.bottom() + 1) / density) - 1));
    overlay.widget->setMask(QRegion(picture.translated(-at)));
}

void StageCanvas::layOutOverlays()
{
    for (const Overlay &overlay : std::as_const(m_overlays))
        layOut(overlay);
}

void StageCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutOverlays();
}

// The stage draws no focus frame, so taking or losing the keyboard focus changes
// none of its pixels. QWidget's own handlers would paint all of it again: the
// run gives the stage the focus as each message comes up, so the game window's
// first frame was followed at once by a second paint of the whole stage.
void StageCanvas::focusInEvent(QFocusEvent *) {}

void StageCanvas::focusOutEvent(QFocusEvent *) {}

void StageCanvas::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void StageCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_click.release(event, this))
        emit clicked();
}

StageView::StageView(const PictureSurface &surface, QWidget *parent)
    : QFrame(parent), m_canvas(new StageCanvas(surface, this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFixedSize(604, 324);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    m_canvas->setGeometry(2, 2, 600, 320);
    connect(m_canvas, &StageCanvas::clicked, this, &StageView::clicked);
}

// The border belongs to the stage too: a click on it asks for the next message.
void StageView::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void StageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_click.release(event, this))
        emit clicked();
}
