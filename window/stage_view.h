// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "window/click_tracker.h"

#include <QFrame>
#include <QWidget>

class PictureSurface;

/// The drawing area of the stage: shows the persistent image of `main` and
/// turns a click into the stage's clicked() signal. The balloon markers and the
/// title card are its children, so they are clipped to the 600 x 320 area.
class StageCanvas : public QWidget
{
    Q_OBJECT

public:
    StageCanvas(const PictureSurface &surface, QWidget *parent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const PictureSurface &m_surface;
    ClickTracker m_click;
};

/// `main`: the stage with its sunken border two pixels wide.
class StageView : public QFrame
{
    Q_OBJECT

public:
    StageView(const PictureSurface &surface, QWidget *parent);

    StageCanvas *canvas() const { return m_canvas; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    StageCanvas *m_canvas;
    ClickTracker m_click;
};
