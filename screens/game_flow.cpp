// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/game_flow.h"

#include "engine/sound.h"
#include "progress/endings_seen.h"
#include "progress/player_preferences.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "screens/day_play.h"
#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/next_day_dialog.h"
#include "screens/screens_log.h"
#include "screens/title_screen.h"
#include "window/day_stops.h"
#include "window/form1.h"
#include "window/player_comforts.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

using namespace Module1;

namespace {

// What a screen shows as done is on disk before that screen appears: a crash
// while the next-day dialog is up must not play the finished day again. (A new
// game's first message still comes before its writes finish.)
void endDayOnDisk()
{
    EndDay();
    flushProgressWrites();
    // The day's read marks too, which are otherwise gathered for a few seconds.
    flushComfortWrites();
}

// The end of a day reached through the next-day dialog: the dialog, or after
// day 7 the ending.
void finishNextDay()
{
    ProgressRecord &record = progress();
    Form1::hideWindow();
    endDayOnDisk();
    if (record.day_Cnt != 8) {
        Form3::showWindow();
        return;
    }
    PlayEnding(EndingRule::Normal);
}

// The end of a day chosen on day select.
void finishSelectedDay()
{
    ProgressRecord &record = progress();
    endDayOnDisk();

    // A replay after an ending comes back here.
    if (record.day_Cnt != 8 && record.game_Rank != 0) {
        Form1::unload();
        Form2::showWindow();
        return;
    }
    Form1::hideWindow();
    // Before any ending the game goes on from this day.
    if (record.day_Cnt != 8) {
        Form2::hideWindow();
        Form3::showWindow();
        return;
    }
    PlayEnding(EndingRule::Replay);
}

// Goes on from the bookmark, and at the day's end the way the day was reached.
void goOnFromBookmark(const Bookmark &bookmark)
{
    ProgressRecord &record = progress();
    record.t_Love = bookmark.score;
    record.ev_Flag = bookmark.flags;
    record.day_Cnt = bookmark.day;
    Form1::showWindow();
    if (!runCompleted(playDay(bookmark.day, bookmark.road, &bookmark)))
        return;
    if (bookmark.road == DayRoad::DaySelect) {
        finishSelectedDay();
        return;
    }
    Form2::hideWindow();
    finishNextDay();
}

} // namespace

void installGameFlow()
{
    // Each connection lives as long as the window it was made for; the next
    // window of the kind is connected again when it is made.
    Form0::whenMade([](Form0 *title) {
        QObject::connect(title, &Form0::newGameClicked, title, &startNewGame);
        QObject::connect(title, &Form0::continueClicked, title, &enterDaySelect);
        QObject::connect(title, &Form0::introductionsClicked, title, &playIntroductions);
        QObject::connect(title, &Form0::quitClicked, title, &quitGame);
        QObject::connect(title, &ScreenWindow::desktopClosed, title, &quitGame);
        // The game window is made while the title waits for a click, once the
        // title's first picture is on its way to the screen: a timer comes
        // only after the event loop has sent what it drew.
        QObject::connect(title, &ScreenWindow::firstDrawn, title,
                         [title] { QTimer::singleShot(1, title, &Form1::makeAhead); });
    });
    Form2::whenMade([](Form2 *daySelect) {
        QObject::connect(daySelect, &Form2::dayClicked, daySelect, &playSelectedDay);
        QObject::connect(daySelect, &Form2::backToTitleClicked, daySelect,
                         &backToTitleFromDaySelect);
        QObject::connect(daySelect, &ScreenWindow::desktopClosed, daySelect, &quitGame);
    });
    Form3::whenMade([](Form3 *dialog) {
        QObject::connect(dialog, &Form3::nextDayClicked, dialog, &playNextDay);
        QObject::connect(dialog, &Form3::backToTitleClicked, dialog, &backToTitleFromNextDay);
        QObject::connect(dialog, &ScreenWindow::desktopClosed, dialog, &quitGame);
    });
    Form4::whenMade([](Form4 *ending) {
        QObject::connect(ending, &Form4::backToTitleClicked, ending, &backToTitleFromEnding);
        QObject::connect(ending, &ScreenWindow::desktopClosed, ending, &quitGame);
    });
    // The close box of the game window ends the game like the quit option: a
    // day in progress is not stored.
    // A day in progress is kept as the bookmark, though (screens/day_play).
    Form1::whenMade([](Form1 *game) {
        QObject::connect(game, &Form1::closeBoxClicked, game, &quitGame);
        QObject::connect(game->comforts(), &PlayerComforts::messagePicked, game,
                         [](int wait) { emit DayStops::instance().messagePicked(wait); });
    });
    installDayStops();
}

void startNewGame()
{
    NewGame();
    Form1::showWindow();
    if (!runCompleted(playDay(1, DayRoad::NextDay)))
        return;
    endDayOnDisk();
    Form1::hideWindow();
    Form3::showWindow();
}

void enterDaySelect()
{
    ProgressRecord &record = progress();
    LoadProgress();
    Form0::unload();
    const int days = record.game_Rank != 0 ? 7 : std::min<int>(record.day_Cnt, 7);
    Form2::instance()->offerDays(days);
    Form2::showWindow();
    checkBookmark(days, Form2::instance());
}

void playIntroductions()
{
    Form1::showWindow();
    if (!runCompleted(RunEvent(0)))
        return;
    Form1::unload();
    Form0::showWindow();
}

void playSelectedDay(qint16 day)
{
    std::optional<Bookmark> bookmark;
    switch (askDayStart(day, Form2::exists() ? Form2::instance() : nullptr, bookmark)) {
    case DayStart::Neither:
        return;
    case DayStart::FromBookmark:
        goOnFromBookmark(*bookmark);
        return;
    case DayStart::FromStart:
        break;
    }
    ProgressRecord &record = progress();
    record.t_Love = day == 1 ? qint16(0) : record.t_Love2[size_t(day - 1)];
    applyDaySevenFlagRule(day);
    Form1::showWindow();
    record.day_Cnt = day;
    if (!runCompleted(playDay(day, DayRoad::DaySelect)))
        return;
    finishSelectedDay();
}

void playNextDay()
{
    ProgressRecord &record = progress();
    applyDaySevenFlagRule(record.day_Cnt);
    // The dialog is made anew when the day is over.
    Form3::unload();
    Form1::showWindow();
    if (!runCompleted(playDay(record.day_Cnt, DayRoad::NextDay)))
        return;
    finishNextDay();
}

void Module1::PlayEnding(EndingRule rule)
{
    ProgressRecord &record = progress();
    const qint16 rank = endingRank(record.t_Love, rule);
    record.game_Rank = rank;
    // The ending's event number rides in day_Cnt; the store keeps 8.
    record.day_Cnt = endingEvent(rank);
    Form1::showWindow();
    if (!runCompleted(RunEvent(record.day_Cnt)))
        return;
    Form1::unload();
    storeEnding(rank);
    // The 思い出 list, in a file of its own; the store keeps the last rank only.
    recordEnding({rank, QDateTime::currentDateTimeUtc()});
    flushProgressWrites(); // on disk before the card shows it reached
    Form4::instance()->showCard(rank);
    if (rule == EndingRule::Replay)
        Form2::hideWindow();
    Form4::showWindow();
}

void backToTitleFromDaySelect()
{
    Form2::unload();
    Form0::showWindow();
}

void backToTitleFromNextDay()
{
    Form1::unload();
    Form3::unload();
    Form0::SetTitlePicture();
    Form0::showWindow();
}

void backToTitleFromEnding()
{
    Form4::unload();
    Form0::SetTitlePicture();
    Form0::showWindow();
}

bool runCompleted(RunResult result)
{
    switch (result) {
    case RunResult::Completed:
        return true;
    case RunResult::Refused:
        // The hot spots that start runs refuse clicks during one, so this is a
        // path that forgot to; stopping here keeps the record as it is.
        qCWarning(lcScreens) << "a run was refused: another event file is playing";
        return false;
    case RunResult::Aborted:
    case RunResult::Stopped:
        return false;
    }
    return false;
}

void quitGame()
{
    qCInfo(lcScreens) << "quit";
    // Closing in the middle of a day loses nothing: the place is kept.
    keepBookmarkOnQuit();
    requestQuit();
    stopSound();
    // Hidden, not closed: no window's own close handling runs on the way out.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    QCoreApplication::quit();
}
