#include "screens/ending_window.h"

#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "screens/day_select.h"
#include "screens/hot_spot.h"
#include "screens/title_screen.h"
#include "window/form1.h"

#include <QLabel>
#include <QPointer>

using namespace Module1;

namespace {
QPointer<Form4> g_form;
}

void Module1::PlayEnding(EndingRule rule)
{
    const qint16 rank = endingRank(t_Love, rule);
    game_Rank = rank;
    // The ending's event number rides in day_Cnt; the store keeps 8.
    day_Cnt = endingEvent(rank);
    showGameWindow();
    if (!runCompleted(RunEvent(day_Cnt)))
        return;
    Form1::unload();
    saveProgressValue(QStringLiteral("t_Love"), t_Love);
    saveProgressValue(QStringLiteral("game_Rank"), rank);
    Form4::instance()->pic_end(rank == 3 ? 0 : rank == 2 ? 1 : 2)->show();
    if (rule == EndingRule::Replay)
        Form2::hideWindow();
    Form4::showWindow();
}

Form4 *Form4::instance()
{
    if (!g_form)
        g_form = new Form4;
    return g_form;
}

bool Form4::exists()
{
    return !g_form.isNull();
}

void Form4::showWindow()
{
    instance()->showOnTop();
}

void Form4::unload()
{
    if (!g_form)
        return;
    Form4 *form = g_form;
    g_form = nullptr;
    form->hide();
    form->deleteLater();
}

Form4::Form4() : ScreenWindow(QSize(221, 301))
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("ルフナリ - エンディング"));

    const char *cards[3] = {"ending_excellent", "ending_good", "ending_fail"};
    for (int i = 0; i < 3; ++i) {
        m_picEnd[i] = addPicture(QString::fromLatin1(cards[i]), QRect(0, 0, 220, 300));
        m_picEnd[i]->setObjectName(QStringLiteral("pic_end(%1)").arg(i));
        m_picEnd[i]->hide();
    }
    m_label2 = new HotSpot(client(), QRect(112, 260, 97, 25), HotSpot::DuringRun::Refused);
    m_label2->setObjectName(QStringLiteral("Label2"));
    connect(m_label2, &HotSpot::clicked, this, &Form4::onBackToTitle);
}

void Form4::onBackToTitle()
{
    unload();
    Form0::SetTitlePicture();
    Form0::showWindow();
}
