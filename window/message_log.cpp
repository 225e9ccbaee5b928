// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/message_log.h"

#include "ui/game_font.h"
#include "window/comfort_settings.h"
#include "window/window_scale.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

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
    m_count = int(messages.size());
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
    if (event->type() == QEvent::ContextMenu) {
        // The right button (or the Menu key) opens the game's menu here too,
        // not the text box's own in English.
        openMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Down, with the newest message already in sight: back to the game.
        if (wheel->angleDelta().y() < 0 && atEnd()) {
            close();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == m_list->viewport()) {
        const int index = messageAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index >= 0)
            emit messagePicked(index);
        return true;
    } else if (event->type() == QEvent::KeyPress && watched == m_list) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_PageDown && atEnd())) {
            close();
            return true;
        }
        // The arrow keys stand on one message after another, newest first;
        // Return goes back to it.
        if (m_count > 0 && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            const int from = m_standing < 0 ? m_count : m_standing;
            standOn(std::clamp(from + (key->key() == Qt::Key_Up ? -1 : 1), 0, m_count - 1));
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_standing >= 0) {
            emit messagePicked(m_standing);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MessageLog::openMenu(const QPoint &globalPos)
{
    // The player's settings, as every window has them, after the two things a
    // log of words is for: taking some of them away.
    QMenu *menu = ComfortSettings::instance().menu(this, {});
    QAction *settings = menu->actions().value(0);
    auto *copy = new QAction(QStringLiteral("コピー"), menu);
    copy->setObjectName(QStringLiteral("actionCopy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(m_list->textCursor().hasSelection());
    connect(copy, &QAction::triggered, m_list, &QTextBrowser::copy);
    auto *all = new QAction(QStringLiteral("すべて選択"), menu);
    all->setObjectName(QStringLiteral("actionSelectAll"));
    all->setShortcut(QKeySequence::SelectAll);
    connect(all, &QAction::triggered, m_list, &QTextBrowser::selectAll);
    menu->insertActions(settings, {copy, all});
    menu->insertSeparator(settings);
    menu->popup(globalPos);
}

void MessageLog::standOn(int index)
{
    m_standing = index;
    const QTextBlock block = m_list->document()->findBlockByNumber(index);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_list->setTextCursor(cursor);
    m_list->ensureCursorVisible();
    // The reader hears the message the keys stand on.
    QString text = block.text();
    text.replace(QChar::LineSeparator, u' ');
    m_list->setAccessibleDescription(text);
}

int MessageLog::messageAt(const QPoint &viewportPoint) const
{
    if (m_count == 0)
        return -1;
    const int index = m_list->cursorForPosition(viewportPoint).blockNumber();
    return index >= 0 && index < m_count ? index : -1;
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
