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

import pyatspi

from reader import (application, check, click_on, find, finish, heard, listen, named,
                    press, pump, showing, walk, window_named)

listen()
game = subprocess.Popen([os.environ["GAME"]], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
try:
    # The title screen: every option is a button named as the cover writes it.
    for name in ["はじめから", "つづきから", "人物紹介", "おわり", "バージョン情報"]:
        spot = find(named(pyatspi.ROLE_PUSH_BUTTON, name), f"the title screen's option {name}")
        check(not spot.getState().contains(pyatspi.STATE_FOCUSABLE),
              f"'{name}' takes no keyboard focus: the mouse stays the player's way in")
    title = window_named("ルフナリ - タイトル")
    check(title is not None and title.getRole() == pyatspi.ROLE_FRAME,
          "the title screen is a frame named by its title")
    press(find(named(pyatspi.ROLE_PUSH_BUTTON, "はじめから"), "はじめから"))

    # Day 1: the title card, then the message, both announced and readable.
    find(lambda n: n.name == "一日目" and showing(n), "the title card 一日目 in the window")
    message = find(named(pyatspi.ROLE_LABEL, "はじめての朝。"), "the message as a label")
    pump(0.3)
    check(heard.count("一日目") == 1, f"the title card was announced once ({heard})")
    check(heard.count("はじめての朝。") == 1, f"the message was announced once ({heard})")
    check(not [h for h in heard if "Click" in h or "Command1" in h],
          f"neither the next-prompt nor a hidden answer button was announced ({heard})")
    # The cover stays open under the game window, out of sight: nothing of it
    # is showing, so a reader offers none of its options mid-day.
    check(not showing(title), "the title screen is not showing while the day plays")
    cover = [n.name for n in walk(application()) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
             and showing(n) and n.name in ("はじめから", "つづきから", "人物紹介", "おわり",
                                           "バージョン情報")]
    check(not cover, f"none of the title screen's options is showing mid-day ({cover})")
    check(not [n for n in walk(title) if n is not title and showing(n)],
          "nothing of the title screen is showing, though the reader asked it before")
    stage = find(lambda n: n.description == "舞台", "the stage")
    game_window = window_named("ルフナリ")
    check(game_window is not None and game_window.getRole() == pyatspi.ROLE_FRAME,
          "the game window is a frame named ルフナリ")
    hidden = [n.name for n in walk(game_window) if n.name in ("Command1", "Label2")
              or "Click or Space" in n.name]
    check(not hidden, f"no hidden control and no next-prompt is exposed ({hidden})")
    click_on(stage)

    # The choice: two buttons with the answers, announced together.
    upper = find(named(pyatspi.ROLE_PUSH_BUTTON, "窓をあける"), "the upper answer")
    find(named(pyatspi.ROLE_PUSH_BUTTON, "もう少し眠る"), "the lower answer")
    pump(0.3)
    check(heard.count("窓をあける / もう少し眠る") == 1 and "窓をあける" not in heard,
          f"the two answers were announced once, together ({heard})")
    press(upper)

    find(named(pyatspi.ROLE_LABEL, "今日はここまで。"), "the last message")
    # Read again from the window the reader found before: what it shows now.
    label = [n for n in walk(game_window) if n.getRole() == pyatspi.ROLE_LABEL]
    check([n.name for n in label] == ["今日はここまで。"],
          f"the game window's label reads what it shows now ({[n.name for n in label]})")
    click_on(stage)

    # The next-day dialog's options.
    for name in ["つぎの日へ", "表紙へもどる"]:
        find(named(pyatspi.ROLE_PUSH_BUTTON, name), f"the next-day dialog's option {name}")
    dialog = window_named("ルフナリ - 次の日")
    check(dialog is not None and dialog.getRole() == pyatspi.ROLE_DIALOG,
          "the next-day dialog is a dialog named by its title")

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
    finish(game)
