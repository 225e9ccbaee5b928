// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "screens/screen_window.h"
#include "ui/window_lifetime.h"

#include <QtGlobal>

#include <array>

class HotSpot;
class QLabel;

/// The ending window: the card of the ending reached, with the way back to the
/// title screen. Exactly one card is shown, since the window is made anew for
/// every ending, with all three cards hidden.
class Form4 : public ScreenWindow, public WindowLifetime<Form4>
{
    Q_OBJECT
    friend class WindowLifetime<Form4>;

public:
    /// Shows the card of ending rank `rank` (1 to 3).
    void showCard(qint16 rank);

    /// 0 the best grade, 1 the middle grade, 2 the lowest.
    QLabel *pic_end(int index) const { return m_picEnd[index]; }
    HotSpot *Label2() const { return m_label2; }

signals:
    void backToTitleClicked();

protected:
    HotSpot *backHotSpot() const override { return m_label2; }

private:
    Form4();

    std::array<QLabel *, 3> m_picEnd{};
    HotSpot *m_label2 = nullptr;
};
