// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/japanese_buttons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace JapaneseButtons {

QString textFor(QDialogButtonBox::StandardButton button)
{
    using B = QDialogButtonBox;
    switch (button) {
    case B::Ok:
        return QStringLiteral("OK");
    case B::Yes:
        return QStringLiteral("はい(&Y)");
    case B::No:
        return QStringLiteral("いいえ(&N)");
    case B::Cancel:
        return QStringLiteral("キャンセル");
    case B::Close:
        return QStringLiteral("閉じる");
    case B::Open:
        return QStringLiteral("開く");
    case B::Save:
        return QStringLiteral("保存");
    case B::Discard:
        return QStringLiteral("保存しない");
    case B::Apply:
        return QStringLiteral("適用");
    case B::Reset:
        return QStringLiteral("リセット");
    case B::RestoreDefaults:
        return QStringLiteral("初期設定に戻す");
    case B::Help:
        return QStringLiteral("ヘルプ");
    case B::SaveAll:
        return QStringLiteral("すべて保存");
    case B::YesToAll:
        return QStringLiteral("すべてはい");
    case B::NoToAll:
        return QStringLiteral("すべていいえ");
    case B::Abort:
        return QStringLiteral("中止");
    case B::Retry:
        return QStringLiteral("再試行");
    case B::Ignore:
        return QStringLiteral("無視");
    default:
        return {};
    }
}

namespace {

// Labels the buttons as a box is made ready to show: a box made anywhere in the game (a
// screen, the game window, a message of the store) is caught the same way.
class Labeller : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Before the box is first shown, so it comes up, and is measured, in
        // Japanese.
        if (event->type() != QEvent::Polish)
            return false;
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            const QList<QAbstractButton *> buttons = box->buttons();
            for (QAbstractButton *button : buttons)
                label(button, QDialogButtonBox::StandardButton(int(box->standardButton(button))));
            keepLinesWhole(box);
        } else if (auto *box = qobject_cast<QDialogButtonBox *>(watched)) {
            const QList<QAbstractButton *> buttons = box->buttons();
            for (QAbstractButton *button : buttons)
                label(button, box->standardButton(button));
        }
        return false;
    }

private:
    // A box wraps its words at a width of its own, whatever their font: at a
    // larger window size a line of Japanese, which has no spaces to break
    // at, would break in the middle of a word. The message is written in the
    // lines it should show, so the box is made wide enough for the longest,
    // as far as the screen allows.
    static void keepLinesWhole(QMessageBox *box)
    {
        auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!text || text->textFormat() == Qt::RichText ||
            (text->textFormat() == Qt::AutoText && Qt::mightBeRichText(text->text())))
            return;
        const QFontMetrics metrics(text->font());
        int widest = 0;
        const QStringList lines = text->text().split(u'\n');
        for (const QString &line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // A little more than the line, as a label rounds its text's width up.
        widest += 2 * (text->margin() + text->frameWidth()) + metrics.averageCharWidth();
        if (const QScreen *screen = box->screen())
            widest = std::min(widest, screen->availableGeometry().width() * 3 / 4);
        text->setMinimumWidth(widest);
    }

    static void label(QAbstractButton *button, QDialogButtonBox::StandardButton standard)
    {
        const QString text = textFor(standard);
        if (!text.isEmpty() && button->text() != text)
            button->setText(text);
    }
};

} // namespace

void install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new Labeller(qApp));
}

} // namespace JapaneseButtons
