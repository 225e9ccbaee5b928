// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/player_comforts.h"

#include "engine/runner.h"
#include "ui/game_font.h"
#include "ui/ui_resources.h"
#include "window/comfort_settings.h"
#include "window/stage_view.h"
#include "window/window_scale.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QWheelEvent>

#include <algorithm>

PlayerComforts::PlayerComforts(const ComfortControls &controls, QObject *parent)
    : QObject(parent), m_controls(controls)
{
    m_step.setSingleShot(true);
    m_step.setTimerType(Qt::PreciseTimer);
    connect(&m_step, &QTimer::timeout, this, &PlayerComforts::step);
    connect(&ComfortSettings::instance(), &ComfortSettings::modesChanged, this, [this] {
        updateIndicator();
        schedule();
        shortenWait();
    });

    // The answer the keyboard marks: a frame in the prompt's colour around it,
    // made only when a key first marks one.
    m_mark = new QFrame(m_controls.window);
    m_mark->setObjectName(QStringLiteral("answerMark"));
    m_mark->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_mark->setLineWidth(2);
    QPalette markPalette = m_mark->palette();
    markPalette.setColor(QPalette::WindowText, QColor(33, 94, 218));
    m_mark->setPalette(markPalette);
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mark->hide();

    // "スキップ" or "オート" in the stage's upper right corner while either runs.
    m_indicator = new QLabel(m_controls.stage);
    m_indicator->setObjectName(QStringLiteral("comfortIndicator"));
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->setAutoFillBackground(true);
    QPalette indicatorPalette = m_indicator->palette();
    indicatorPalette.setColor(QPalette::Window, QColor(0, 0, 0, 160));
    indicatorPalette.setColor(QPalette::WindowText, Qt::white);
    m_indicator->setPalette(indicatorPalette);
    m_indicator->setMargin(3);
    // In the game window's own face, at the prompt's size: the default font
    // would load a second face, megabytes of it, for these few characters.
    m_indicator->setFont(UiResources::gameFont(9.75));
    m_indicator->hide();
    updateIndicator();
    UiResources::onDensityChange(m_indicator, [this] { updateIndicator(); });
}

int PlayerComforts::autoDelay(int characters, Module1::AutoSpeed speed)
{
    const int normal = 1500 + 60 * std::clamp(characters, 0, 200);
    switch (speed) {
    case Module1::AutoSpeed::Slow:
        return normal * 8 / 5;
    case Module1::AutoSpeed::Fast:
        return normal / 2;
    case Module1::AutoSpeed::Normal:
        break;
    }
    return normal;
}

namespace {

// The keyboard as it is now, not as the last key event to reach the game
// window left it: between two events the next-day dialog has the keys.
bool ctrlHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

} // namespace

bool PlayerComforts::skipping() const
{
    // Ctrl held over from the event before skips only while it is still down:
    // its release may have gone to another window.
    const bool ctrl = m_ctrl && (!m_ctrlCarried || ctrlHeld());
    return ctrl || ComfortSettings::instance().skipMode();
}

void PlayerComforts::shortenWait()
{
    // A pause or title card already counting down goes by as one that starts now.
    QTimer *timer = m_controls.waitTimer;
    if (!m_log && skipping() && timer->isActive() && timer->remainingTime() > SkipStepMs)
        timer->start(SkipStepMs);
}

bool PlayerComforts::answersUp() const
{
    return !m_controls.answers[0]->isHidden() && !m_controls.answers[1]->isHidden();
}

void PlayerComforts::messageShown(const QString &text)
{
    m_current = text;
    m_messages.append(LoggedMessage::fromMessage(text));
    // The message statement shows its text, then begins its wait: the next one.
    m_messageWaits.append(Module1::runState().played.waits + 1);
    // Read in an earlier play, or earlier in this one; it is read from now on.
    const QString file = Module1::runState().fileName;
    ComfortSettings &settings = ComfortSettings::instance();
    m_currentRead = settings.readMessages().isRead(file, text);
    settings.markRead(file, text);
}

void PlayerComforts::messageWaits(bool waiting)
{
    m_waiting = waiting;
    if (waiting)
        schedule();
    else
        m_step.stop();
}

void PlayerComforts::answersShown(bool shown)
{
    if (shown) {
        // A choice always waits for the player, and ends a skip by toggle.
        ComfortSettings::instance().setSkipMode(false);
        return;
    }
    m_marked = -1;
    m_mark->hide();
}

int PlayerComforts::timerInterval(int interval) const
{
    return skipping() ? std::min(interval, SkipStepMs) : interval;
}

void PlayerComforts::eventEnded()
{
    m_step.stop();
    m_waiting = false;
    // Ctrl held through the end of a day skips on into the next one, its title
    // card first.
    m_ctrl = m_ctrl && ctrlHeld();
    m_ctrlCarried = m_ctrl;
    m_messages.clear();
    m_messageWaits.clear();
    ComfortSettings::instance().setSkipMode(false);
    if (m_log)
        m_log->close();
    updateIndicator();
}

void PlayerComforts::schedule()
{
    m_step.stop();
    if (!m_waiting || m_log)
        return;
    if (skipping()) {
        if (m_currentRead) {
            m_step.start(SkipStepMs);
            return;
        }
        // An unread message ends the skip.
        ComfortSettings::instance().setSkipMode(false);
    }
    if (ComfortSettings::instance().autoMode())
        m_step.start(
            autoDelay(int(m_current.size()), ComfortSettings::instance().preferences().autoSpeed));
}

void PlayerComforts::step()
{
    // Exactly what a click on the stage does.
    if (m_waiting && !m_log)
        emit stageClickWanted();
}

void PlayerComforts::updateIndicator()
{
    QString text;
    if (skipping())
        text = QStringLiteral("スキップ ▶▶");
    else if (ComfortSettings::instance().autoMode())
        text = QStringLiteral("オート ▶");
    m_indicator->setText(text);
    m_indicator->setAccessibleName(text);
    // Sized only with a text: an empty one measured in the default font would
    // load a face of it the game window never shows.
    if (!text.isEmpty())
        m_indicator->adjustSize();
    // Measured at the window's scale, placed in stage pixels.
    const QSize onStage =
        (QSizeF(m_indicator->size()) / WindowScale::of(m_controls.window)).toSize();
    m_controls.stage->placeOverlay(m_indicator,
                                   QRect(QPoint(600 - onStage.width() - 6, 6), onStage),
                                   Qt::AlignTop | Qt::AlignRight);
    m_indicator->setVisible(!text.isEmpty());
    m_indicator->raise();
}

void PlayerComforts::markAnswer(int index)
{
    m_marked = index;
    QPushButton *button = m_controls.answers[index];
    const int around = qRound(2 * WindowScale::of(m_controls.window));
    m_mark->setGeometry(button->geometry().adjusted(-around, -around, around, around));
    m_mark->show();
    m_mark->raise();
    // The reader hears the answer the keys now stand on.
    m_controls.stage->setAccessibleName(button->text());
}

bool PlayerComforts::keyPressed(QKeyEvent *event)
{
    ComfortSettings &settings = ComfortSettings::instance();
    const int key = event->key();
    if (key == Qt::Key_Control) {
        m_ctrlCarried = false;
        if (!m_ctrl) {
            m_ctrl = true;
            updateIndicator();
            schedule();
            shortenWait();
        }
        return false;
    }
    if (answersUp()) {
        switch (key) {
        case Qt::Key_1:
        case Qt::Key_2:
            emit answerWanted(key == Qt::Key_1 ? 0 : 1);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            markAnswer(m_marked < 0 ? (key == Qt::Key_Down ? 0 : 1) : 1 - m_marked);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return takes the marked answer; with none marked it does nothing,
            // as everywhere else in the window.
            if (m_marked >= 0)
                emit answerWanted(m_marked);
            return true;
        default:
            break;
        }
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key) {
    case Qt::Key_PageUp:
        openLog();
        return true;
    case Qt::Key_A:
        settings.setAutoMode(!settings.autoMode());
        return true;
    case Qt::Key_S:
        settings.setSkipMode(!settings.skipMode());
        return true;
    case Qt::Key_M:
        settings.setMuted(!settings.preferences().muted);
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        settings.setVolume(settings.preferences().volume + 10);
        return true;
    case Qt::Key_Minus:
        settings.setVolume(settings.preferences().volume - 10);
        return true;
    default:
        return false;
    }
}

bool PlayerComforts::keyReleased(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Control || event->isAutoRepeat() || !m_ctrl)
        return false;
    m_ctrl = false;
    m_ctrlCarried = false;
    updateIndicator();
    schedule();
    return false;
}

bool PlayerComforts::wheelTurned(QWheelEvent *event)
{
    if (event->angleDelta().y() <= 0)
        return false;
    openLog();
    return true;
}

void PlayerComforts::openLog()
{
    if (m_log) {
        m_log->raise();
        return;
    }
    m_step.stop();
    // The event waits while the log is up: a pause or title card holds its time.
    QTimer *timer = m_controls.waitTimer;
    m_timerLeft = timer->isActive() ? std::max(0, timer->remainingTime()) : -1;
    timer->stop();
    m_log = new MessageLog(m_messages, m_controls.window);
    connect(m_log, &MessageLog::closed, this, &PlayerComforts::logClosed);
    connect(m_log, &MessageLog::messagePicked, this, [this](int index) {
        if (index >= 0 && index < m_messageWaits.size())
            emit messagePicked(m_messageWaits.at(index));
    });
    m_log->show();
    m_log->raise();
    m_log->activateWindow();
    m_log->list()->setFocus();
}

void PlayerComforts::logClosed()
{
    m_log = nullptr;
    if (m_timerLeft >= 0)
        m_controls.waitTimer->start(m_timerLeft);
    m_timerLeft = -1;
    m_controls.window->activateWindow();
    schedule();
}
