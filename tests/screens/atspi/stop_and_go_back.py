#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
"""What a screen reader user hears of the bookmark and of going back: on day 1
Backspace goes back to the first message, and the reader hears that it went
back and the message it stands on; F5 keeps a bookmark, heard the same way.
The game is started again: day select's day 1 is heard as holding the
bookmark, the question is read out with its answers, and going on from the
bookmark is heard with its message. The game is $GAME; its store is under
$XDG_CONFIG_HOME."""
import os
import subprocess
import time

import pyatspi

from reader import application, check, find, finish, heard, listen, named, press, pump, WAIT


def press_stage():
    press(find(lambda n: n.description == "舞台" and n.getRole() == pyatspi.ROLE_CANVAS,
               "the stage"))


def key(game, name):
    """A key pressed in the game window, as the player's keyboard would."""
    window = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                             str(game.pid), "--name", "^ルフナリ$"],
                            capture_output=True, text=True).stdout.split()
    check(bool(window), f"the game window is up for {name}")
    if window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0], "key", name], check=True)


def hear(words, what):
    end = time.time() + WAIT
    while time.time() < end and words not in heard:
        pump(0.1)
    check(words in heard, f"{what} is heard ({heard[-3:]})")


listen()
game = subprocess.Popen([os.environ["GAME"]], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
press(find(named(pyatspi.ROLE_PUSH_BUTTON, "はじめから"), "はじめから"))
find(named(pyatspi.ROLE_LABEL, "はじめての朝。"), "day 1's first message")
press_stage()
press(find(named(pyatspi.ROLE_PUSH_BUTTON, "窓をあける"), "day 1's upper answer"))
find(named(pyatspi.ROLE_LABEL, "今日はここまで。"), "day 1's last message")
key(game, "BackSpace")
hear("もどりました。はじめての朝。", "going back, with the message returned to,")
# A reader fetches the name when told of a change: each message the day played
# again on the way would be one more announcement here.
pump(0.3)
after = heard[len(heard) - 1 - heard[::-1].index("今日はここまで。") + 1:]
check(after == ["もどりました。はじめての朝。"],
      f"nothing the day played again on the way was read out ({after})")
find(named(pyatspi.ROLE_LABEL, "はじめての朝。"), "the first message again")
key(game, "F5")
hear("しおりをはさみました。はじめての朝。", "the bookmark kept, with its message,")
pump(0.3)
game.kill()
game.communicate(timeout=10)
# The bus may list the ended game for a moment; the next one is looked for
# once it is gone.
end = time.time() + WAIT
while time.time() < end and application() is not None:
    pump(0.1)

del heard[:]
game = subprocess.Popen([os.environ["GAME"]], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
try:
    press(find(named(pyatspi.ROLE_PUSH_BUTTON, "つづきから"), "つづきから"))
    press(find(named(pyatspi.ROLE_PUSH_BUTTON, "一日目（しおり）"), "day 1 named with its bookmark"))
    find(lambda n: n.getRole() == pyatspi.ROLE_LABEL and "しおりのところから続けますか" in n.name
         and pyatspi.STATE_SHOWING in n.getState().getStates(), "the bookmark question")
    press(find(named(pyatspi.ROLE_PUSH_BUTTON, "しおりから"), "the answer しおりから"))
    hear("しおりから続けます。はじめての朝。", "going on from the bookmark, with its message,")
    store = os.path.join(os.environ["XDG_CONFIG_HOME"], "Rufunari", "Rufunari.ini")
    with open(store, encoding="utf-8") as f:
        text = f.read()
    check("day_Cnt=1" in text, f"going back and the bookmark wrote no progress ({text!r})")
finally:
    finish(game)
