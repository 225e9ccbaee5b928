// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMouseEvent>
#include <QWidget>

/// A click the way push buttons count one: the left button pressed on a widget
/// and released over that same widget. Labels and drawing areas have no click
/// of their own; they feed their mouse events through this.
class ClickTracker
{
public:
    void press(QMouseEvent *event)
    {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }

    /// True when this release completes a click on `widget`.
    bool release(QMouseEvent *event, const QWidget *widget)
    {
        const bool click = m_pressed && event->button() == Qt::LeftButton &&
                           widget->rect().contains(event->position().toPoint());
        m_pressed = false;
        event->accept();
        return click;
    }

private:
    bool m_pressed = false;
};
