// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/author_panel.h"

#include "engine/app_folder.h"
#include "window/form1.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextDocument>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Over the stage, below its top edge, leaving its lower part and the message
// area to the play.
constexpr QRect PanelPlace(6, 6, 592, 150);
// Past this many lines of findings the list scrolls, whatever room is left.
constexpr int MostLinesShown = 8;

QtMessageHandler g_passOn = nullptr;
bool s_hidden = false;
std::function<AuthorPanel *()> g_panelOf;

void listAndPassOn(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // What was skipped is said at info level in these two categories, always on
    // the thread that plays.
    const bool skipped = type == QtInfoMsg && context.category &&
                         (std::strcmp(context.category, "rufunari.engine") == 0 ||
                          std::strcmp(context.category, "rufunari.stage") == 0) &&
                         QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    if (skipped) {
        if (AuthorPanel *panel = g_panelOf ? g_panelOf() : AuthorPanel::ofGameWindow())
            panel->addLine(AuthorPanel::Part::Skipped, AuthorPanel::atSource(message));
    }
    if (g_passOn)
        g_passOn(type, context, message);
}

// What the panel says also goes to the terminal, as a compiler says it: what
// was skipped is there already, through the message handler.
void tellTerminal(const QStringList &lines)
{
    for (const QString &line : lines)
        std::fputs(qPrintable(line + u'\n'), stderr);
    std::fflush(stderr);
}

} // namespace

AuthorPanel *AuthorPanel::of(Form1 *game)
{
    if (auto *panel = game->findChild<AuthorPanel *>(QString(), Qt::FindDirectChildrenOnly))
        return panel;
    return new AuthorPanel(game);
}

AuthorPanel *AuthorPanel::ofGameWindow()
{
    if (!Form1::exists())
        return nullptr;
    return Form1::instance()->findChild<AuthorPanel *>(QString(), Qt::FindDirectChildrenOnly);
}

AuthorPanel::AuthorPanel(Form1 *game) : QFrame(game)
{
    setObjectName(QStringLiteral("authorPanel"));
    move(PanelPlace.topLeft());
    setFixedWidth(PanelPlace.width());
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(16, 16, 24, 224));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    dark.setColor(QPalette::Base, QColor(16, 16, 24));
    dark.setColor(QPalette::Text, QColor(240, 240, 240));
    setPalette(dark);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("authorStatus"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    auto *hide = new QPushButton(QCoreApplication::translate("AuthorPanel", "Hide (F9)"), this);
    hide->setObjectName(QStringLiteral("authorHide"));
    hide->setFocusPolicy(Qt::NoFocus);
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);

    m_lines = new QPlainTextEdit(this);
    m_lines->setObjectName(QStringLiteral("authorLines"));
    m_lines->setReadOnly(true);
    m_lines->setFocusPolicy(Qt::NoFocus);
    // A finding is one long line: wrapped, it is read whole without scrolling
    // sideways.
    m_lines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_lines->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto *top = new QHBoxLayout;
    top->addWidget(m_status, 1);
    top->addWidget(hide, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(m_lines, 1);

    // Hidden once, it stays hidden in the game windows that follow (each day
    // has a new one) until F9 brings it back.
    connect(hide, &QPushButton::clicked, this, [] { s_hidden = true; });
    auto *toggle = new QShortcut(QKeySequence(Qt::Key_F9), game);
    connect(toggle, &QShortcut::activated, this, [this] {
        s_hidden = !isHidden();
        setVisible(!s_hidden);
    });
    showLines();
    setVisible(!s_hidden);
}

void AuthorPanel::setStatus(const QString &text)
{
    if (text == m_status->text())
        return;
    m_status->setText(text);
    tellTerminal({text});
    fitHeight();
}

QString AuthorPanel::status() const
{
    return m_status->text();
}

void AuthorPanel::setLines(Part part, const QStringList &lines)
{
    if (m_parts.contains(part) && m_parts.value(part) == lines) {
        emit linesTold(part);
        return;
    }
    if (part != Part::Skipped) {
        QStringList added;
        for (const QString &line : lines)
            if (!m_parts.value(part).contains(line))
                added += line;
        tellTerminal(added);
    }
    m_parts.insert(part, lines);
    showLines();
    emit linesTold(part);
}

void AuthorPanel::addLine(Part part, const QString &line)
{
    if (part != Part::Skipped)
        tellTerminal({line});
    m_parts[part] += line;
    showLines();
}

void AuthorPanel::showLines()
{
    QStringList all = m_parts.value(Part::Sources);
    // While a save is refused its errors stand above: "nothing" would read as
    // though the checker had not seen them.
    if (m_parts.contains(Part::Findings) && m_parts.value(Part::Findings).isEmpty() &&
        m_parts.value(Part::Sources).isEmpty())
        all +=
            QCoreApplication::translate("AuthorPanel", "The checker finds nothing in this event.");
    all += m_parts.value(Part::Findings);
    all += m_parts.value(Part::Skipped);
    if (all.isEmpty())
        all += QCoreApplication::translate("AuthorPanel", "Nothing was skipped so far.");
    const QString shownText = all.join(u'\n');
    m_lines->setPlainText(shownText);
    // As tall as its lines wrapped at the panel's width, so that a clean event
    // covers little of the stage; past the room the panel has, it scrolls.
    const int chrome = 2 * m_lines->frameWidth();
    const int margin = int(m_lines->document()->documentMargin());
    const QMargins around = layout()->contentsMargins();
    const int textWidth = PanelPlace.width() - 2 * frameWidth() - around.left() - around.right() -
                          chrome - 2 * margin - 2;
    QTextDocument measure;
    measure.setDocumentMargin(0);
    measure.setDefaultFont(m_lines->font());
    QTextOption wrapping = measure.defaultTextOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    measure.setDefaultTextOption(wrapping);
    measure.setPlainText(shownText);
    measure.setTextWidth(textWidth);
    const int lineSpacing = m_lines->fontMetrics().lineSpacing();
    // A little more than the lines themselves, or the scroll bar comes up.
    const int extra = chrome + 2 * margin + 4;
    // The status and its button take the top; the list has the rest.
    const int innerWidth = PanelPlace.width() - 2 * frameWidth() - around.left() - around.right();
    QLayout *top = layout()->itemAt(0)->layout();
    const int topHeight =
        top->hasHeightForWidth() ? top->heightForWidth(innerWidth) : top->sizeHint().height();
    const int room = PanelPlace.height() - around.top() - around.bottom() - 2 * frameWidth() -
                     layout()->spacing() - topHeight;
    const int tallest = std::min(room, MostLinesShown * lineSpacing + extra);
    m_lines->setFixedHeight(
        std::max(lineSpacing + extra, std::min(tallest, int(measure.size().height()) + extra)));
    fitHeight();
    raise();
}

void AuthorPanel::fitHeight()
{
    // The status may take two lines.
    const int wanted = layout()->hasHeightForWidth() ? layout()->heightForWidth(width())
                                                     : layout()->sizeHint().height();
    setFixedHeight(std::min(PanelPlace.height(), wanted));
}

QString AuthorPanel::text() const
{
    return m_status->text() + u'\n' + m_lines->toPlainText();
}

QString AuthorPanel::atSource(const QString &diagnostic)
{
    static const QRegularExpression place(QStringLiteral("^(ibent/[0-9]{2}):([0-9]+): "));
    const QRegularExpressionMatch m = place.match(diagnostic);
    if (!m.hasMatch())
        return diagnostic;
    const QString source = m.captured(1) + QStringLiteral(".rfn");
    if (!QFileInfo(Module1::appPath(source)).isFile())
        return diagnostic;
    // Line N of the source is line N of its event file; the statement starts
    // the line.
    return QStringLiteral("%1:%2:1: %3")
        .arg(source, m.captured(2), diagnostic.mid(m.capturedLength()));
}

void AuthorPanel::setEvent(const QString &eventName)
{
    m_event = eventName;
    setLines(Part::Skipped, {});
}

void AuthorPanel::listSkippedSteps(std::function<AuthorPanel *()> panelOf)
{
    g_panelOf = std::move(panelOf);
    static bool listing = false;
    if (listing)
        return;
    listing = true;
    g_passOn = qInstallMessageHandler(listAndPassOn);
}
