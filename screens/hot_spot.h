// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "window/click_tracker.h"

#include <QLabel>

/// A click area of a screen: transparent and captionless over an option drawn
/// in the picture beneath, or showing a picture of its own (a day image). It
/// shows the hand cursor, never takes the focus, and reports a left click
/// (press and release on it). To a screen reader it is a button named by the
/// words drawn under it, which the reader's press action works like a click.
class HotSpot : public QLabel
{
    Q_OBJECT

public:
    /// Whether the hot spot works while an event file plays.
    enum class DuringRun {
        Works,
        /// For hot spots that would start a second run, reload the progress
        /// record or destroy a window the run still uses.
        Refused,
    };

    /// `name` is what a screen reader calls it: the option as the picture
    /// writes it ("はじめから").
    HotSpot(QWidget *parent, const QRect &geometry, DuringRun duringRun, const QString &name);

    /// What a click does: reports it, unless the hot spot refuses clicks while
    /// an event file plays.
    void activate();

    /// The keyboard stands on this hot spot: a frame shows it. Off unless the
    /// player moves with the arrow keys.
    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }

    /// Shows the built-in picture `name` (a day image), drawn for the density
    /// of the windows now and at any density they take later.
    void setPicture(const QString &name);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    DuringRun m_duringRun;
    bool m_marked = false;
    QString m_picture;
    ClickTracker m_click;
};
