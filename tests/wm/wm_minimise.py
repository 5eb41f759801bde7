#!/usr/bin/env python3
"""Minimising under a real window manager, and where the choosers open.

The main window's minimise, whichever way it comes (its title bar's box,
its window menu, a taskbar's request of either kind), takes the windows that
belong to it along; they all stay down and come back with it, in the
stacking order they had. A window without a minimise of its own offers none:
no box, the window menu's Iconify grayed, a taskbar's request refused. The
file and font choosers stand centred over the window they belong to.

The real program under Xvfb with openbox, driven by xdotool and by the
requests a taskbar sends, with the helpers of wm_behaviour.py.

usage: wm_minimise.py <program>
"""
import ctypes
import ctypes.util
import os
import sys
import time

import wm_behaviour as wm
from wm_behaviour import active, check, find, key, name, prop, run, stacking, wait_for

BOARD = [""]  # a beginner board that one click wins, written into the work folder


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def net_wm_state_hidden(window, hide):
    """A taskbar's minimise (or restore) as a _NET_WM_STATE request to the
    window manager; xdotool's windowminimize sends the other kind
    (WM_CHANGE_STATE)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(wm.ENV["DISPLAY"].encode())
    if not display:
        return
    event = _Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.send_event = 1
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"_NET_WM_STATE", 0)
    event.xclient.format = 32
    event.xclient.data[0] = 1 if hide else 0  # add or remove
    event.xclient.data[1] = x11.XInternAtom(display, b"_NET_WM_STATE_HIDDEN", 0)
    event.xclient.data[3] = 2  # from a pager or taskbar
    substructure = (1 << 19) | (1 << 20)  # SubstructureNotify and SubstructureRedirect
    x11.XSendEvent(display, x11.XDefaultRootWindow(display), 0, substructure, ctypes.byref(event))
    x11.XCloseDisplay(display)


def hidden(window):
    return "HIDDEN" in prop(window, "_NET_WM_STATE")


def stays(test, seconds=0.6):
    """`test` comes true and still holds `seconds` later: nothing undid it."""
    return bool(wait_for("state", test)) and (time.sleep(seconds) or bool(test()))


def title_height(window):
    extents = [int(v) for v in prop(window, "_NET_FRAME_EXTENTS").split("=")[-1].replace(",", " ").split()]
    return extents[2] if len(extents) == 4 else 20


def iconify_from_menu(window, by_mouse):
    """Chooses Iconify in openbox's window menu of `window`, opened by a
    click on the title bar's icon or by Alt+Space while the window has the
    keyboard. Openbox lists Iconify sixth, grayed when not offered; a menu
    still open after it is closed."""
    before = wm.popups()
    if by_mouse:
        left, top, _, _ = wm.frame_geometry(window)
        title = title_height(window)
        run("xdotool", "mousemove", str(left + title // 2 + 2), str(top + title // 2), "click", "1")
    else:
        key("alt+space")
    opened = wait_for("menu", lambda: wm.popups() - before, 2)
    key(*["Down"] * 6, "Return")
    time.sleep(0.3)
    if wm.popups() - before:
        key("Escape")
        wait_for("menu closed", lambda: not (wm.popups() - before), 2)
    return bool(opened)


def click_box(window, from_right):
    x, y = wm.title_box(window, from_right)
    run("xdotool", "mousemove", str(x), str(y), "click", "1")


def restore_main(main):
    """A taskbar's click on the main window, and its wait."""
    run("xdotool", "windowactivate", str(main))
    wait_for("main back", lambda: not hidden(main))


def refuses_minimise(window, main, what, keyboard):
    """`window` has no minimise of its own: the window manager offers none,
    and the place of a minimise box on its title bar, its window menu's
    Iconify (by the mouse, and by the keyboard when it takes the keyboard)
    and a taskbar's requests leave it and the main window shown."""
    check("_NET_WM_ACTION_MINIMIZE" not in prop(window, "_NET_WM_ALLOWED_ACTIONS"),
          f"{what} offers no minimise ({prop(window, '_NET_WM_ALLOWED_ACTIONS').strip()})")
    ways = [("the place of a minimise box", lambda: click_box(window, 2)),
            ("its window menu opened by the mouse", lambda: iconify_from_menu(window, True)),
            ("a taskbar's WM_CHANGE_STATE request", lambda: run("xdotool", "windowminimize", str(window))),
            ("a taskbar's _NET_WM_STATE request", lambda: net_wm_state_hidden(window, True))]
    if keyboard:
        def by_keyboard():
            run("xdotool", "windowactivate", str(window))
            wait_for("active", lambda: active() == window)
            return iconify_from_menu(window, False)
        ways.append(("its window menu opened by Alt+Space", by_keyboard))
    for way, act in ways:
        if act() is False:
            check(False, f"{what}: {way} opens")
            continue
        time.sleep(0.5)
        shown = not hidden(window) and not hidden(main)
        check(shown, f"{what}: {way} leaves it and the main window shown")
        if not shown:
            restore_main(main)


MAIN_MINIMISE = {
    "its minimise box": (lambda main: click_box(main, 2), restore_main),
    "its window menu": (lambda main: iconify_from_menu(main, True), restore_main),
    "a taskbar's WM_CHANGE_STATE request": (lambda main: run("xdotool", "windowminimize", str(main)), restore_main),
    "a taskbar's _NET_WM_STATE request": (lambda main: net_wm_state_hidden(main, True),
                                          lambda main: net_wm_state_hidden(main, False)),
}


def minimise_takes_along(main, owned, what, ways):
    """The main window's minimise, each way of `ways`, takes the windows
    `owned` along and they all stay down; its restore brings them all back,
    in the stacking order they had."""
    group = [main, *owned]
    for way in ways:
        minimise, restore = MAIN_MINIMISE[way]
        order = [w for w in stacking() if w in group]
        minimise(main)
        check(stays(lambda: all(hidden(w) for w in group)),
              f"the main window's minimise ({way}) takes {what} along, and they stay down "
              f"({[hidden(w) for w in group]})")
        restore(main)
        check(stays(lambda: not any(hidden(w) for w in group)),
              f"{what} come back with the main window ({way}) ({[hidden(w) for w in group]})")
        after = [w for w in stacking() if w in group]
        check(after == order, f"{what} come back in the stacking order they had, lowest first "
                              f"({way}: {[name(w) for w in order]} / {[name(w) for w in after]})")


def move_aside(window, main):
    """Moves `window` right of the main window, so that the main window's title bar is free."""
    left, top, width, _ = wm.frame_geometry(main)
    run("xdotool", "windowmove", str(window), str(left + width + 40), str(top + 40))
    wait_for("moved", lambda: wm.frame_geometry(window)[0] >= left + width + 30, 2)


def counters_and_about(main, counters):
    """The counters window and the About box offer no minimise; the main
    window's minimise takes them along in every way. Then the debug window's
    file and font choosers."""
    refuses_minimise(counters, main, "the counters window", keyboard=False)
    minimise_takes_along(main, [counters], "the counters window",
                         ["its minimise box", "a taskbar's WM_CHANGE_STATE request"])
    about = wm.open_secondary(main, ["F1"], "about")
    if about:
        refuses_minimise(about, main, "the About box", keyboard=True)
        move_aside(about, main)
        minimise_takes_along(main, [about], "the About box", list(MAIN_MINIMISE))
        run("xdotool", "windowactivate", str(about))
        wait_for("about", lambda: active() == about)
        key("Escape")
        wait_for("main", lambda: active() == main)
    other_windows(main)
    debug_choosers(main)


def other_windows(main):
    """The other windows that belong to the main window offer a minimise
    only when they have a minimise box of their own: the statistics window
    does, and its minimise takes the main window along and comes back with it."""
    for keys, title, box in ((["F5"], "Preferences", False), (["F6"], "Local High Scores", False),
                             (["4"], "Custom Board Setup", False), (["F7"], "Statistics", True)):
        wait_for("main active", lambda: active() == main)
        before = stacking()
        key(*keys)
        if box:  # the statistics: the note that the history is empty first
            wm.new_window(before)
            key("Return")
        window = wait_for(title, lambda: active() if name(active()).startswith(title) else 0)
        if not check(window != 0, f"{title} opens"):
            continue
        offered = "_NET_WM_ACTION_MINIMIZE" in prop(window, "_NET_WM_ALLOWED_ACTIONS")
        check(offered == box, f"{title} {'offers' if box else 'offers no'} minimise")
        if box:
            click_box(window, 2)
            check(stays(lambda: hidden(window) and hidden(main)), f"{title}'s minimise box takes the main window along")
            restore_main(main)
            check(stays(lambda: not hidden(window) and not hidden(main)), f"{title} comes back with the main window")
            run("xdotool", "windowactivate", str(window))
            wait_for("active", lambda: active() == window)
        wm.close_secondary(main, window, title)


def open_font_chooser(debug):
    """The debug window's Font command, found along its menu bar (Clear,
    Save, Font, ...): a window opened by a command on the way is closed
    again. Returns the font chooser (0 when none opened)."""
    for x in range(6, 400, 12):
        before = stacking()
        wm.click_at(debug, x, 8)
        opened = wait_for("opened", lambda: next((w for w in stacking() if w not in before), 0), 0.6)
        if opened and name(opened) == "Font":
            return opened
        if opened:
            key("Escape")
            wait_for("closed", lambda: opened not in stacking())
        if debug not in stacking():
            return 0
    return 0


def debug_choosers(main):
    """The debug window's save chooser (Ctrl+S) and font chooser stand
    centred over it, as its notes and questions do."""
    debug = wm.open_secondary(main, ["d"], "Debug Protocol")
    if not debug:
        return
    check("_NET_WM_ACTION_MINIMIZE" not in prop(debug, "_NET_WM_ALLOWED_ACTIONS"), "the debug window offers no minimise")
    wm.click_at(debug, 100, 200)  # away from the main window's place
    run("xdotool", "windowmove", str(debug), "300", "250")
    wait_for("moved", lambda: wm.frame_geometry(debug)[:2] == (300, 250), 2)
    before = stacking()
    key("ctrl+s")
    chooser = wm.new_window(before)
    if check(chooser != 0, "Ctrl+S opens the debug window's save chooser"):
        time.sleep(0.5)
        wm.centred_over(chooser, debug, "the debug window's save chooser")
        key("Escape")
        wait_for("closed", lambda: chooser not in stacking())
    font = open_font_chooser(debug)
    if check(font != 0, "the debug window's Font command opens the font chooser"):
        time.sleep(0.5)
        wm.centred_over(font, debug, "the font chooser")
        key("Escape")
        wait_for("closed", lambda: font not in stacking())
    wm.close_secondary(main, debug, "the debug window")


def one_click_board(work):
    """A beginner board file whose ten mines fill its first row and the two
    cells below its left end: a click in its lower half opens every other
    cell and wins the game. The mines in column order, as the format keeps them."""
    mines = sorted([(column, 0) for column in range(8)] + [(0, 1), (1, 1)])
    path = os.path.join(work, "one-click.qbf")
    with open(path, "wb") as board:
        board.write(bytes([8, 8, 0, len(mines)] + [v for mine in mines for v in mine]))
    return path


def record_dialog(main, counters):
    """A board loaded through its chooser (centred over the main window) and
    won with one click: the new-record dialog, which waits for a name, offers
    no minimise; the main window's minimise takes it along."""
    run("xdotool", "windowmove", str(main), "500", "300")  # a place the chooser can be centred over
    wait_for("moved", lambda: wm.frame_geometry(main)[:2] == (500, 300), 2)
    wait_for("main active", lambda: active() == main)
    before, unmanaged = stacking(), wm.popups()
    key("ctrl+v")
    chooser = wm.new_window(before)
    if not check(chooser != 0, "Ctrl+V opens the board chooser"):
        return
    time.sleep(0.5)
    wm.centred_over(chooser, main, "the board chooser")
    run("xdotool", "type", "--delay", "5", BOARD[0])
    key("Return")
    # The chooser's own pop-ups (its name completion) go with it; a click
    # while one still stands would only close it.
    wait_for("loaded", lambda: chooser not in stacking() and active() == main and wm.popups() <= unmanaged)
    wm.click_board(main)
    dialog = wait_for("dialog", lambda: active() if "high score" in name(active()) else 0, 8)
    if not check(dialog != 0, f"one click wins and opens the new-record dialog ({[name(w) for w in stacking()]})"):
        return
    refuses_minimise(dialog, main, "the new-record dialog", keyboard=True)
    move_aside(dialog, main)
    minimise_takes_along(main, [dialog], "the new-record dialog",
                         ["its minimise box", "a taskbar's WM_CHANGE_STATE request"])
    run("xdotool", "windowactivate", str(dialog))
    wait_for("dialog", lambda: active() == dialog)
    key("Return")  # stores the record and opens the high scores
    scores = wait_for("high scores", lambda: active() if name(active()).startswith("Local High Scores") else 0)
    if check(scores != 0, "the record stored, the high scores open"):
        wm.close_secondary(main, scores, "the high scores")


def playback(main, counters):
    """During a command-line replay's playback the progress bar offers no
    minimise; the main window's minimise takes it and the counters window
    along."""
    bar = wait_for("progress bar", lambda: find("Replay Progress Control Bar"))
    if not check(bar != 0, "a replay given on the command line shows its progress bar"):
        return
    refuses_minimise(bar, main, "the progress bar", keyboard=True)
    for window in (bar, counters):
        x, y = wm.title_box(main, 2)
        left, top, width, height = wm.frame_geometry(window)
        if left <= x < left + width and top <= y < top + height:
            move_aside(window, main)
    minimise_takes_along(main, [counters, bar], "the counters window and the progress bar",
                         ["its minimise box", "a taskbar's _NET_WM_STATE request"])


def minimise_runs(work):
    wm.REPLAY[0] = wm.long_replay(work)
    BOARD[0] = one_click_board(work)
    program = wm.program_copy(work, True)
    wm.with_program(work, "counters-about", program, counters_and_about)
    wm.with_program(work, "record", program, record_dialog)
    wm.with_program(work, "playback", program, playback, (wm.REPLAY[0],))


if __name__ == "__main__":
    sys.exit(wm.run_suite(minimise_runs))
