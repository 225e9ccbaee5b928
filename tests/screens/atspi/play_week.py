#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
"""Plays a whole week to its ending through AT-SPI alone, as a screen reader
user with no mouse and no keyboard of the game's own: every step is a press
action (the title's option, the stage, an answer, the next-day dialog's
option, the ending card's way back), and every text is heard or read from the
window. The game is $GAME; its store is under $XDG_CONFIG_HOME."""
import os
import subprocess

import pyatspi

from reader import check, find, finish, heard, listen, named, press, pump, window_named


def press_stage():
    press(find(lambda n: n.description == "舞台" and n.getRole() == pyatspi.ROLE_CANVAS,
               "the stage"))


def read_message(text):
    find(named(pyatspi.ROLE_LABEL, text), f"the message {text}")
    press_stage()


listen()
game = subprocess.Popen([os.environ["GAME"]], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
try:
    press(find(named(pyatspi.ROLE_PUSH_BUTTON, "はじめから"), "はじめから"))
    days = ["一", "二", "三", "四", "五", "六", "七"]
    for day in range(1, 8):
        first = "はじめての朝。" if day == 1 else f"{day}日目の朝。"
        last = "今日はここまで。" if day == 1 else f"{day}日目はここまで。"
        upper = "窓をあける" if day == 1 else "はい"
        read_message(first)
        press(find(named(pyatspi.ROLE_PUSH_BUTTON, upper), f"day {day}'s upper answer"))
        read_message(last)
        check(f"{days[day - 1]}日目" in heard, f"day {day}'s title card was heard")
        if day < 7:
            press(find(named(pyatspi.ROLE_PUSH_BUTTON, "つぎの日へ"), f"つぎの日へ after day {day}"))

    # Seven upper answers: 21, the middle ending.
    read_message("エンディング9。")
    back = find(named(pyatspi.ROLE_PUSH_BUTTON, "表紙へもどる"), "the ending card's way back")
    ending = window_named("ルフナリ - エンディング")
    check(ending is not None and ending.getRole() == pyatspi.ROLE_DIALOG,
          "the ending card is a dialog named by its title")
    press(back)
    find(named(pyatspi.ROLE_PUSH_BUTTON, "つづきから"), "the cover again after the ending")
    pump(0.5)
    store = os.path.join(os.environ["XDG_CONFIG_HOME"], "Rufunari", "Rufunari.ini")
    with open(store, encoding="utf-8") as f:
        text = f.read()
    check("game_Rank=2" in text and "t_Love=21" in text,
          f"the store holds the middle ending and the score 21 ({text!r})")
finally:
    finish(game)
