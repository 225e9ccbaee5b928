// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/message_log.h"

#include "ui/game_font.h"
#include "window/window_scale.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWheelEvent>

LoggedMessage LoggedMessage::fromMessage(const QString &message)
{
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The story writes speech as "ハヤト：「…」"; a colon further in is part of
    // the text, not a name.
    const qsizetype colon = text.indexOf(u'：');
    if (colon > 0 && colon <= 8 && !text.left(colon).contains(u'\n') &&
        !text.left(colon).contains(u'「'))
        return {text.left(colon), text.mid(colon + 1)};
    return {QString(), text};
}

MessageLog::MessageLog(const QList<LoggedMessage> &messages, QWidget *gameWindow)
    : QWidget(gameWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("messageLog"));
    setWindowTitle(QStringLiteral("メッセージの記録"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Nothing the player does reaches the game window while the log is up.
    setWindowModality(Qt::WindowModal);

    m_list = new QTextBrowser(this);
    m_list->setObjectName(QStringLiteral("messageLogList"));
    m_list->setAccessibleName(windowTitle());
    const qreal scale = WindowScale::of(gameWindow);
    m_list->setFont(UiResources::gameFont(12 * scale));
    m_list->setOpenLinks(false);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    m_list->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);

    // Written as plain text, not markup: the story's full-width spaces and
    // leaders stay exactly as the message showed them.
    QTextCursor cursor(m_list->document());
    QTextCharFormat speakerFormat;
    speakerFormat.setForeground(QColor(33, 94, 218));
    QTextCharFormat textFormat;
    textFormat.setForeground(Qt::black);
    QTextBlockFormat messageFormat;
    messageFormat.setBottomMargin(10 * scale);
    bool first = true;
    for (const LoggedMessage &m : messages) {
        if (!first)
            cursor.insertBlock(messageFormat);
        cursor.setBlockFormat(messageFormat);
        first = false;
        if (!m.speaker.isEmpty()) {
            cursor.insertText(m.speaker, speakerFormat);
            cursor.insertText(QString(QChar::LineSeparator), textFormat);
        }
        QString text = m.text;
        text.replace(u'\n', QChar::LineSeparator);
        cursor.insertText(text, textFormat);
    }
    if (messages.isEmpty()) {
        QTextCharFormat none;
        none.setForeground(QColor(128, 128, 128));
        cursor.insertText(QStringLiteral("（まだメッセージはありません）"), none);
    }
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);

    // Over the game window, the size of it.
    const QRect area = gameWindow ? gameWindow->geometry() : QRect(0, 0, 604, 449);
    setGeometry(area);
}

void MessageLog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The newest message in sight, once the list has its size.
    layout()->activate();
    m_list->moveCursor(QTextCursor::End);
    m_list->verticalScrollBar()->setValue(m_list->verticalScrollBar()->maximum());
}

bool MessageLog::atEnd() const
{
    const QScrollBar *bar = m_list->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

bool MessageLog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Down, with the newest message already in sight: back to the game.
        if (wheel->angleDelta().y() < 0 && atEnd()) {
            close();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched == m_list) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_PageDown && atEnd())) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MessageLog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MessageLog::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}
