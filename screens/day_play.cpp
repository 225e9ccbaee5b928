// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/day_play.h"

#include "engine/app_folder.h"
#include "engine/play_position.h"
#include "engine/script_file.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "progress/safe_file.h"
#include "screens/day_select.h"
#include "screens/screen_window.h"
#include "stage/stage_state.h"
#include "window/day_stops.h"
#include "window/form1.h"
#include "window/message_log.h"
#include "window/player_comforts.h"
#include "window/stage_view.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

using namespace Module1;

namespace {

// What a day started from, to start it again when the player goes back.
struct DayInProgress
{
    qint16 day = 1;
    DayRoad road = DayRoad::NextDay;
    qint16 score = 0;
    EventFlags flags{};
    qint16 viewOn = 0;
    qint16 viewType = 0;
    StageLayers layers;
    /// Where the player asked to go back to; the run stops for it.
    std::optional<PlayPosition> backTo;
};

std::optional<DayInProgress> g_day;
// The bookmark day select offers, as checked when it came.
std::optional<Bookmark> g_offered;

QByteArray eventHash(qint16 day)
{
    QByteArray bytes;
    readSmallFile(appPath(eventFileName(day)), bytes);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

void tell(const QString &word)
{
    if (Form1::exists())
        DayStops::instance().tell(Form1::instance(), word);
}

// Why a bookmark no longer fits, or nothing when it does.
std::optional<QString> misfit(const Bookmark &b, int days)
{
    if (b.store != storeStamp() || b.day > days)
        return QStringLiteral("しおりをはさんだあとで、進めた日があります。");
    if (b.eventHash != eventHash(b.day))
        return QStringLiteral("しおりの日の物語が、はさんだときと変わっています。");
    return std::nullopt;
}

void say(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("ルフナリ"), text, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("bookmarkBox"));
    box.exec();
}

void unmarkDaySelect()
{
    g_offered.reset();
    if (Form2::exists())
        Form2::instance()->markBookmark(0);
}

void dropWithWord(QWidget *parent, const QString &why)
{
    const QString left = dropBookmark();
    unmarkDaySelect();
    QString text = why + QStringLiteral("\nしおりは外しました。");
    if (!left.isEmpty())
        text =
            why +
            QStringLiteral("\nしおりは使いません（%1 は消せませんでした）。").arg(bookmarkFile());
    say(parent, text);
}

// The day as it started: the stage, the window, the score and the flags.
void startDayAgain()
{
    Form1 *game = Form1::instance();
    // The log closes and forgets the messages; skip ends, as at a day's end.
    game->comforts()->eventEnded();
    game->setMessage(QString());
    for (int i = 0; i < 2; ++i) {
        game->setMarkerVisible(i, false);
        game->setAnswerVisible(i, false);
    }
    game->setNextVisible(false);
    game->setTitleVisible(false);
    game->setTimerEnabled(false);
    game->layers() = g_day->layers;
    // The layers held a refresh handler of their own; the stage on screen is
    // this window's canvas.
    StageCanvas *canvas = game->main()->canvas();
    game->layers().main.setRefreshHandler([canvas] { canvas->update(); });
    canvas->update();
    StageState &stage = stageState();
    stage.view_On = g_day->viewOn;
    stage.view_Type = g_day->viewType;
    ProgressRecord &record = progress();
    record.t_Love = g_day->score;
    record.ev_Flag = g_day->flags;
    record.day_Cnt = g_day->day;
}

void dropAccessibilityUpdate(QAccessibleEvent *) {}

// The bookmark of the day being played, at the wait in progress.
QString keepBookmark()
{
    const PlayPosition at = currentPosition();
    if (!g_day || !isRunning() || replaying() || at.waits <= 0)
        return QStringLiteral("no day is being played");
    Bookmark b;
    b.day = g_day->day;
    b.road = g_day->road;
    b.waits = at.waits;
    b.answers = at.answers;
    b.score = g_day->score;
    b.flags = g_day->flags;
    b.viewOn = g_day->viewOn;
    b.viewType = g_day->viewType;
    b.eventHash = eventHash(g_day->day);
    b.store = storeStamp();
    return saveBookmark(b);
}

void onBookmarkAsked()
{
    if (!dayInProgress() || !isRunning())
        return;
    const QString why = keepBookmark();
    tell(why.isEmpty()
             ? QStringLiteral("しおりをはさみました")
             : QStringLiteral("しおりをはさめませんでした（%1 に書けません）").arg(bookmarkFile()));
}

void goBackTo(int wait)
{
    if (!dayInProgress() || !isRunning() || replaying())
        return;
    if (wait <= 0) {
        tell(QStringLiteral("これより前のメッセージはありません"));
        return;
    }
    if (wait >= runState().played.waits) {
        // The message being read: nothing to go back over; back to reading it.
        if (MessageLog *log = Form1::instance()->comforts()->log())
            log->close();
        return;
    }
    g_day->backTo = positionAtWait(wait);
    stopRun();
}

} // namespace

bool dayInProgress()
{
    return g_day.has_value();
}

RunResult playDay(qint16 day, DayRoad road, const Bookmark *from)
{
    ProgressRecord &record = progress();
    StageState &stage = stageState();
    if (from) {
        stage.view_On = from->viewOn;
        stage.view_Type = from->viewType;
    }
    g_day = DayInProgress{day,
                          road,
                          record.t_Love,
                          record.ev_Flag,
                          stage.view_On,
                          stage.view_Type,
                          Form1::instance()->layers().kept(),
                          std::nullopt};
    DayStops::instance().setOffered(true);

    std::optional<PlayPosition> to;
    if (from)
        to = PlayPosition{from->waits, from->answers};
    QString word = QStringLiteral("しおりから続けます");
    for (;;) {
        bool missed = false;
        QAccessible::UpdateHandler held = nullptr;
        if (to) {
            // The messages on the way are not read out: only the place arrived at.
            held = QAccessible::installUpdateHandler(dropAccessibilityUpdate);
            replayNextRunTo({*to, [&](bool reached) {
                                 QAccessible::installUpdateHandler(std::exchange(held, nullptr));
                                 if (reached)
                                     tell(word);
                                 else
                                     missed = true;
                             }});
        }
        const RunResult result = RunEvent(day);
        // A run that never started (the program quitting) leaves the replay
        // unused; it must not reach the next run.
        replayNextRunTo({});
        if (held)
            QAccessible::installUpdateHandler(held);
        if (result != RunResult::Stopped || quitRequested()) {
            g_day.reset();
            DayStops::instance().setOffered(false);
            if (result == RunResult::Completed) {
                // Played through: its bookmark is used up.
                const StoredBookmark kept = loadBookmark();
                if (kept.bookmark && kept.bookmark->day == day) {
                    dropBookmark();
                    unmarkDaySelect();
                }
            }
            return result == RunResult::Stopped ? RunResult::Aborted : result;
        }
        // Stopped: the player goes back, or a replay could not come to its
        // place; either way the day starts again from its start.
        to = std::exchange(g_day->backTo, std::nullopt);
        word = QStringLiteral("もどりました");
        startDayAgain();
        if (missed) {
            to.reset();
            tell(QStringLiteral("しおりのところまで行けないので、この日のはじめからです"));
        }
    }
}

bool keepBookmarkOnQuit()
{
    if (!dayInProgress())
        return false;
    return keepBookmark().isEmpty();
}

qint16 checkBookmark(int days, QWidget *parent)
{
    unmarkDaySelect();
    const StoredBookmark kept = loadBookmark();
    const QString file = bookmarkFile();
    switch (kept.state) {
    case BookmarkFile::None:
        return 0;
    case BookmarkFile::Kept:
        break;
    case BookmarkFile::Damaged: {
        const QString why = setDamagedBookmarkAside();
        say(parent, why.isEmpty()
                        ? QStringLiteral("しおりのファイルがこわれていて読めません。\n"
                                         "しおりは外し、ファイルは %1.damaged に残しました。")
                              .arg(file)
                        : QStringLiteral("しおりのファイル %1 がこわれていて読めません。\n"
                                         "しおりは使いません。")
                              .arg(file));
        return 0;
    }
    case BookmarkFile::TooLarge:
        say(parent, QStringLiteral("しおりのファイル %1 が大きすぎて、しおりではありません。\n"
                                   "しおりは使いません（ファイルはそのままです）。")
                        .arg(file));
        return 0;
    case BookmarkFile::NotAFile:
        say(parent, QStringLiteral("しおりの場所 %1 にあるのはふつうのファイルではありません。\n"
                                   "しおりは使いません（そのままにしてあります）。")
                        .arg(file));
        return 0;
    case BookmarkFile::Unreadable:
        say(parent, QStringLiteral("しおりのファイル %1 が読めません。\n"
                                   "しおりは使いません（ファイルはそのままです）。")
                        .arg(file));
        return 0;
    }
    if (const std::optional<QString> why = misfit(*kept.bookmark, days)) {
        dropWithWord(parent, *why);
        return 0;
    }
    g_offered = kept.bookmark;
    if (Form2::exists())
        Form2::instance()->markBookmark(g_offered->day);
    return g_offered->day;
}

DayStart askDayStart(qint16 day, QWidget *parent, std::optional<Bookmark> &bookmark)
{
    bookmark.reset();
    if (!g_offered || g_offered->day != day)
        return DayStart::FromStart;
    // Day select may have stayed up while another day was played through.
    if (const std::optional<QString> why = misfit(*g_offered, 7)) {
        dropWithWord(parent, *why);
        return DayStart::FromStart;
    }
    static const char16_t *const days[7] = {u"一日目", u"二日目", u"三日目", u"四日目",
                                            u"五日目", u"六日目", u"七日目"};
    QMessageBox box(QMessageBox::Question, QStringLiteral("ルフナリ"),
                    QStringLiteral("%1にはしおりがはさんであります。\n"
                                   "しおりのところから続けますか？")
                        .arg(QString::fromUtf16(days[day - 1])),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("bookmarkQuestion"));
    QPushButton *fromBookmark =
        box.addButton(QStringLiteral("しおりから"), QMessageBox::AcceptRole);
    fromBookmark->setObjectName(QStringLiteral("fromBookmark"));
    QPushButton *fromStart = box.addButton(QStringLiteral("はじめから"), QMessageBox::ActionRole);
    fromStart->setObjectName(QStringLiteral("fromStart"));
    QPushButton *neither = box.addButton(QStringLiteral("やめる"), QMessageBox::RejectRole);
    neither->setObjectName(QStringLiteral("neither"));
    box.setDefaultButton(fromBookmark);
    box.setEscapeButton(neither);
    box.exec();
    if (box.clickedButton() == fromBookmark) {
        bookmark = g_offered;
        return DayStart::FromBookmark;
    }
    if (box.clickedButton() == fromStart)
        return DayStart::FromStart;
    return DayStart::Neither;
}

void installDayStops()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    DayStops &stops = DayStops::instance();
    QObject::connect(&stops, &DayStops::bookmarkAsked, &stops, &onBookmarkAsked);
    QObject::connect(&stops, &DayStops::backAsked, &stops,
                     [] { goBackTo(dayInProgress() ? previousMessageWait() : 0); });
    QObject::connect(&stops, &DayStops::messagePicked, &stops, &goBackTo);
}
