// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/ending_window.h"

#include "screens/hot_spot.h"
#include "window/window_scale.h"

#include <QLabel>

// Maps rank 3 to card 0, 2 to card 1, and 1 or anything else to card 2. It hides no card, so a
// second call with another rank would leave two showing.
void Form4::showCard(qint16 rank)
{
    // Card 0 is the best ending's.
    m_picEnd[size_t(rank == 3 ? 0 : rank == 2 ? 1 : 2)]->show();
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
    m_label2 = new HotSpot(client(), QRect(112, 260, 97, 25), HotSpot::DuringRun::Refused,
                           QStringLiteral("表紙へもどる"));
    m_label2->setObjectName(QStringLiteral("Label2"));
    connect(m_label2, &HotSpot::clicked, this, &Form4::backToTitleClicked);
    WindowScale::follow(this);
}
