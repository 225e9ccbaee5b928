// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "support/autoplayer.h"

#include "engine/runner.h"
#include "window/form1.h"
#include "window/stage_view.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Module1::WaitKind;

// Plays the part of the person at the real game window. At each wait the runner calls the observer
// set here, which notes what the window shows and queues answer; that then sends a click, a key
// press or a timer tick through the form's own handlers. The form must exist by the first wait.
AutoPlayer::AutoPlayer(QList<int> answers) : m_answers(std::move(answers))
{
    Module1::setWaitObserver([this](WaitKind kind) {
        Form1 *form = Form1::instance();
        switch (kind) {
        case WaitKind::Message: {
            messages << form->lbl_Msg()->text();
            int left = -1;
            for (int i = 0; i < 2; ++i) {
                if (form->huki(i)->isVisible())
                    left = form->huki(i)->x();
            }
            markerLefts << left;
            break;
        }
        case WaitKind::Choice:
            choices << QStringList{form->btn_Talk(0)->text(), form->btn_Talk(1)->text()};
            break;
        case WaitKind::Pause:
            pauses << form->timerInterval();
            break;
        case WaitKind::TitleCard:
            titles << form->lbl_Title()->text();
            break;
        }
        // Answer from the event loop, as a person would, once the wait is running.
        QTimer::singleShot(0, form, [this, kind] { answer(int(kind)); });
    });
}

AutoPlayer::~AutoPlayer()
{
    // The observer holds this object's address, so it must be gone before the object is.
    Module1::setWaitObserver({});
}

// Replaces whatever answers are still unused; the place in the Rotate cycle is kept.
void AutoPlayer::setAnswers(QList<int> answers)
{
    m_answers = std::move(answers);
}

void AutoPlayer::answer(int kind)
{
    if (m_interceptor && !m_interceptor())
        return;
    Form1 *form = Form1::instance();
    switch (WaitKind(kind)) {
    case WaitKind::Message: {
        NextBy how = m_nextBy;
        // Relies on the order of NextBy: counts 0, 1, 2 give stage, prompt and space, and 3 starts
        // again at the stage.
        if (how == NextBy::Rotate)
            how = NextBy(m_rotate++ % 3);
        switch (how) {
        case NextBy::StageClick:
            QTest::mouseClick(form->main()->canvas(), Qt::LeftButton, {}, QPoint(300, 100));
            break;
        case NextBy::PromptClick:
            QTest::mouseClick(form->lbl_Next(), Qt::LeftButton);
            break;
        default:
            QTest::keyClick(form, Qt::Key_Space);
            break;
        }
        break;
    }
    case WaitKind::Choice: {
        // Each choice uses up one answer, so {1} presses button 1 once and button 0 from then on.
        const int index = m_answers.isEmpty() ? 0 : m_answers.takeFirst();
        QTest::mouseClick(form->btn_Talk(index), Qt::LeftButton);
        break;
    }
    case WaitKind::Pause:
    case WaitKind::TitleCard:
        // Calling the handler directly ends the wait without letting the noted interval pass.
        form->onTimerTick();
        break;
    }
}
