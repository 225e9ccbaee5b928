#pragma once

#include "progress/game_rules.h"
#include "screens/screen_window.h"

#include <QtGlobal>

#include <array>

class HotSpot;
class QLabel;

/// The ending window: the card of the ending reached, with the way back to the
/// title screen. Exactly one card is shown, since the window is made anew for
/// every ending.
class Form4 : public ScreenWindow
{
    Q_OBJECT

public:
    /// The ending window, created with all three cards hidden if it does not
    /// exist.
    static Form4 *instance();
    static bool exists();
    static void showWindow();
    static void unload();

    /// 0 the best grade, 1 the middle grade, 2 the lowest.
    QLabel *pic_end(int index) const { return m_picEnd[index]; }
    HotSpot *Label2() const { return m_label2; }

private:
    Form4();
    void onBackToTitle();

    std::array<QLabel *, 3> m_picEnd{};
    HotSpot *m_label2 = nullptr;
};

namespace Module1 {

/// The ending step, with day 7 played and stored (day_Cnt 8) and the game window
/// hidden: chooses the rank, plays the ending's event file (10, 9 or 8, held in
/// day_Cnt meanwhile), stores "t_Love" and "game_Rank" and shows the ending
/// window with the rank's card.
void PlayEnding(EndingRule rule);

} // namespace Module1
