// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "screens/screen_window.h"
#include "ui/window_lifetime.h"

#include <QtGlobal>

class HotSpot;
class QLabel;

/// The next-day dialog between two days: go on to the day day_Cnt, or back to
/// the title screen. It is destroyed at every next-day click and made anew when
/// the day is over.
class Form3 : public ScreenWindow, public WindowLifetime<Form3>
{
    Q_OBJECT
    friend class WindowLifetime<Form3>;

public:
    /// The page with the two options.
    QLabel *picture() const { return m_picture; }
    HotSpot *Label1() const { return m_label1; }
    HotSpot *Label2() const { return m_label2; }

signals:
    void nextDayClicked();
    void backToTitleClicked();

protected:
    HotSpot *backHotSpot() const override { return m_label2; }

private:
    Form3();

    QLabel *m_picture = nullptr;
    HotSpot *m_label1 = nullptr;
    HotSpot *m_label2 = nullptr;
};
