#pragma once

#include "screens/screen_window.h"

#include <array>

class HotSpot;
class QLabel;

/// The title screen, the program's first window and its home: the cover of the
/// diary with new game, continue, character introductions, quit and the version
/// box. Creating it runs its load step, which reads the progress record from the
/// store.
class Form0 : public ScreenWindow
{
    Q_OBJECT

public:
    /// The title screen, created (with its load step) if it does not exist.
    static Form0 *instance();
    static bool exists();
    /// Creates the window if needed, makes it visible and brings it to the front.
    static void showWindow();
    /// Destroys the window; the next use creates it anew, running the load step.
    static void unload();

    /// Shows in pic_title(0) the title picture for game_Rank, creating the title
    /// screen first when it does not exist.
    static void SetTitlePicture();

    /// The version box's text, "ルフナリ Ver.1.10" for version 1.1.0.0.
    static QString versionText();

    QLabel *pic_title(int index) const { return m_picTitle[index]; }
    HotSpot *Label1() const { return m_label[0]; }
    HotSpot *Label2() const { return m_label[1]; }
    HotSpot *Label3() const { return m_label[2]; }
    HotSpot *Label4() const { return m_label[3]; }
    HotSpot *Label5() const { return m_label[4]; }

private:
    Form0();
    void load();
    void applyTitlePicture();

    void onNewGame();
    void onContinue();
    void onIntroductions();
    void onVersion();

    std::array<QLabel *, 5> m_picTitle{};
    std::array<HotSpot *, 5> m_label{};
};
