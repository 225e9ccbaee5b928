// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/title_screen.h"

#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "screens/endings_seen_window.h"
#include "screens/hot_spot.h"
#include "stage/stage_state.h"
#include "window/comfort_settings.h"
#include "window/window_scale.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>

using namespace Module1;

// Runs the title screen: a cover picture chosen by the game rank, with five hot spots over it.
// Four of them pass their clicks on as signals, while the version one opens its box here. Progress
// is loaded before the cover is first chosen, since the choice reads the rank; the static entry
// repeats the choice on instance(). Escape asks first, then goes through the quit hot spot.
void Form0::SetTitlePicture()
{
    instance()->applyTitlePicture();
}

// Major 1, minor 2 and revision 3 read "Ver.1.23", with no dot before the revision.
QString Form0::versionText()
{
    // Major "." minor, then the revision straight after the minor number.
    return QStringLiteral("ルフナリ Ver.%1.%2%3")
        .arg(RUFUNARI_VERSION_MAJOR)
        .arg(RUFUNARI_VERSION_MINOR)
        .arg(RUFUNARI_VERSION_REVISION);
}

Form0::Form0() : ScreenWindow(QSize(221, 301))
{
    setObjectName(QStringLiteral("Form0"));
    setWindowTitle(QStringLiteral("ルフナリ - タイトル"));

    m_picTitle[0] = addPicture(QStringLiteral("title_default"), QRect(0, 0, 220, 300));
    m_picTitle[1] = addPicture(QStringLiteral("title_excellent"), QRect(0, 0, 220, 300));
    m_picTitle[2] = addPicture(QStringLiteral("title_good"), QRect(0, 0, 220, 300));
    m_picTitle[3] = addPicture(QStringLiteral("title_poor"), QRect(0, 0, 220, 300));
    // The default picture once more, out of sight: the one put back for rank 0.
    m_picTitle[4] = addPicture(QStringLiteral("title_default"), QRect(232, 0, 220, 300));
    for (int i = 1; i <= 3; ++i)
        m_picTitle[i]->hide();
    for (int i = 0; i < 5; ++i)
        m_picTitle[i]->setObjectName(QStringLiteral("pic_title(%1)").arg(i));

    using D = HotSpot::DuringRun;
    struct Spot
    {
        QRect geometry;
        D duringRun;
        const char16_t *name; // as the cover writes it
    };
    const Spot spots[5] = {
        {{80, 168, 81, 17}, D::Refused, u"はじめから"},
        {{80, 192, 81, 17}, D::Refused, u"つづきから"},
        {{80, 216, 73, 25}, D::Refused, u"人物紹介"},
        {{80, 248, 49, 25}, D::Works, u"おわり"},
        {{168, 280, 49, 17}, D::Works, u"バージョン情報"}, // behind the maker's stamp
    };
    for (int i = 0; i < 5; ++i) {
        m_label[i] = new HotSpot(client(), spots[i].geometry, spots[i].duringRun,
                                 QString::fromUtf16(spots[i].name));
        m_label[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    }
    connect(m_label[0], &HotSpot::clicked, this, &Form0::newGameClicked);
    connect(m_label[1], &HotSpot::clicked, this, &Form0::continueClicked);
    connect(m_label[2], &HotSpot::clicked, this, &Form0::introductionsClicked);
    connect(m_label[3], &HotSpot::clicked, this, &Form0::quitClicked);
    connect(m_label[4], &HotSpot::clicked, this, &Form0::onVersion);
    WindowScale::follow(this);

    // The load step, whenever the title screen is made.
    stageState().key_Color = qRgb(255, 0, 128);
    LoadProgress();
    applyTitlePicture();
}

// Slot 0 is the cover on view and borrows a name from another slot: rank 3 takes slot 1,
// title_excellent, and rank 1 takes slot 3, title_poor. Any other rank takes slot 4, not slot 0,
// because after setPicture() slot 0 answers with the borrowed name and no longer with the default.
void Form0::applyTitlePicture()
{
    int source = 4;
    switch (progress().game_Rank) {
    case 1:
        source = 3;
        break;
    case 2:
        source = 2;
        break;
    case 3:
        source = 1;
        break;
    default:
        break;
    }
    m_picTitle[0]->setPicture(m_picTitle[source]->pictureName());
}

void Form0::onVersion()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"), versionText(),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("versionBox"));
    box.exec();
}

void Form0::contextMenuEvent(QContextMenuEvent *event)
{
    // The player's settings, and first the endings they have seen.
    QMenu *menu = ComfortSettings::instance().menu(this, {});
    auto *seen = new QAction(QStringLiteral("思い出（見たエンディング）"), menu);
    seen->setObjectName(QStringLiteral("actionEndingsSeen"));
    connect(seen, &QAction::triggered, this, &Form0::openEndingsSeen);
    QAction *first = menu->actions().value(0);
    menu->insertAction(first, seen);
    menu->insertSeparator(first);
    menu->popup(event->globalPos());
}

void Form0::openEndingsSeen()
{
    auto *window = new EndingsSeenWindow(this);
    window->show();
    window->raise();
    window->activateWindow();
}

void Form0::escapePressed()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("ルフナリ"),
                    QStringLiteral("ゲームをおわりますか？"), QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setObjectName(QStringLiteral("quitBox"));
    // With No as the default, pressing Enter straight after Escape keeps the game open.
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() == QMessageBox::Yes)
        m_label[3]->activate();
}
