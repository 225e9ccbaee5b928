#pragma once

#include "screens/screen_window.h"

#include <array>

class HotSpot;
class QLabel;

/// Day select: an open notebook listing the days reached, days 1 to 4 on the
/// left page and 5 to 7 on the right, and the way back to the title screen.
class Form2 : public ScreenWindow
{
    Q_OBJECT

public:
    /// Day select, created with every day image hidden if it does not exist.
    static Form2 *instance();
    static bool exists();
    static void showWindow();
    /// Makes the window invisible; it keeps the day images made visible.
    static void hideWindow();
    static void unload();

    /// The continue option of the title screen: reads the progress record,
    /// destroys the title screen, offers the days reached and shows day select.
    static void enter();

    QLabel *Image1() const { return m_image1; }
    QLabel *Image2() const { return m_image2; }
    QWidget *Line1() const { return m_line1; }
    HotSpot *Label1() const { return m_label1; }
    /// The image of day k + 1.
    HotSpot *menu(int k) const { return m_menu[k]; }

private:
    Form2();
    void onDayClicked(int k);
    void onBackToTitle();

    QLabel *m_image1 = nullptr;
    QLabel *m_image2 = nullptr;
    QWidget *m_line1 = nullptr;
    HotSpot *m_label1 = nullptr;
    std::array<HotSpot *, 7> m_menu{};
};
