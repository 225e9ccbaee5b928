#pragma once

#include "screens/screen_window.h"

#include <QtGlobal>

class HotSpot;
class QLabel;

/// The next-day dialog between two days: go on to the day day_Cnt, or back to
/// the title screen. It is destroyed at every next-day click and made anew when
/// the day is over.
class Form3 : public ScreenWindow
{
    Q_OBJECT

public:
    static Form3 *instance();
    static bool exists();
    static void showWindow();
    static void unload();

    /// The page with the two options.
    QLabel *picture() const { return m_picture; }
    HotSpot *Label1() const { return m_label1; }
    HotSpot *Label2() const { return m_label2; }

private:
    Form3();
    void onNextDay();
    void onBackToTitle();

    QLabel *m_picture = nullptr;
    HotSpot *m_label1 = nullptr;
    HotSpot *m_label2 = nullptr;
};
