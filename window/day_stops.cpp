// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/day_stops.h"

#include "window/form1.h"
#include "window/stage_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

DayStops &DayStops::instance()
{
    static DayStops *stops = new DayStops;
    return *stops;
}

DayStops::DayStops()
{
    // On the application, like the window's other keys: a focused answer
    // button would take the key before the window saw it.
    qApp->installEventFilter(this);
}

bool DayStops::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_offered || !watched->isWidgetType() ||
        !Form1::exists())
        return false;
    if (static_cast<QWidget *>(watched)->window() != Form1::instance())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == BookmarkKey) {
        if (!key->isAutoRepeat())
            emit bookmarkAsked();
        return true;
    }
    if (key->key() == BackKey) {
        emit backAsked();
        return true;
    }
    return false;
}

void DayStops::addMenuEntries(QMenu *menu)
{
    if (!m_offered)
        return;
    QAction *bookmark =
        menu->addAction(QStringLiteral("しおりをはさむ"), this, [this] { emit bookmarkAsked(); });
    bookmark->setObjectName(QStringLiteral("actionBookmark"));
    bookmark->setShortcut(QKeySequence(BookmarkKey));
    QAction *back = menu->addAction(QStringLiteral("ひとつ前のメッセージへもどる"), this,
                                    [this] { emit backAsked(); });
    back->setObjectName(QStringLiteral("actionBack"));
    back->setShortcut(QKeySequence(BackKey));
}

void DayStops::tell(Form1 *game, const QString &word)
{
    StageCanvas *stage = game->main()->canvas();
    if (!m_word || m_word->parentWidget() != stage) {
        delete m_word;
        m_word = new QLabel(stage);
        m_word->setObjectName(QStringLiteral("dayStopsWord"));
        m_word->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_word->setAutoFillBackground(true);
        QPalette palette = m_word->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 0, 160));
        palette.setColor(QPalette::WindowText, Qt::white);
        m_word->setPalette(palette);
        m_word->setMargin(3);
        // A word with the file's path may be longer than the stage is wide.
        m_word->setWordWrap(true);
        auto *timer = new QTimer(m_word);
        timer->setObjectName(QStringLiteral("dayStopsWordTimer"));
        timer->setSingleShot(true);
        timer->setInterval(2000);
        connect(timer, &QTimer::timeout, m_word, &QWidget::hide);
    }
    m_word->setText(word);
    m_word->setAccessibleName(word);
    const int width =
        std::min(588, m_word->fontMetrics().horizontalAdvance(word) + 2 * m_word->margin() + 4);
    m_word->resize(width, m_word->heightForWidth(width));
    stage->placeOverlay(m_word, QRect(QPoint(6, 6), m_word->size()), Qt::AlignTop | Qt::AlignLeft);
    m_word->show();
    m_word->raise();
    m_word->findChild<QTimer *>(QStringLiteral("dayStopsWordTimer"))->start();

    // The reader speaks the stage's name: the word, then what the window
    // shows at this place, so the player knows where they stand.
    QString shown = game->lbl_Msg()->text();
    if (shown.isEmpty() && !game->btn_Talk(0)->isHidden() && !game->btn_Talk(1)->isHidden())
        shown = QStringLiteral("%1 / %2").arg(game->btn_Talk(0)->text(), game->btn_Talk(1)->text());
    if (shown.isEmpty() && !game->lbl_Title()->isHidden())
        shown = game->lbl_Title()->text();
    stage->setAccessibleName(shown.isEmpty() ? word : word + QStringLiteral("。") + shown);
}

QLabel *DayStops::wordLabel() const
{
    return m_word;
}
