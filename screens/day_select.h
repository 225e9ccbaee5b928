// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "screens/screen_window.h"
#include "ui/window_lifetime.h"

#include <array>

class HotSpot;
class QLabel;

/// Day select: an open notebook listing the days reached, days 1 to 4 on the
/// left page and 5 to 7 on the right, and the way back to the title screen.
/// Made with every day image hidden; hiding it keeps the day images shown.
class Form2 : public ScreenWindow, public WindowLifetime<Form2>
{
    Q_OBJECT
    friend class WindowLifetime<Form2>;

public:
    /// Shows the images of days 1 to `days`. Only ever shown, never hidden: a
    /// window kept from earlier in the run still offers the days it offered then.
    void offerDays(int days);
    /// Marks day `day` (1 to 7) as holding the bookmark, a ribbon beside its
    /// image and words for a screen reader; 0 marks none.
    void markBookmark(int day);
    /// The ribbon of the bookmark, null until a day was marked.
    QLabel *bookmarkRibbon() const { return m_ribbon; }

    QLabel *Image1() const { return m_image1; }
    QLabel *Image2() const { return m_image2; }
    QWidget *Line1() const { return m_line1; }
    HotSpot *Label1() const { return m_label1; }
    /// The image of day k + 1.
    HotSpot *menu(int k) const { return m_menu[k]; }

signals:
    /// The image of day `day` (1 to 7) was clicked.
    void dayClicked(qint16 day);
    void backToTitleClicked();

protected:
    HotSpot *backHotSpot() const override { return m_label1; }

private:
    Form2();
    void placeRibbon();

    QLabel *m_image1 = nullptr;
    QLabel *m_image2 = nullptr;
    QWidget *m_line1 = nullptr;
    HotSpot *m_label1 = nullptr;
    std::array<HotSpot *, 7> m_menu{};
    std::array<QString, 7> m_names;
    QLabel *m_ribbon = nullptr;
    int m_bookmarkDay = 0; // 0: none
};
