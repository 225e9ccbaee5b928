// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/screen_window.h"

#include "progress/progress_store.h"
#include "screens/hot_spot.h"
#include "screens/screens_log.h"
#include "ui/ui_resources.h"
#include "window/comfort_settings.h"
#include "window/japanese_buttons.h"
#include "window/window_scale.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// The dialog frame: a raised bevel of three pixels in fixed colours, the same on
// every desktop, so a screenshot of the game looks the same everywhere.
constexpr QRgb kFrameLight = qRgb(255, 255, 255);
constexpr QRgb kFrameFace = qRgb(212, 208, 200);
constexpr QRgb kFrameShadow = qRgb(128, 128, 128);
constexpr QRgb kFrameDark = qRgb(64, 64, 64);

bool isCover(const QWidget *window)
{
    return window->objectName() == u"Form0";
}

// The title screen stays open under the game window, the next-day dialog and
// the ending card, which are centred over it and cover it; while one of them
// is shown the player sees none of it, and neither does a screen reader.
bool coverIsCovered()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *w) {
        return w->isVisible() && !isCover(w) &&
               (w->inherits("Form1") || qobject_cast<const ScreenWindow *>(w));
    });
}

// To a screen reader each screen is a window named by its title: the title
// screen a frame, the pages over it (day select, the next-day dialog, the
// ending card) dialogs. The title screen while covered is not showing and
// holds nothing.
class ScreenAccessible : public QAccessibleWidget
{
public:
    explicit ScreenAccessible(QWidget *window)
        : QAccessibleWidget(window, isCover(window) ? QAccessible::Window : QAccessible::Dialog)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (covered()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }
    int childCount() const override { return covered() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        return covered() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return covered() ? -1 : QAccessibleWidget::indexOfChild(child);
    }

private:
    bool covered() const { return isCover(widget()) && coverIsCovered(); }
};

QAccessibleInterface *screenAccessible(const QString &, QObject *object)
{
    if (auto *window = qobject_cast<ScreenWindow *>(object); window && window->isWindow())
        return new ScreenAccessible(window);
    return nullptr;
}

// A reader keeps what it was told of each object: when a window comes over the
// title screen or goes, the title screen and its hot spots say that they are
// no longer (or again) showing.
class CoverWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
            watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isWindow() && !isCover(window) &&
                (window->inherits("Form1") || qobject_cast<ScreenWindow *>(window)))
                tell();
        }
        return false;
    }

private:
    void tell()
    {
        const bool covered = coverIsCovered();
        if (covered == m_covered)
            return;
        m_covered = covered;
        const QAccessible::Event type = covered ? QAccessible::ObjectHide : QAccessible::ObjectShow;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!isCover(window) || !window->isVisible())
                continue;
            QAccessibleEvent shown(window, type);
            QAccessible::updateAccessibility(&shown);
            for (HotSpot *spot : window->findChildren<HotSpot *>()) {
                if (spot->isVisible()) {
                    QAccessibleEvent spotShown(spot, type);
                    QAccessible::updateAccessibility(&spotShown);
                }
            }
            QAccessibleEvent reorder(window, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reorder);
        }
    }

    bool m_covered = false;
};

} // namespace

ScreenWindow::ScreenWindow(QSize clientSize)
    // A tool window is kept out of the taskbar; the frame is drawn by the window
    // itself, since a frame without a title bar is nothing a window manager offers.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    static const bool registered = [] {
        QAccessible::installFactory(screenAccessible);
        JapaneseButtons::install();
        qApp->installEventFilter(new CoverWatch(qApp));
        return true;
    }();
    Q_UNUSED(registered);
    setFixedSize(clientSize + QSize(2 * frameWidth, 2 * frameWidth));
    // The program icon comes once the window is drawn (paintEvent).
    setFocusPolicy(Qt::NoFocus);

    m_client = new QWidget(this);
    m_client->setGeometry(QRect(QPoint(frameWidth, frameWidth), clientSize));
    m_client->setAutoFillBackground(true);
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, QColor(kFrameFace));
    m_client->setPalette(palette);

    // Centred once, when made: the window has no title bar to move it by.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void ScreenWindow::showOnTop()
{
    show();
    raise();
    activateWindow();
}

void ScreenWindow::showEvent(QShowEvent *event)
{
    // Which screen is up, for a trace of a session (and for the installed
    // package's test, which has no screen to look at).
    qCDebug(lcScreens) << "showing" << windowTitle();
    QWidget::showEvent(event);
}

PictureLabel::PictureLabel(const QString &name, QWidget *parent) : QLabel(parent), m_name(name)
{
    UiResources::onDensityChange(this, [this] {
        if (!m_shown.isEmpty())
            setPixmap(UiResources::picture(m_shown));
    });
}

QPixmap PictureLabel::picture() const
{
    return UiResources::picture(pictureName());
}

void PictureLabel::setPicture(const QString &name)
{
    m_shown = name;
    setPixmap(UiResources::picture(name));
}

void PictureLabel::showEvent(QShowEvent *event)
{
    if (m_shown.isEmpty())
        setPicture(m_name);
    QLabel::showEvent(event);
}

PictureLabel *ScreenWindow::addPicture(const QString &name, const QRect &geometry)
{
    auto *label = new PictureLabel(name, m_client);
    label->setGeometry(geometry);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

void ScreenWindow::paintEvent(QPaintEvent *)
{
    if (!m_drawn) {
        m_drawn = true;
        // Handing the icon to the desktop reads every size of it; that waits
        // until the window's first picture is on the screen.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QIcon icon = UiResources::programIcon();
                if (QApplication::windowIcon().isNull())
                    QApplication::setWindowIcon(icon);
                setWindowIcon(icon);
                emit firstDrawn();
            },
            Qt::QueuedConnection);
    }

    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, QColor(kFrameFace));
    // Each ring of the bevel a design pixel wide, at the window's scale.
    const int t = std::max(1, qRound(WindowScale::of(this)));
    auto bevel = [&p, t](const QRect &box, QRgb topLeft, QRgb bottomRight) {
        p.fillRect(QRect(box.left(), box.top(), box.width(), t), QColor(topLeft));
        p.fillRect(QRect(box.left(), box.top(), t, box.height()), QColor(topLeft));
        p.fillRect(QRect(box.left(), box.bottom() + 1 - t, box.width(), t), QColor(bottomRight));
        p.fillRect(QRect(box.right() + 1 - t, box.top(), t, box.height()), QColor(bottomRight));
    };
    bevel(r, kFrameFace, kFrameDark);
    bevel(r.adjusted(t, t, -t, -t), kFrameLight, kFrameShadow);
}

void ScreenWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // A close of our own (quitting hides every window) is no request to quit.
    if (event->spontaneous())
        emit desktopClosed();
}

QList<HotSpot *> ScreenWindow::hotSpots() const
{
    QList<HotSpot *> shown;
    for (HotSpot *spot : m_client->findChildren<HotSpot *>(Qt::FindDirectChildrenOnly)) {
        if (!spot->isHidden())
            shown.append(spot);
    }
    return shown;
}

HotSpot *ScreenWindow::markedHotSpot() const
{
    for (HotSpot *spot : hotSpots()) {
        if (spot->isMarked())
            return spot;
    }
    return nullptr;
}

void ScreenWindow::moveMark(int step)
{
    const QList<HotSpot *> spots = hotSpots();
    if (spots.isEmpty())
        return;
    HotSpot *marked = markedHotSpot();
    qsizetype at = marked ? spots.indexOf(marked) + step : (step > 0 ? 0 : spots.size() - 1);
    at = (at + spots.size()) % spots.size();
    for (HotSpot *spot : spots)
        spot->setMarked(spot == spots.at(at));
    // The reader hears the option the keys now stand on.
    QAccessibleEvent focus(spots.at(at), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void ScreenWindow::keyPressEvent(QKeyEvent *event)
{
    // The keyboard does what a click could: move between the hot spots, take
    // one, or go back. Until an arrow key is pressed nothing is marked, and the
    // window looks as it always does.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        moveMark(-1);
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Tab:
        moveMark(+1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (HotSpot *spot = markedHotSpot())
            spot->activate();
        return;
    case Qt::Key_Escape:
        escapePressed();
        return;
    case Qt::Key_Menu: {
        // The settings menu, as the right button opens it, over the window's middle.
        const QPoint middle = rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, middle, mapToGlobal(middle));
        contextMenuEvent(&menu);
        return;
    }
    // The sound keys work on every window, as the settings menu does.
    case Qt::Key_M:
        ComfortSettings::instance().setMuted(!ComfortSettings::instance().preferences().muted);
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus: {
        ComfortSettings &settings = ComfortSettings::instance();
        settings.setVolume(settings.preferences().volume +
                           (event->key() == Qt::Key_Minus ? -10 : 10));
        return;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}

void ScreenWindow::escapePressed()
{
    if (HotSpot *back = backHotSpot(); back && !back->isHidden())
        back->activate();
}

void ScreenWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button has no part in the game: it opens the player's settings.
    ComfortSettings::instance().menu(this, {})->popup(event->globalPos());
}

void installStoreWarning()
{
    Module1::setStoreFailureObserver([](const QString &file) {
        // Opened, not run: the write that failed is one of several, and the keys
        // after it are written while the box is up, not when the player closes it.
        auto *box =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("ルフナリ"),
                            QStringLiteral("進行状況を保存できません。\n\n%1\n\n"
                                           "このファイルに書き込めませんでした。"
                                           "ゲームはこのまま続けられますが、進行は保存されません。")
                                .arg(QDir::toNativeSeparators(file)),
                            QMessageBox::Ok, QApplication::activeWindow());
        box->setObjectName(QStringLiteral("storeWarning"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    });
}
