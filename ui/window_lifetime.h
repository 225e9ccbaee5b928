// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPointer>

#include <functional>

/// How a window goes when it is unloaded.
enum class Unload {
    /// Destroyed at once: nothing of it may be used afterwards.
    Now,
    /// Hidden and destroyed by the event loop, so a window may unload itself
    /// from one of its own handlers and still return from it.
    Later,
};

/// The life of a window the game makes and destroys again and again: at most one
/// at a time, made in its design state on first use (using a control of a
/// window creates it, without showing it), and unloaded, after which the next
/// use makes it anew. A window class derives from WindowLifetime<itself> and
/// gets instance(), exists(), showWindow(), hideWindow() and unload().
///
/// A window class with a private constructor makes WindowLifetime a friend.
template <typename Window, Unload how = Unload::Later> class WindowLifetime
{
public:
    /// The window, made if it does not exist.
    static Window *instance()
    {
        if (!s_window) {
            s_window = new Window;
            if (s_whenMade)
                s_whenMade(s_window);
        }
        return s_window;
    }

    static bool exists() { return !s_window.isNull(); }

    /// Makes the window (if needed) visible and brings it to the front.
    static void showWindow()
    {
        Window *window = instance();
        window->show();
        window->raise();
        window->activateWindow();
    }

    /// Makes the window invisible; it keeps everything on it.
    static void hideWindow()
    {
        if (s_window)
            s_window->hide();
    }

    static void unload()
    {
        if (!s_window)
            return;
        Window *window = s_window;
        s_window = nullptr;
        if constexpr (how == Unload::Now) {
            delete window;
        } else {
            window->hide();
            window->deleteLater();
        }
    }

    /// Called with every new window once it is made: whoever decides what the
    /// window's signals lead to connects them here.
    static void whenMade(std::function<void(Window *)> hook) { s_whenMade = std::move(hook); }

private:
    static inline QPointer<Window> s_window;
    static inline std::function<void(Window *)> s_whenMade;
};
