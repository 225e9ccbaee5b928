#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
"""Reads and works the game through AT-SPI, as a screen reader does: finds the
title screen's options by name, starts a new game with the reader's press
action, hears the title card, the message and the two answers announced, reads
them from the window, answers, finds the next-day dialog's options, and goes
back to the cover and on to day select.
The game is $GAME; it runs on $DISPLAY with the accessibility bus of this
session."""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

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
    # Qt's bridge sends the object itself with the event; a screen reader asks
    # it for its new name, as here.
    heard.append(event.source.name if event.source else "")


def pump(seconds):
    """Lets AT-SPI deliver its events for a while."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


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


def click_on(node):
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2),
                    "click", "1"], check=True)


pyatspi.Registry.registerEventListener(on_name_changed, "object:property-change:accessible-name")
game = subprocess.Popen([os.environ["GAME"]], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
try:
    # The title screen: every option is a button named as the cover writes it.
    for name in ["はじめから", "つづきから", "人物紹介", "おわり", "バージョン情報"]:
        spot = find(named(pyatspi.ROLE_PUSH_BUTTON, name), f"the title screen's option {name}")
        check(not spot.getState().contains(pyatspi.STATE_FOCUSABLE),
              f"'{name}' takes no keyboard focus: the mouse stays the player's way in")
    press(find(named(pyatspi.ROLE_PUSH_BUTTON, "はじめから"), "はじめから"))

    # Day 1: the title card, then the message, both announced and readable.
    find(lambda n: n.name == "一日目" and showing(n), "the title card 一日目 in the window")
    message = find(named(pyatspi.ROLE_LABEL, "はじめての朝。"), "the message as a label")
    pump(0.3)
    check("一日目" in heard, f"the title card was announced ({heard})")
    check("はじめての朝。" in heard, f"the message was announced ({heard})")
    stage = find(lambda n: n.description == "舞台", "the stage")
    click_on(stage)

    # The choice: two buttons with the answers, announced together.
    upper = find(named(pyatspi.ROLE_PUSH_BUTTON, "窓をあける"), "the upper answer")
    find(named(pyatspi.ROLE_PUSH_BUTTON, "もう少し眠る"), "the lower answer")
    pump(0.3)
    check("窓をあける / もう少し眠る" in heard, f"the two answers were announced ({heard})")
    press(upper)

    find(named(pyatspi.ROLE_LABEL, "今日はここまで。"), "the last message")
    click_on(stage)

    # The next-day dialog's options.
    for name in ["つぎの日へ", "表紙へもどる"]:
        find(named(pyatspi.ROLE_PUSH_BUTTON, name), f"the next-day dialog's option {name}")
    check(True, "the next-day dialog came up after the day")

    # Back to the cover, and on to day select: the days reached so far, by name.
    press(find(named(pyatspi.ROLE_PUSH_BUTTON, "表紙へもどる"), "表紙へもどる"))
    press(find(named(pyatspi.ROLE_PUSH_BUTTON, "つづきから"), "つづきから on the cover again"))
    for name in ["一日目", "二日目", "表紙へもどる"]:
        find(named(pyatspi.ROLE_PUSH_BUTTON, name), f"day select's option {name}")
    app = application()
    later = [n.name for n in walk(app) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
             and n.name == "三日目" and showing(n)]
    check(not later, "day select offers no day not reached yet")
finally:
    game.kill()
    _, err = game.communicate(timeout=10)
    if failures:
        print("--- game log")
        print(err.decode(errors="replace"))

print(f"{passed} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
