// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "window/click_tracker.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

class PictureSurface;

/// The drawing area of the stage: shows the persistent image of `main` and
/// turns a click into the stage's clicked() signal. The balloon markers, the
/// title card and the comforts' sign are its overlays, so they are clipped to
/// the stage.
///
/// A stage pixel is drawn as a whole number of device pixels, the most that fit
/// (2 at twice the size, 1 at one and a half): at one and a half, a stage pixel
/// would otherwise be one device pixel here and two there, and the pictures
/// would waver. Where the stage does not fill the canvas that way, it is
/// centred on black, and a click anywhere on the canvas is still the stage's.
class StageCanvas : public QWidget
{
    Q_OBJECT

public:
    StageCanvas(const PictureSurface &surface, QWidget *parent);

    /// Device pixels a stage pixel is drawn as, each way.
    int step() const;
    /// Where the stage is drawn, in the canvas's device pixels.
    QRect drawnArea() const;

    /// Keeps `overlay`, a child of the canvas, at `onStage` (in stage pixels)
    /// over the stage, at the size the window is drawn at (WindowScale::of).
    /// Where the stage fills the canvas, that is its geometry;
    /// where it does not, its `anchor` point stays on the same point of the
    /// stage's picture, at the size the windows give it, and it is cut to the
    /// picture.
    void placeOverlay(QWidget *overlay, const QRect &onStage,
                      Qt::Alignment anchor = Qt::AlignCenter);
    /// Where `overlay` was placed by placeOverlay, in stage pixels.
    QRect overlayOnStage(const QWidget *overlay) const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Overlay
    {
        QPointer<QWidget> widget;
        QRect onStage;
        Qt::Alignment anchor;
    };
    void layOut(const Overlay &overlay) const;
    void layOutOverlays();

    const PictureSurface &m_surface;
    ClickTracker m_click;
    QList<Overlay> m_overlays;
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
