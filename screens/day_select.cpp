// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/day_select.h"

#include "screens/hot_spot.h"
#include "ui/ui_resources.h"
#include "window/window_scale.h"

#include <QLabel>

namespace {
// Day images by day: position on the spread and size.
constexpr QRect kDayImages[7] = {
    {25, 60, 80, 30},  {25, 105, 80, 35},  {25, 155, 80, 35},  {25, 205, 90, 35},
    {246, 60, 60, 35}, {246, 110, 75, 30}, {246, 160, 80, 30},
};
} // namespace

// Shows the spots at indexes 0 to days - 1, so 3 shows m_menu[0] to m_menu[2] and 0 shows none. A
// count above 7 would index past the array; enterDaySelect caps day_Cnt, which stands at 8 after
// day 7, before it calls this.
void Form2::offerDays(int days)
{
    for (int day = 1; day <= days; ++day)
        m_menu[size_t(day - 1)]->show();
}

void Form2::markBookmark(int day)
{
    for (size_t k = 0; k < m_menu.size(); ++k)
        m_menu[k]->setAccessibleName(int(k) + 1 == day ? m_names[k] + QStringLiteral("（しおり）")
                                                       : m_names[k]);
    m_bookmarkDay = day >= 1 && day <= 7 ? day : 0;
    if (!m_bookmarkDay) {
        if (m_ribbon)
            m_ribbon->hide();
        return;
    }
    if (!m_ribbon) {
        m_ribbon = new QLabel(QStringLiteral("しおり"), client());
        m_ribbon->setObjectName(QStringLiteral("bookmarkRibbon"));
        m_ribbon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_ribbon->setAlignment(Qt::AlignCenter);
        m_ribbon->setAutoFillBackground(true);
        QPalette palette = m_ribbon->palette();
        palette.setColor(QPalette::Window, QColor(176, 32, 48));
        palette.setColor(QPalette::WindowText, Qt::white);
        m_ribbon->setPalette(palette);
        // Made after the window's design was noted, and moved from day to
        // day: placed here at the window's scale, and again whenever the
        // player picks another size. Its font is the window's, scaled.
        WindowScale::markPlaced(m_ribbon);
        UiResources::onDensityChange(m_ribbon, [this] { placeRibbon(); });
    }
    placeRibbon();
    m_ribbon->show();
    m_ribbon->raise();
}

void Form2::placeRibbon()
{
    if (!m_ribbon || !m_bookmarkDay)
        return;
    // A ribbon to the right of the day's image, as a bookmark shows past the page.
    const QRect image = kDayImages[m_bookmarkDay - 1];
    const QRect design(image.right() + 4, image.top() + (image.height() - 18) / 2, 40, 18);
    m_ribbon->setGeometry(WindowScale::scaled(design, WindowScale::of(this)));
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
        static const char16_t *const titles[7] = {u"一日目", u"二日目", u"三日目", u"四日目",
                                                  u"五日目", u"六日目", u"七日目"};
        m_menu[k] = new HotSpot(client(), kDayImages[k], HotSpot::DuringRun::Refused,
                                QString::fromUtf16(titles[k]));
        m_menu[k]->setObjectName(QStringLiteral("menu(%1)").arg(k));
        m_names[size_t(k)] = QString::fromUtf16(titles[k]);
        m_menu[k]->setPicture(QStringLiteral("day%1").arg(k + 1));
        m_menu[k]->hide();
        connect(m_menu[k], &HotSpot::clicked, this, [this, k] { emit dayClicked(qint16(k + 1)); });
    }

    m_label1 = new HotSpot(client(), QRect(264, 240, 105, 25), HotSpot::DuringRun::Refused,
                           QStringLiteral("表紙へもどる"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    connect(m_label1, &HotSpot::clicked, this, &Form2::backToTitleClicked);
    WindowScale::follow(this);
}
