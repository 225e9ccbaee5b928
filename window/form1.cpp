// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/form1.h"

#include "engine/play_position.h"
#include "engine/runner_input.h"
#include "stage/picture_loader.h"
#include "ui/game_font.h"
#include "ui/ui_resources.h"
#include "window/click_tracker.h"
#include "window/comfort_settings.h"
#include "window/japanese_buttons.h"
#include "window/player_comforts.h"
#include "window/stage_view.h"
#include "window/window_scale.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace Module1;
using UiResources::gameFont;

namespace {

// Labels of the window take their clicks: a click on a shown marker or on the
// title card is not a click on the stage underneath.
class SolidLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override { e->accept(); }
};

// The next-prompt asks for the next message when clicked.
class PromptLabel : public QLabel
{
public:
    PromptLabel(const QString &text, QWidget *parent, std::function<void()> onClick)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
    }

protected:
    void mousePressEvent(QMouseEvent *e) override { m_click.press(e); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (m_click.release(e, this))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
    ClickTracker m_click;
};

// Space asks for the next message whichever control of the game window has the
// focus. The filter sits on the application because a focused push button eats
// the key before the window would see it. The player's comforts (answer keys,
// skip, auto, the log) see the keys and the wheel here too; Space is theirs to
// leave alone. Return and keypad Enter ask for the next message as Space does
// where the comforts leave them (no answer framed); F11 and Alt+Enter make the
// window fill the screen, or no longer.
class SpaceKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel) ||
            !Form1::exists() || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        Form1 *game = Form1::instance();
        if (widget->window() != game)
            return false;
        if (type == QEvent::Wheel)
            return game->comforts()->wheelTurned(static_cast<QWheelEvent *>(event));
        auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::KeyRelease)
            return game->comforts()->keyReleased(key);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (key->key() == Qt::Key_F11 || (enter && held == Qt::AltModifier)) {
            if (!key->isAutoRepeat()) {
                ComfortSettings &settings = ComfortSettings::instance();
                settings.setFullScreen(!settings.preferences().fullScreen);
            }
            return true;
        }
        if (key->key() == Qt::Key_Space) {
            game->onStageClicked();
            return false;
        }
        if (key->key() == Qt::Key_Menu) {
            // The settings menu, as the right button opens it, over the stage.
            const QPoint middle = game->main()->geometry().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, middle, game->mapToGlobal(middle));
            QCoreApplication::sendEvent(game, &menu);
            return true;
        }
        if (game->comforts()->keyPressed(key))
            return true;
        if (enter && !held) {
            game->onStageClicked();
            return true;
        }
        return false;
    }
};

// To a screen reader the game window is a frame named by its caption, holding
// only what is shown: a hidden answer button ("Command1" by design), a hidden
// marker or the empty frame of the message area is nothing the player can
// meet. The next-prompt is left out as well, as it tells a sighted player what
// the reader already says; the stage, which holds the focus, speaks for the
// window.
class ShownChildrenAccessible : public QAccessibleWidget
{
public:
    ShownChildrenAccessible(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->isWindow())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shown();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(shown().indexOf(child->object())) : -1;
    }

private:
    QList<QWidget *> shown() const
    {
        QList<QWidget *> children;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || w->isHidden() || w->objectName() == u"lbl_Next" ||
                w->objectName() == u"Label2")
                continue;
            // The off-screen layers lie outside the window's client area.
            if (!widget()->rect().intersects(w->geometry()))
                continue;
            children.append(w);
        }
        return children;
    }
};

// The stage to a screen reader: its press action is a click on it, so a
// message can be answered without the mouse, as with Space.
class StageAccessible : public ShownChildrenAccessible
{
public:
    explicit StageAccessible(QWidget *canvas) : ShownChildrenAccessible(canvas, QAccessible::Canvas)
    {
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && Form1::exists())
            QMetaObject::invokeMethod(Form1::instance(), &Form1::onStageClicked,
                                      Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *gameWindowAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("Form1"))
        return new ShownChildrenAccessible(widget, QAccessible::Window);
    if (className == QLatin1String("StageCanvas"))
        return new StageAccessible(widget);
    if (className == QLatin1String("MessageLog"))
        return new ShownChildrenAccessible(widget, QAccessible::Dialog);
    if (className == QLatin1String("StageView"))
        return new ShownChildrenAccessible(widget, QAccessible::Canvas);
    return nullptr;
}

struct ProviderRegistration
{
    ProviderRegistration()
    {
        setGameWindowProvider([] { return Form1::instance(); });
    }
} g_registration;

// The point sizes of the message, the next-prompt, the answer buttons and the
// title card.
constexpr qreal MessagePoints = 12;
constexpr qreal PromptPoints = 9.75;
constexpr qreal AnswerPoints = 11.25;
constexpr qreal TitlePoints = 18;

// Where the balloon markers stand on the stage until a statement moves them.
constexpr QRect MarkerPlaces[2] = {QRect(88, 296, 32, 32), QRect(272, 288, 32, 32)};
const QString TitleDesignText = QStringLiteral("Label2");
const QString AnswerDesignText = QStringLiteral("Command1");

} // namespace

void Form1::makeAhead()
{
    static bool fontsLoaded = false;
    if (!fontsLoaded) {
        fontsLoaded = true;
        // Measuring a text loads the font file and sets up its glyphs at that
        // size; kana, kanji and Latin letters come from different parts of it.
        for (const qreal points : {MessagePoints, PromptPoints, AnswerPoints, TitlePoints})
            QFontMetrics(gameFont(points))
                .horizontalAdvance(QStringLiteral("あア日本語Next、。「」"));
        PrepareSceneDecoder();
    }
    instance();
}

Form1::Form1()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ルフナリ"));
    setWindowIcon(UiResources::programIcon());
    setFixedSize(DesignSize);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // What the stage and the message area leave of the screen in fullscreen.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    static SpaceKeyFilter *filter = nullptr;
    if (!filter) {
        filter = new SpaceKeyFilter(qApp);
        qApp->installEventFilter(filter);
        JapaneseButtons::install();
        QAccessible::installFactory(gameWindowAccessible);
    }

    // Message area, bottom to top: the frame, the message, the prompt.
    m_frame = new SolidLabel(this);
    m_frame->setObjectName(QStringLiteral("Label2"));
    m_frame->setGeometry(0, 320, 604, 129);
    m_frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_frame->setLineWidth(2);
    m_frame->setAutoFillBackground(true);
    QPalette white = m_frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_frame->setPalette(white);

    m_msg = new SolidLabel(this);
    m_msg->setObjectName(QStringLiteral("lbl_Msg"));
    m_msg->setGeometry(8, 328, 585, 113);
    m_msg->setFont(gameFont(MessagePoints));
    m_msg->setTextFormat(Qt::PlainText);
    m_msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_msg->setWordWrap(true);
    m_msg->setAutoFillBackground(true);
    QPalette msgPal = m_msg->palette();
    msgPal.setColor(QPalette::Window, Qt::white);
    msgPal.setColor(QPalette::WindowText, Qt::black);
    m_msg->setPalette(msgPal);

    m_next = new PromptLabel(QStringLiteral("Click or Space key to Next"), this,
                             [this] { onStageClicked(); });
    m_next->setObjectName(QStringLiteral("lbl_Next"));
    m_next->setFont(gameFont(PromptPoints));
    m_next->setTextFormat(Qt::PlainText);
    QPalette nextPal = m_next->palette();
    nextPal.setColor(QPalette::WindowText, QColor(33, 94, 218));
    m_next->setPalette(nextPal);
    m_next->move(416, 424);
    m_next->adjustSize();
    m_next->hide();

    // Push buttons and the stage lie above every label.
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(AnswerDesignText, this);
        button->setObjectName(QStringLiteral("btn_Talk(%1)").arg(i));
        button->setGeometry(8, i == 0 ? 384 : 416, 585, 25);
        button->setFont(gameFont(AnswerPoints));
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, i] { onAnswerClicked(i); });
        m_talk[i] = button;
    }

    m_main = new StageView(layers().main, this);
    m_main->setObjectName(QStringLiteral("main"));
    m_main->move(0, 0);
    connect(m_main, &StageView::clicked, this, &Form1::onStageClicked);
    paintStageOnRefresh();

    StageCanvas *stage = m_main->canvas();
    stage->setAccessibleDescription(QStringLiteral("舞台"));
    m_huki[0] = new SolidLabel(stage);
    m_huki[0]->setObjectName(QStringLiteral("huki(0)"));
    stage->placeOverlay(m_huki[0], MarkerPlaces[0]);
    m_huki[1] = new SolidLabel(stage);
    m_huki[1]->setObjectName(QStringLiteral("huki(1)"));
    stage->placeOverlay(m_huki[1], MarkerPlaces[1]);
    for (QLabel *marker : m_huki) {
        marker->setAttribute(Qt::WA_TranslucentBackground);
        marker->hide();
    }
    const auto takeMarkerPictures = [this] {
        const qreal scale = WindowScale::of(this);
        m_huki[0]->setPixmap(UiResources::picture(QStringLiteral("huki0"), scale));
        m_huki[1]->setPixmap(UiResources::picture(QStringLiteral("huki1"), scale));
    };
    takeMarkerPictures();
    UiResources::onDensityChange(this, takeMarkerPictures);

    m_title = new SolidLabel(TitleDesignText, stage);
    m_title->setObjectName(QStringLiteral("lbl_Title"));
    stage->placeOverlay(m_title, QRect(184, 160, 225, 25));
    m_title->setFont(gameFont(TitlePoints));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QPalette titlePal = m_title->palette();
    titlePal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(titlePal);
    m_title->hide();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Form1::onTimerTick);

    m_comforts = new PlayerComforts({this, m_main->canvas(), m_talk, m_timer}, this);
    connect(m_comforts, &PlayerComforts::stageClickWanted, this, &Form1::onStageClicked);
    connect(m_comforts, &PlayerComforts::answerWanted, this, &Form1::onAnswerClicked);
    WindowScale::follow(this);
    centreOnScreen();

    connect(&ComfortSettings::instance(), &ComfortSettings::fullScreenChanged, this,
            &Form1::setFullScreen);
    if (ComfortSettings::instance().preferences().fullScreen)
        setFullScreen(true);
}

void Form1::setFullScreen(bool on)
{
    // Kept by the window itself: without a window manager the window system
    // never reports the state, and it is dropped again on the way.
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
        // A window of a fixed size is one a desktop will not let fill the screen.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setWindowState(windowState() | Qt::WindowFullScreen);
        // Where no window manager takes the request (a bare X server, a kiosk),
        // the window covers the screen by itself.
        if (QScreen *shown = screen())
            setGeometry(shown->geometry());
    } else {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        WindowScale::setScale(this, 0);
        centreOnScreen();
        // Again once the window system has taken the state: without a window
        // manager, the native window keeps the screen's size until told.
        QTimer::singleShot(0, this, [this] {
            if (!m_fullScreen)
                centreOnScreen();
        });
    }
    // Said with the message the player stands on, as the bookmark and going
    // back are.
    if (isVisible())
        announce((on ? QStringLiteral("全画面表示になりました。")
                     : QStringLiteral("ウィンドウ表示になりました。")) +
                 m_msg->text());
}

int Form1::fullScreenStep() const
{
    const qreal density = devicePixelRatioF();
    return WindowScale::wholeStep((QSizeF(size()) * density).toSize(), DesignSize);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_fullScreen)
        return;
    // The stage and the message area at the largest whole multiple of their
    // design that fits, in device pixels, centred on black.
    const qreal scale = fullScreenStep() / devicePixelRatioF();
    const QSize content = WindowScale::scaled(QRect(QPoint(), DesignSize), scale).size();
    WindowScale::setScale(
        this, scale, QPoint((width() - content.width()) / 2, (height() - content.height()) / 2));
}

Form1::~Form1()
{
    // The stage's refresh handler points at this window's canvas: it is dropped
    // before the canvas goes, so nothing refreshes onto a widget being destroyed.
    layers().main.setRefreshHandler({});
}

void Form1::paintStageOnRefresh()
{
    layers().main.setRefreshHandler([canvas = m_main->canvas()] { canvas->update(); });
}

void Form1::startAsNew()
{
    m_stage.layers() = StageLayers();
    // The new layers paint on this window's canvas as the first ones did.
    paintStageOnRefresh();
    StageCanvas *stage = m_main->canvas();
    for (int i = 0; i < 2; ++i) {
        m_huki[i]->hide();
        stage->placeOverlay(m_huki[i], MarkerPlaces[i]);
        m_talk[i]->hide();
        m_talk[i]->setText(AnswerDesignText);
    }
    m_title->hide();
    m_title->setText(TitleDesignText);
    m_msg->clear();
    m_next->hide();
    m_comforts->eventEnded();
    m_timer->stop();
    setTimerInterval(0);
    stage->update();
}

void Form1::centreOnScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // setGeometry places the client area, which is known before the window
    // manager adds its frame.
    const QRect area = screen->availableGeometry();
    setGeometry(QRect(area.center() - QPoint(width() / 2, height() / 2), size()));
}

void Form1::onStageClicked()
{
    advanceMessage();
}

void Form1::onAnswerClicked(int index)
{
    chooseAnswer(index);
}

void Form1::onTimerTick()
{
    timerTick(*this);
}

void Form1::hideEvent(QHideEvent *event)
{
    // Hidden by the screens when its event is over; not when minimised.
    if (!event->spontaneous())
        m_comforts->eventEnded();
    QWidget::hideEvent(event);
}

void Form1::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button has no part in the game: it opens the player's settings.
    QMenu *menu = ComfortSettings::instance().menu(this, [this] { m_comforts->openLog(); });
    menu->popup(event->globalPos());
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Accepted here and reported upward: the screens end the game on it, the
    // same way as the title screen's quit, so a day in progress is not stored.
    event->accept();
    emit closeBoxClicked();
}

void Form1::setMessage(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_msg->setText(shown);
    if (!shown.isEmpty()) {
        announce(shown);
        m_comforts->messageShown(shown);
    }
}

void Form1::announce(const QString &text)
{
    // The stage holds the keyboard focus while the player reads, and a screen
    // reader speaks the name of the focused object when it changes: the stage's
    // name carries what has just appeared in the window.
    m_main->canvas()->setAccessibleName(text);
}

bool Form1::placeMarker(int marker, int left)
{
    if (marker != 0 && marker != 1)
        return false;
    StageCanvas *stage = m_main->canvas();
    QRect place = stage->overlayOnStage(m_huki[marker]);
    place.moveLeft(left);
    stage->placeOverlay(m_huki[marker], place);
    return true;
}

bool Form1::setMarkerVisible(int marker, bool visible)
{
    if (marker != 0 && marker != 1)
        return false;
    m_huki[marker]->setVisible(visible);
    return true;
}

void Form1::setNextVisible(bool visible)
{
    m_next->setVisible(visible);
    m_comforts->messageWaits(visible);
    // The prompt means the game now waits for the player: the memory the
    // statements before it freed (decoding pictures, reading files) goes back to
    // the system instead of lingering in the heap while the message is read.
    // Not while a replay runs through the prompts without waiting at them: a
    // trim at each would cost more than the statements themselves.
#if defined(__GLIBC__)
    if (visible && !Module1::replaying())
        QTimer::singleShot(0, this, [] { malloc_trim(0); });
#endif
}

void Form1::setTitle(const QString &text)
{
    m_title->setText(text);
}

void Form1::setTitleVisible(bool visible)
{
    m_title->setVisible(visible);
    if (visible)
        announce(m_title->text());
}

void Form1::setAnswerCaption(int index, const QString &text)
{
    m_talk[index]->setText(text);
}

void Form1::setAnswerVisible(int index, bool visible)
{
    m_talk[index]->setVisible(visible);
    // Both answers at once, when the second one comes up.
    if (visible && !m_talk[0]->isHidden() && !m_talk[1]->isHidden()) {
        announce(QStringLiteral("%1 / %2").arg(m_talk[0]->text(), m_talk[1]->text()));
        m_comforts->answersShown(true);
    } else if (!visible) {
        m_comforts->answersShown(false);
    }
}

bool Form1::setTimerInterval(int milliseconds)
{
    if (milliseconds < 0)
        return false;
    m_interval = milliseconds;
    m_timer->setInterval(milliseconds);
    return true;
}

int Form1::timerInterval() const
{
    return m_interval;
}

void Form1::setTimerEnabled(bool enabled)
{
    // An interval of 0 would never tick on a real timer and leave the pause
    // waiting for ever; here it ticks at the next pass of the event loop.
    if (enabled)
        m_timer->start(m_comforts->timerInterval(m_interval));
    else
        m_timer->stop();
}

bool Form1::focusStage()
{
    QWidget *canvas = m_main->canvas();
    if (!canvas->isVisible() || !canvas->isEnabled())
        return false;
    if (!canvas->hasFocus())
        canvas->setFocus(Qt::OtherFocusReason);
    return true;
}
