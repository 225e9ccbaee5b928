#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
"""What the screen-reader tests share: finding the game's accessibles on the
AT-SPI bus as a reader does, hearing the names it announces, pressing, and
counting what passed and failed. As a reader does, it runs the AT-SPI event
loop all along (on a thread of its own), so what it was once told of an object
is kept until the game says it changed: a name or a state the game changes
without telling is read back stale."""
import os
import subprocess
import sys
import threading
import time

import pyatspi
from gi.repository import Atspi

WAIT = 20
failures = []
passed = 0
heard = []  # names announced, in order


def check(condition, what):
    global passed
    if condition:
        passed += 1
        print("ok:", what)
    else:
        failures.append(what)
        print("FAIL:", what)


def on_name_changed(event):
    # Qt's bridge sends the object itself with the event; a screen reader speaks
    # the new name of the object that has the focus, and only of that one.
    source = event.source
    try:
        if source is not None and source.getState().contains(pyatspi.STATE_FOCUSED):
            heard.append(source.name)
    except Exception:
        pass


def on_focus(event):
    # The object that takes the focus is spoken as it stands: a name it took
    # before the focus reached it (a window that comes up already showing its
    # first words, on a slow machine) is heard then, once.
    if not event.detail1:
        return
    source = event.source
    try:
        name = source.name if source is not None else ""
    except Exception:
        return
    if name and (not heard or heard[-1] != name):
        heard.append(name)


def pump(seconds):
    """Lets AT-SPI deliver its events for a while (on the event loop's thread)."""
    time.sleep(seconds)


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "rufunari":
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find(predicate, what):
    """The first accessible of the game that the predicate accepts, waiting for it."""
    end = time.time() + WAIT
    while time.time() < end:
        app = application()
        if app is not None:
            for node in walk(app):
                try:
                    if predicate(node):
                        return node
                except Exception:
                    pass
        pump(0.1)
    print("--- the game's accessible tree")
    app = application()
    for node in walk(app) if app else []:
        try:
            print(" ", node.getRoleName(), repr(node.name), "showing" if showing(node) else "")
        except Exception:
            pass
    check(False, f"found {what} within {WAIT}s")
    sys.exit(1)


def named(role, name):
    return lambda n: n.getRole() == role and n.name == name and showing(n)


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("press" in names or "Press" in names, f"'{node.name}' has the press action ({names})")
    action.doAction(names.index("press") if "press" in names else names.index("Press"))


def listen():
    """From here on every name change the game sends is heard."""
    pyatspi.Registry.registerEventListener(on_name_changed,
                                           "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    # A reader listens to the changes of state and of children as well: those
    # are what keep its picture of the windows up to date.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:state-changed",
                                           "object:children-changed",
                                           "object:property-change")
    threading.Thread(target=Atspi.event_main, daemon=True).start()


def finish(game):
    """Ends the game, shows its log when something failed, prints the tally."""
    game.kill()
    _, err = game.communicate(timeout=10)
    if failures:
        print("--- game log")
        print(err.decode(errors="replace"))
    print(f"{passed} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


def window_named(name):
    """The game's top-level window of that name (a frame or a dialog)."""
    app = application()
    for i in range(app.childCount if app else 0):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == name:
            return window
    return None


def click_on(node):
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2),
                    "click", "1"], check=True)


