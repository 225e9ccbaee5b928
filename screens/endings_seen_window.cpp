// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/endings_seen_window.h"

#include "progress/endings_seen.h"
#include "window/window_scale.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

using namespace Module1;

EndingsSeenWindow::EndingsSeenWindow(QWidget *titleScreen)
    : QDialog(titleScreen, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("endingsSeen"));
    setWindowTitle(QStringLiteral("思い出"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setFixedSize(300, 240);

    const EndingsRead read = loadEndingsSeen();

    auto *heading = new QLabel(QStringLiteral("見たエンディング"), this);
    heading->setObjectName(QStringLiteral("endingsSeenHeading"));
    heading->setGeometry(12, 8, 276, 20);

    m_problem = new QLabel(read.problem, this);
    m_problem->setObjectName(QStringLiteral("endingsSeenProblem"));
    m_problem->setWordWrap(true);
    m_problem->setGeometry(12, 28, 276, 36);
    m_problem->setVisible(!read.problem.isEmpty());
    QPalette red = m_problem->palette();
    red.setColor(QPalette::WindowText, QColor(160, 0, 0));
    m_problem->setPalette(red);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("endingsSeenList"));
    m_list->setGeometry(12, read.problem.isEmpty() ? 32 : 68, 276,
                        read.problem.isEmpty() ? 164 : 128);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    for (qsizetype i = 0; i < read.endings.size(); ++i) {
        const EndingSeen &e = read.endings.at(i);
        m_list->addItem(
            QStringLiteral("%1. %2　%3")
                .arg(i + 1)
                .arg(endingTitle(e.rank),
                     japanese.toString(e.when.toLocalTime(), QStringLiteral("yyyy年M月d日 H:mm"))));
    }
    if (read.endings.isEmpty())
        m_list->addItem(QStringLiteral("（まだエンディングを見ていません）"));
    // What a screen reader says first: the window's name, then the list's.
    m_list->setAccessibleName(
        read.endings.isEmpty() ? QStringLiteral("見たエンディングはありません")
                               : QStringLiteral("見たエンディング %1 件").arg(read.endings.size()));
    m_list->setCurrentRow(0);

    m_close = new QPushButton(QStringLiteral("閉じる"), this);
    m_close->setObjectName(QStringLiteral("endingsSeenClose"));
    m_close->setGeometry(208, 204, 80, 26);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    WindowScale::follow(this);
    if (titleScreen) {
        const QRect over = titleScreen->geometry();
        move(over.center() - rect().center());
    }
}

void EndingsSeenWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_list->setFocus(Qt::OtherFocusReason);
}

void EndingsSeenWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
