// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/next_day_dialog.h"

#include "screens/hot_spot.h"
#include "window/window_scale.h"

#include <QLabel>

Form3::Form3() : ScreenWindow(QSize(221, 301))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("ルフナリ - 次の日"));

    m_picture = addPicture(QStringLiteral("nextday"), QRect(0, 0, 220, 300));
    m_picture->setObjectName(QStringLiteral("picture"));
    m_label1 = new HotSpot(client(), QRect(72, 112, 89, 25), HotSpot::DuringRun::Refused,
                           QStringLiteral("つぎの日へ"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2 = new HotSpot(client(), QRect(72, 168, 105, 25), HotSpot::DuringRun::Refused,
                           QStringLiteral("表紙へもどる"));
    m_label2->setObjectName(QStringLiteral("Label2"));
    connect(m_label1, &HotSpot::clicked, this, &Form3::nextDayClicked);
    connect(m_label2, &HotSpot::clicked, this, &Form3::backToTitleClicked);
    WindowScale::follow(this);
}
