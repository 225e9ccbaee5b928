#include "screens/next_day_dialog.h"

#include "progress/game_rules.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/title_screen.h"
#include "window/form1.h"

#include <QLabel>
#include <QPointer>

using namespace Module1;

namespace {
QPointer<Form3> g_form;
}

Form3 *Form3::instance()
{
    if (!g_form)
        g_form = new Form3;
    return g_form;
}

bool Form3::exists()
{
    return !g_form.isNull();
}

void Form3::showWindow()
{
    instance()->showOnTop();
}

void Form3::unload()
{
    if (!g_form)
        return;
    Form3 *form = g_form;
    g_form = nullptr;
    form->hide();
    // Later: the dialog unloads itself from its own next-day option.
    form->deleteLater();
}

Form3::Form3() : ScreenWindow(QSize(221, 301))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("ルフナリ - 次の日"));

    m_picture = addPicture(QStringLiteral("nextday"), QRect(0, 0, 220, 300));
    m_picture->setObjectName(QStringLiteral("picture"));
    m_label1 = new HotSpot(client(), QRect(72, 112, 89, 25), HotSpot::DuringRun::Refused);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2 = new HotSpot(client(), QRect(72, 168, 105, 25), HotSpot::DuringRun::Refused);
    m_label2->setObjectName(QStringLiteral("Label2"));
    connect(m_label1, &HotSpot::clicked, this, &Form3::onNextDay);
    connect(m_label2, &HotSpot::clicked, this, &Form3::onBackToTitle);
}

void Form3::onNextDay()
{
    applyDaySevenFlagRule(day_Cnt);
    unload();
    showGameWindow();
    if (!runCompleted(RunEvent(day_Cnt)))
        return;
    Form1::hideWindow();
    EndDay();
    if (day_Cnt != 8) {
        showWindow();
        return;
    }
    PlayEnding(EndingRule::Normal);
}

void Form3::onBackToTitle()
{
    Form1::unload();
    unload();
    Form0::SetTitlePicture();
    Form0::showWindow();
}
