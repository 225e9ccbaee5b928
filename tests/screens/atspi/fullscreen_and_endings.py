#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
"""What a screen reader user hears of fullscreen and of the endings seen: F11
in the game window is heard as fullscreen with the message it stands on,
Alt+Enter as the window back; on the cover, the first entry of the Menu
key's settings menu opens 思い出, whose window is read by name with its list
of the two endings reached. The game is $GAME; its files are under $XDG_CONFIG_HOME."""
import os
import subprocess
import time

import pyatspi

from reader import check, find, finish, heard, listen, named, press, pump, showing, WAIT


def key(game, name, window_name):
    """A key pressed in the game's window of that name, as the keyboard would."""
    window = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                             str(game.pid), "--name", window_name],
                            capture_output=True, text=True).stdout.split()
    check(bool(window), f"the window {window_name} is up for {name}")
    if window:
        subprocess.run(["xdotool", "key", "--window", window[0], name], check=True)


def hear(words, what):
    end = time.time() + WAIT
    while time.time() < end and words not in heard:
        pump(0.1)
    check(words in heard, f"{what} is heard ({heard[-3:]})")


folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "Rufunari")
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, "endings-seen"), "w", encoding="ascii") as f:
    f.write("3 2027-01-03T10:00:00Z\n1 2027-01-04T21:00:00Z\n")

listen()
game = subprocess.Popen([os.environ["GAME"]], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
try:
    press(find(named(pyatspi.ROLE_PUSH_BUTTON, "はじめから"), "はじめから"))
    find(named(pyatspi.ROLE_LABEL, "はじめての朝。"), "day 1's first message")
    key(game, "F11", "^ルフナリ$")
    hear("全画面表示になりました。はじめての朝。", "fullscreen, with the message,")
    key(game, "alt+Return", "^ルフナリ$")
    hear("ウィンドウ表示になりました。はじめての朝。", "the window back, with the message,")
    game.kill()
    game.communicate(timeout=10)

    game = subprocess.Popen([os.environ["GAME"]], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    find(named(pyatspi.ROLE_PUSH_BUTTON, "はじめから"), "the title screen")
    # The menu is a popup, which Qt keeps out of the tree a reader walks; its
    # first entry is taken by the keys, as a reader's user does, once the
    # cover has the keyboard.
    title = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                            str(game.pid), "--name", "タイトル"],
                           capture_output=True, text=True).stdout.split()
    check(bool(title), "the cover is up for the Menu key")
    subprocess.run(["xdotool", "mousemove", "--window", title[0], "40", "40",
                    "click", "1"], check=True)
    key(game, "Menu", "タイトル")
    pump(0.5)
    subprocess.run(["xdotool", "key", "Down", "Return"], check=True)
    pump(0.5)
    window = find(lambda n: n.name == "思い出" and n.getRole() in (pyatspi.ROLE_DIALOG,
                                                                    pyatspi.ROLE_FRAME)
                  and showing(n), "the window 思い出")
    listed = find(lambda n: n.name == "見たエンディング 2 件" and showing(n),
                  "the list, named with its count")
    entries = [listed.getChildAtIndex(i).name for i in range(listed.childCount)]
    check(len(entries) == 2 and entries[0].startswith("1. かえりどり")
          and entries[1].startswith("2. 雨の駅"),
          f"each ending is read with its name and when ({entries})")
finally:
    finish(game)
