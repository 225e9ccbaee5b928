// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/window_scale.h"

#include "ui/ui_resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

// Qt reads the scale of a program once, when the application is made, and has
// no public way to change it afterwards. So the game scales its windows
// itself: each is made at its design size, and its size, the places of its
// controls, their fonts and frames are the design's times the scale, while Qt
// goes on drawing at the desktop's own density. The pictures are the ones
// drawn for the density that makes (UiResources), and the stage, which draws
// itself in whole device pixels, follows its canvas's size.

namespace WindowScale {

namespace {

// What follow() found in a control at the design size.
struct Control
{
    QPointer<QWidget> widget;
    QRect geometry;
    bool fixedSize = false;
    std::optional<QFont> font;
    int lineWidth = -1;
    int midLineWidth = 0;
    int margin = -1;        // a label's
    bool wholeLine = false; // a label of one line that showed all of it
    std::optional<QMargins> layoutMargins;
    int layoutSpacing = -1;
};

// A followed window's design, kept with the window and gone with it.
class Design : public QObject
{
public:
    explicit Design(QWidget *window) : QObject(window) {}

    QSize size;
    QList<Control> controls;
    qreal ownScale = 0; // 0: the one chosen
    QPoint offset;
};

Design *designOf(const QWidget *window)
{
    if (!window)
        return nullptr;
    // Told by its type: it has no meta-object of its own for findChild.
    for (QObject *child : window->children()) {
        if (auto *design = dynamic_cast<Design *>(child))
            return design;
    }
    return nullptr;
}

// The size asked for, and the application's font as the desktop gives it.
qreal g_asked = 1;
std::optional<QFont> g_designFont;

// The game window's design size: the largest window of the game.
constexpr QSize kGameWindow(604, 449);
constexpr qreal kSizes[] = {2, 1.5, 1};

QFont scaledFont(QFont font, qreal scale)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * scale)));
    return font;
}

QFont designFont()
{
    if (!g_designFont)
        g_designFont = QApplication::font();
    return *g_designFont;
}

int scaledLength(int length, qreal scale)
{
    return length > 0 ? std::max(1, qRound(length * scale)) : length;
}

// A font scaled is not the design's exactly times the scale (its glyphs keep
// to whole pixels): a line that filled its label at the design size can need
// a pixel or more than the label scaled. It widens to its line, from the side
// it is aligned to.
QRect widenedForItsLine(const QLabel *label, QRect r)
{
    const int needed = label->sizeHint().width();
    if (needed <= r.width())
        return r;
    const int more = needed - r.width();
    const Qt::Alignment align =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (align & Qt::AlignRight)
        r.setLeft(r.left() - more);
    else if (align & Qt::AlignHCenter)
        r.adjust(-more / 2, 0, more - more / 2, 0);
    else
        r.setWidth(needed);
    return r;
}

void layOutControls(Design *design, QWidget *window, qreal scale, QPoint offset)
{
    window->setFont(scaledFont(designFont(), scale));
    for (const Control &c : std::as_const(design->controls)) {
        QWidget *w = c.widget;
        if (!w)
            continue;
        if (c.font)
            w->setFont(scaledFont(*c.font, scale));
        if (auto *frame = qobject_cast<QFrame *>(w); frame && c.lineWidth >= 0) {
            frame->setLineWidth(scaledLength(c.lineWidth, scale));
            frame->setMidLineWidth(scaledLength(c.midLineWidth, scale));
        }
        if (auto *label = qobject_cast<QLabel *>(w); label && c.margin > 0)
            label->setMargin(scaledLength(c.margin, scale));
        if (QLayout *layout = w->layout(); layout && c.layoutMargins) {
            const QMargins &m = *c.layoutMargins;
            layout->setContentsMargins(qRound(m.left() * scale), qRound(m.top() * scale),
                                       qRound(m.right() * scale), qRound(m.bottom() * scale));
            if (c.layoutSpacing >= 0)
                layout->setSpacing(qRound(c.layoutSpacing * scale));
        }
        if (w->property("windowScalePlaced").toBool())
            continue;
        QRect r = scaled(c.geometry, scale);
        if (w->parentWidget() == window)
            r.translate(offset);
        if (c.wholeLine)
            r = widenedForItsLine(qobject_cast<QLabel *>(w), r);
        if (c.fixedSize) {
            w->setFixedSize(r.size());
            w->move(r.topLeft());
        } else {
            w->setGeometry(r);
        }
    }
}

// The desktop's frame around `window`, or around whichever window shows one,
// where none is known yet.
QMargins frameMargins(const QWidget *window)
{
    auto marginsOf = [](const QWidget *w) {
        const QRect inner = w->geometry();
        const QRect outer = w->frameGeometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    };
    if (window && window->isVisible())
        return marginsOf(window);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (w->isVisible() && !(w->windowFlags() & Qt::FramelessWindowHint) && !w->isFullScreen() &&
            designOf(w))
            return marginsOf(w);
    }
    return {};
}

// Where a window of `size` goes in place of `geometry`: its centre where it
// was, and the whole of it, frame included, within the screen's free area
// where it fits.
QRect placed(const QRect &geometry, QSize size, const QScreen *screen, const QMargins &frame)
{
    const QPoint centre = geometry.center();
    QRect moved(QPoint(centre.x() - (size.width() - 1) / 2, centre.y() - (size.height() - 1) / 2),
                size);
    // A window taking its first size keeps the top left corner it was given.
    if (geometry.size() == size)
        moved.moveTopLeft(geometry.topLeft());
    if (!screen)
        return moved;
    const QRect area = screen->availableGeometry();
    const QRect outer = moved.marginsAdded(frame);
    QPoint shift;
    if (outer.width() <= area.width())
        shift.rx() =
            std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()) - outer.left();
    if (outer.height() <= area.height())
        shift.ry() =
            std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()) - outer.top();
    return moved.translated(shift);
}

QScreen *screenOf(const QWidget *window)
{
    if (window && window->windowHandle() && window->windowHandle()->screen())
        return window->windowHandle()->screen();
    return QGuiApplication::primaryScreen();
}

// Brings a followed window to `scale`, unless it has a scale of its own.
void bringToScale(QWidget *window, Design *design, qreal scale)
{
    if (design->ownScale > 0)
        return;
    layOutControls(design, window, scale, {});
    const QSize size = scaled(QRect(QPoint(), design->size), scale).size();
    if (window->size() == size && window->minimumSize() == size)
        return;
    const QRect target = placed(window->geometry(), size, screenOf(window), frameMargins(window));
    window->setFixedSize(size);
    window->setGeometry(target);
}

} // namespace

qreal desktopScale()
{
    // Read as Qt reads it when the application is made.
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1;
}

QRect scaled(const QRect &design, qreal scale)
{
    const int left = qRound(design.left() * scale);
    const int top = qRound(design.top() * scale);
    const int right = qRound((design.left() + design.width()) * scale);
    const int bottom = qRound((design.top() + design.height()) * scale);
    return QRect(left, top, right - left, bottom - top);
}

int wholeStep(QSize room, QSize design)
{
    if (design.isEmpty())
        return 1;
    return std::max(1, std::min(room.width() / design.width(), room.height() / design.height()));
}

bool fits(qreal scale, const QScreen *screen)
{
    if (scale <= 1)
        return true;
    if (!screen && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return true;
    const QSize needed =
        scaled(QRect(QPoint(), kGameWindow), scale).marginsAdded(frameMargins(nullptr)).size();
    const QSize area = screen->availableGeometry().size();
    return needed.width() <= area.width() && needed.height() <= area.height();
}

qreal chosen()
{
    for (const qreal size : kSizes) {
        if (size <= g_asked + 1e-6 && fits(size))
            return size;
    }
    return 1;
}

qreal of(const QWidget *widget)
{
    if (const Design *design = widget ? designOf(widget->window()) : nullptr;
        design && design->ownScale > 0)
        return design->ownScale;
    return UiResources::windowScale();
}

void apply(qreal asked, QWidget *front)
{
    g_asked = asked;
    const qreal from = UiResources::windowScale();
    const qreal to = chosen();
    if (qFuzzyCompare(from, to))
        return;
    UiResources::setWindowScale(to);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Menus and message boxes take the application's font at the new size.
    QApplication::setFont(scaledFont(designFont(), to));
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (Design *design = designOf(window))
            bringToScale(window, design, to);
    }
    UiResources::densityChanged();
    if (front && front->isVisible())
        front->raise();
}

void follow(QWidget *window)
{
    if (designOf(window))
        return;
    designFont();
    auto *design = new Design(window);
    design->size = window->size();
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        // Windows of their own (the log, a message box) are not this one's.
        if (w->window() != window)
            continue;
        Control c;
        c.widget = w;
        c.geometry = w->geometry();
        c.fixedSize = w->minimumSize() == w->maximumSize();
        if (w->testAttribute(Qt::WA_SetFont) && (w->font().resolveMask() & QFont::SizeResolved))
            c.font = w->font();
        if (auto *frame = qobject_cast<QFrame *>(w);
            frame && frame->frameShape() != QFrame::NoFrame) {
            c.lineWidth = frame->lineWidth();
            c.midLineWidth = frame->midLineWidth();
        }
        if (auto *label = qobject_cast<QLabel *>(w)) {
            c.margin = label->margin();
            c.wholeLine = !label->wordWrap() && !label->text().isEmpty() &&
                          label->sizeHint().width() <= c.geometry.width();
        }
        if (QLayout *layout = w->layout()) {
            c.layoutMargins = layout->contentsMargins();
            c.layoutSpacing = layout->spacing();
        }
        design->controls.append(c);
    }
    const qreal scale = UiResources::windowScale();
    if (qFuzzyCompare(scale, 1))
        return;
    bringToScale(window, design, scale);
}

void setScale(QWidget *window, qreal scale, QPoint offset)
{
    Design *design = designOf(window);
    if (!design)
        return;
    if (scale > 0 && qFuzzyCompare(scale, design->ownScale) && offset == design->offset)
        return;
    design->ownScale = scale;
    design->offset = offset;
    if (scale > 0) {
        layOutControls(design, window, scale, offset);
    } else {
        layOutControls(design, window, UiResources::windowScale(), {});
        const QSize size = scaled(QRect(QPoint(), design->size), UiResources::windowScale()).size();
        window->setFixedSize(size);
    }
    UiResources::densityChanged();
}

void markPlaced(QWidget *control)
{
    control->setProperty("windowScalePlaced", true);
}

} // namespace WindowScale
