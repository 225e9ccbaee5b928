// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "window/comfort_settings.h"

#include "engine/sound.h"
#include "window/day_stops.h"
#include "window/window_scale.h"

#include <QActionGroup>
#include <QMenu>
#include <QPointer>

using namespace Module1;

// Holds the player's settings in one object shared by the whole program, made on first use and
// filled by reload from the stored files. Each setter returns early when nothing changes;
// otherwise sound and size changes are stored and then put into effect, while the auto and skip
// modes live only in memory and are announced through modesChanged. The menu is built from the
// current values, and its actions lead back into the same setters.
ComfortSettings &ComfortSettings::instance()
{
    static ComfortSettings *settings = new ComfortSettings;
    return *settings;
}

ComfortSettings::ComfortSettings()
{
    reload();
}

void ComfortSettings::reload()
{
    // Flushed before the loads, so that changes still waiting to be written are not replaced by
    // older file contents.
    flushComfortWrites();
    m_preferences = loadPreferences();
    m_read = ReadMessages::load();
    // Set directly rather than through the setters, so modesChanged is not emitted here.
    m_auto = false;
    m_skip = false;
    applySound();
}

void ComfortSettings::applySound()
{
    // Muting leaves the stored volume alone: at 60 the player gets 0 while muted and 60 again
    // afterwards.
    const int volume = m_preferences.muted ? 0 : m_preferences.volume;
    // With the defaults the sound plays as recorded, as it always did.
    if (volume != Module1::soundPlayer().volume())
        Module1::setSoundVolume(volume);
}

void ComfortSettings::setVolume(int volume)
{
    // Clamped before the comparison, so 130 at a current volume of 100 counts as no change and
    // writes nothing. A change made while muted is stored but stays silent until the mute is
    // lifted.
    volume = std::clamp(volume, 0, 100);
    if (volume == m_preferences.volume)
        return;
    m_preferences.volume = volume;
    savePreferences(m_preferences);
    applySound();
}

void ComfortSettings::setMuted(bool muted)
{
    if (muted == m_preferences.muted)
        return;
    m_preferences.muted = muted;
    savePreferences(m_preferences);
    applySound();
}

void ComfortSettings::setWindowSize(WindowSize size, QWidget *front)
{
    if (size == m_preferences.size)
        return;
    m_preferences.size = size;
    savePreferences(m_preferences);
    WindowScale::apply(m_preferences.scale(), front);
}

void ComfortSettings::setFullScreen(bool on)
{
    if (on == m_preferences.fullScreen)
        return;
    m_preferences.fullScreen = on;
    savePreferences(m_preferences);
    emit fullScreenChanged(on);
}

void ComfortSettings::setAutoSpeed(AutoSpeed speed)
{
    if (speed == m_preferences.autoSpeed)
        return;
    m_preferences.autoSpeed = speed;
    savePreferences(m_preferences);
    emit modesChanged();
}

void ComfortSettings::setAutoMode(bool on)
{
    if (on == m_auto)
        return;
    m_auto = on;
    emit modesChanged();
}

void ComfortSettings::setSkipMode(bool on)
{
    if (on == m_skip)
        return;
    m_skip = on;
    emit modesChanged();
}

bool ComfortSettings::markRead(const QString &eventFile, const QString &text)
{
    // False means the read state did not change, so the file is not written again.
    if (!m_read.markRead(eventFile, text))
        return false;
    saveReadMessages(m_read);
    return true;
}

QMenu *ComfortSettings::menu(QWidget *parent, const std::function<void()> &openLog)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("comfortMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);

    if (openLog) {
        QAction *log = menu->addAction(QStringLiteral("メッセージの記録"), openLog);
        log->setObjectName(QStringLiteral("actionLog"));
        log->setShortcut(Qt::Key_PageUp);
        QAction *autoMode = menu->addAction(QStringLiteral("オート"));
        autoMode->setObjectName(QStringLiteral("actionAuto"));
        autoMode->setCheckable(true);
        autoMode->setChecked(m_auto);
        autoMode->setShortcut(Qt::Key_A);
        connect(autoMode, &QAction::toggled, this, &ComfortSettings::setAutoMode);
        QAction *skip = menu->addAction(QStringLiteral("既読スキップ（Ctrl を押すあいだも）"));
        skip->setObjectName(QStringLiteral("actionSkip"));
        skip->setCheckable(true);
        skip->setChecked(m_skip);
        skip->setShortcut(Qt::Key_S);
        connect(skip, &QAction::toggled, this, &ComfortSettings::setSkipMode);
        DayStops::instance().addMenuEntries(menu);
        menu->addSeparator();
    }

    QAction *mute = menu->addAction(QStringLiteral("音を消す"));
    mute->setObjectName(QStringLiteral("actionMute"));
    mute->setCheckable(true);
    mute->setChecked(m_preferences.muted);
    mute->setShortcut(Qt::Key_M);
    connect(mute, &QAction::toggled, this, &ComfortSettings::setMuted);

    QMenu *volume = menu->addMenu(QStringLiteral("音量"));
    volume->setObjectName(QStringLiteral("menuVolume"));
    auto *volumes = new QActionGroup(volume);
    for (int v = 100; v >= 0; v -= 20) {
        QAction *a = volume->addAction(QStringLiteral("%1").arg(v));
        a->setObjectName(QStringLiteral("actionVolume%1").arg(v));
        a->setCheckable(true);
        a->setChecked(m_preferences.volume == v);
        volumes->addAction(a);
        connect(a, &QAction::triggered, this, [this, v] { setVolume(v); });
    }

    QMenu *speed = menu->addMenu(QStringLiteral("オートの速さ"));
    speed->setObjectName(QStringLiteral("menuAutoSpeed"));
    auto *speeds = new QActionGroup(speed);
    const std::pair<AutoSpeed, const char16_t *> speedChoices[] = {
        {AutoSpeed::Slow, u"おそい"}, {AutoSpeed::Normal, u"ふつう"}, {AutoSpeed::Fast, u"はやい"}};
    for (const auto &entry : speedChoices) {
        const AutoSpeed choice = entry.first;
        QAction *a = speed->addAction(QString::fromUtf16(entry.second));
        a->setObjectName(QStringLiteral("actionAutoSpeed%1").arg(int(choice)));
        a->setCheckable(true);
        a->setChecked(m_preferences.autoSpeed == choice);
        speeds->addAction(a);
        connect(a, &QAction::triggered, this, [this, choice] { setAutoSpeed(choice); });
    }

    QAction *full = menu->addAction(QStringLiteral("全画面"));
    full->setObjectName(QStringLiteral("actionFullScreen"));
    full->setCheckable(true);
    full->setChecked(m_preferences.fullScreen);
    // Its keys work in the game window, where it takes effect.
    if (openLog)
        full->setShortcut(Qt::Key_F11);
    connect(full, &QAction::toggled, this, &ComfortSettings::setFullScreen);

    QMenu *size = menu->addMenu(QStringLiteral("画面の大きさ"));
    size->setObjectName(QStringLiteral("menuSize"));
    auto *sizes = new QActionGroup(size);
    const std::pair<WindowSize, const char16_t *> choices[] = {{WindowSize::Normal, u"1 倍"},
                                                               {WindowSize::OneAndHalf, u"1.5 倍"},
                                                               {WindowSize::Double, u"2 倍"}};
    for (const auto &entry : choices) {
        // Named apart: a lambda cannot capture a structured binding under clang.
        const WindowSize choice = entry.first;
        QAction *a = size->addAction(QString::fromUtf16(entry.second));
        a->setObjectName(QStringLiteral("actionSize%1").arg(int(choice)));
        a->setCheckable(true);
        // The size in use is the one checked: where the chosen one does not
        // fit the screen, the largest that does.
        a->setChecked(qFuzzyCompare(WindowScale::chosen(), int(choice) / 10.0));
        a->setEnabled(WindowScale::fits(int(choice) / 10.0));
        sizes->addAction(a);
        connect(a, &QAction::triggered, this,
                [this, choice = choice, front = QPointer<QWidget>(parent->window())] {
                    setWindowSize(choice, front);
                });
    }
    return menu;
}
