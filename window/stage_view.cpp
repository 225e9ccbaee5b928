// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/stage_view.h"

#include "stage/picture_surface.h"

#include <QPainter>

StageCanvas::StageCanvas(const PictureSurface &surface, QWidget *parent)
    : QWidget(parent), m_surface(surface)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void StageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // No smoothing: on a high-density screen every stage pixel becomes a sharp
    // block instead of a blur.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(rect(), m_surface.image());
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
