#include "screens/day_select.h"

#include "progress/game_rules.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/title_screen.h"
#include "ui/ui_resources.h"
#include "window/form1.h"

#include <QLabel>
#include <QPointer>

#include <algorithm>

using namespace Module1;

namespace {
QPointer<Form2> g_form;

// Day images by day: position on the spread and size.
constexpr QRect kDayImages[7] = {
    {25, 60, 80, 30},  {25, 105, 80, 35},  {25, 155, 80, 35},  {25, 205, 90, 35},
    {246, 60, 60, 35}, {246, 110, 75, 30}, {246, 160, 80, 30},
};
} // namespace

Form2 *Form2::instance()
{
    if (!g_form)
        g_form = new Form2;
    return g_form;
}

bool Form2::exists()
{
    return !g_form.isNull();
}

void Form2::showWindow()
{
    instance()->showOnTop();
}

void Form2::hideWindow()
{
    if (g_form)
        g_form->hide();
}

void Form2::unload()
{
    if (!g_form)
        return;
    Form2 *form = g_form;
    g_form = nullptr;
    form->hide();
    form->deleteLater();
}

void Form2::enter()
{
    LoadProgress();
    Form0::unload();
    const int days = game_Rank != 0 ? 7 : std::min<int>(day_Cnt, 7);
    // Only ever shown here, never hidden: a window kept from earlier in the run
    // still offers the days it offered then.
    for (int day = 1; day <= days; ++day)
        instance()->menu(day - 1)->show();
    showWindow();
}

Form2::Form2() : ScreenWindow(QSize(442, 301))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("ルフナリ - 続きから"));

    m_image1 = addPicture(QStringLiteral("dayselect_left"), QRect(0, 0, 220, 300));
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image2 = addPicture(QStringLiteral("dayselect_right"), QRect(221, 0, 220, 300));
    m_image2->setObjectName(QStringLiteral("Image2"));

    // The gutter between the pages, from 221, 0 down to 221, 304.
    m_line1 = new QWidget(client());
    m_line1->setObjectName(QStringLiteral("Line1"));
    m_line1->setGeometry(221, 0, 1, 305);
    m_line1->setAutoFillBackground(true);
    QPalette palette = m_line1->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_line1->setPalette(palette);

    for (int k = 0; k < 7; ++k) {
        m_menu[k] = new HotSpot(client(), kDayImages[k], HotSpot::DuringRun::Refused);
        m_menu[k]->setObjectName(QStringLiteral("menu(%1)").arg(k));
        m_menu[k]->setPixmap(UiResources::picture(QStringLiteral("day%1").arg(k + 1)));
        m_menu[k]->hide();
        connect(m_menu[k], &HotSpot::clicked, this, [this, k] { onDayClicked(k); });
    }

    m_label1 = new HotSpot(client(), QRect(264, 240, 105, 25), HotSpot::DuringRun::Refused);
    m_label1->setObjectName(QStringLiteral("Label1"));
    connect(m_label1, &HotSpot::clicked, this, &Form2::onBackToTitle);
}

void Form2::onDayClicked(int k)
{
    const qint16 day = qint16(k + 1);
    t_Love = day == 1 ? qint16(0) : t_Love2[day - 1];
    applyDaySevenFlagRule(day);
    showGameWindow();
    day_Cnt = day;
    if (!runCompleted(RunEvent(day)))
        return;
    EndDay();

    // A replay after an ending comes back here.
    if (day_Cnt != 8 && game_Rank != 0) {
        Form1::unload();
        showWindow();
        return;
    }
    Form1::hideWindow();
    // Before any ending the game goes on from this day.
    if (day_Cnt != 8) {
        hideWindow();
        Form3::showWindow();
        return;
    }
    PlayEnding(EndingRule::Replay);
}

void Form2::onBackToTitle()
{
    unload();
    Form0::showWindow();
}
