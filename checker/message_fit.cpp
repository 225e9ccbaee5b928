// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/message_fit.h"

#include "ui/game_font.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QtMath>

namespace Checker {

MessageFit::MessageFit() : MessageFit(UiResources::gameFont(12)) {}

MessageFit::MessageFit(const QFont &font) : m_font(font) {}

MessageFit::Result MessageFit::measure(const QString &text) const
{
    // The window shows CR LF as one line feed; a plain-text label then draws a
    // line feed as a line break and any other CR as a blank.
    // Laying out a message of millions of characters would take a glyph record
    // for each; what the label shows is decided within its first lines.
    Result result;
    result.cut = text.size() > MaxMeasured;
    QString shown = result.cut ? text.left(MaxMeasured) : text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : shown) {
        if (c == u'\n')
            c = QChar::LineSeparator;
        else if (c == u'\r' || c == u'\t')
            c = u' ';
    }

    QTextLayout layout(shown, m_font);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);

    // Lines stand on whole pixels, one leading apart, as the label places them.
    const qreal leading = QFontMetricsF(m_font).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(BoxWidth);
        height = qCeil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        ++result.linesNeeded;
        if (qCeil(height) <= BoxHeight)
            ++result.linesShown;
        else if (result.firstHidden.isEmpty())
            result.firstHidden = shown.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    result.heightNeeded = qCeil(qMax<qreal>(height, 0));
    return result;
}

} // namespace Checker
