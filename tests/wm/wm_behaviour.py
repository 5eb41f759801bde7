#!/usr/bin/env python3
"""Window behaviour under a real window manager.

Starts the program under Xvfb with openbox, its own display, program folder
and temporary folder; drives it with real key presses and clicks (xdotool)
and reads the window manager's properties (xprop): which window is active,
the stacking order and the windows' states and allowed actions. Ends only
the processes it started.

usage: wm_behaviour.py <program>
"""
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM = sys.argv[1]
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
ENV = dict(os.environ)
ENV.pop("QT_QPA_PLATFORM", None)
FAILURES = []
REPLAY = [""]  # the long replay file, written into the work folder


def run(*args):
    return subprocess.run(args, env=ENV, capture_output=True, text=True, timeout=10).stdout


def xprop(*args):
    return run("xprop", *args)


def root_windows(prop):
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", xprop("-root", prop).split("#")[-1])]


def active():
    ids = root_windows("_NET_ACTIVE_WINDOW")
    return ids[0] if ids else 0


def stacking():
    return root_windows("_NET_CLIENT_LIST_STACKING")


def name(window):
    m = re.search(r'= "(.*)"', xprop("-id", hex(window), "WM_NAME"))
    return m.group(1) if m else ""


def prop(window, what):
    return xprop("-id", hex(window), what)


def transient_for(window):
    m = re.search(r"# (0x[0-9a-f]+)", prop(window, "WM_TRANSIENT_FOR"))
    return int(m.group(1), 16) if m else 0


def find(title):
    for w in stacking():
        if name(w) == title:
            return w
    return 0


def wait_for(what, test, seconds=4.0):
    end = time.time() + seconds
    while time.time() < end:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    return test()


def key(*keys):
    run("xdotool", "key", "--clearmodifiers", *keys)


def click_at(window, x, y):
    run("xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1")


def check(ok, text):
    print(("ok   " if ok else "FAIL ") + text, flush=True)
    if not ok:
        FAILURES.append(text)
    return ok


def new_window(before):
    """The window that showed since `before` (a stacking list) and has the keyboard."""
    def found():
        a = active()
        return a if a and a not in before else 0
    return wait_for("a new active window", found)


def above(upper, lower):
    """Whether `upper` stands above `lower`; a window not shown covers nothing."""
    order = stacking()
    return upper in order and (lower not in order or order.index(upper) > order.index(lower))


def open_box(counters, opener_name, open_keys):
    """Sends `open_keys`, checks that a box opens with the keyboard and
    stands above the counters window; returns it (0 when none opened)."""
    before = stacking()
    key(*open_keys)
    box = new_window(before)
    if check(box != 0, f"a box opens from {opener_name}"):
        check(above(box, counters), f"the box from {opener_name} stands above the counters window")
    return box


def box_from(opener, counters, opener_name, open_keys, close_keys=("Return",)):
    """Opens a box from `opener`, checks it stands above the counters window,
    closes it and checks the keyboard is back with the opener."""
    wait_for("opener active", lambda: active() == opener)
    if not open_box(counters, opener_name, open_keys):
        return
    key(*close_keys)
    check(wait_for("opener active", lambda: active() == opener) is True,
          f"the keyboard is back with {opener_name} after its box closes")


def open_secondary(main, keys, title):
    """Opens a secondary window from the main window; `title` is the start of its caption."""
    wait_for("main active", lambda: active() == main)
    before = stacking()
    key(*keys)
    window = new_window(before)
    check(window != 0 and name(window).startswith(title), f"{title} opens and has the keyboard")
    return window


def scenarios(main, counters):
    # The main window's own box: Options > Open Folder > Screenshots in a
    # fresh program folder cannot open the missing folder.
    box_from(main, counters, "the main window", ["ctrl+9"])

    # The preferences window opens with the keyboard on Apply; the buttons
    # are Default, Cancel, Apply in the keyboard's order, so two Shift+Tab
    # reach Default, whose question is the window's box.
    prefs = open_secondary(main, ["F5"], "Preferences")
    if prefs:
        check(above(prefs, counters), "the preferences window stands above the counters window")
        box_from(prefs, counters, "the preferences window", ["shift+Tab", "shift+Tab", "space"], ["Escape"])
        key("Escape")
        check(wait_for("closed", lambda: find("Preferences") == 0) is True, "Esc closes the preferences window")
        check(wait_for("main", lambda: active() == main) is True,
              "the keyboard is back with the main window after the preferences window closes")

    # Esc in an open drop-down list closes only the list.
    prefs = open_secondary(main, ["F5"], "Preferences")
    if prefs:
        before = open_first_list()
        if check(before is not None, "a drop-down list of the preferences window opens from the keyboard"):
            key("Escape")
            check(wait_for("list closed", lambda: popups() <= before) is True, "Esc closes the open list")
            check(find("Preferences") == prefs, "Esc in an open drop-down list leaves the preferences window open")
        key("Escape")
        wait_for("closed", lambda: find("Preferences") == 0)

    # The formula builder, from the preferences' Counters page (the outline
    # is one Tab from Apply and finds a page by its typed name; Add Formula
    # is seven Tabs further): it stands above the preferences window, which
    # it belongs to, also when the player clicks the disabled preferences.
    prefs = open_secondary(main, ["F5"], "Preferences")
    if prefs:
        key("Tab")
        run("xdotool", "type", "--delay", "20", "Counters")
        before = stacking()
        key(*["Tab"] * 7, "space")
        builder = new_window(before)
        if check(name(builder) == "Counter Indicator Template Formula Builder", "Add Formula opens the builder"):
            check(transient_for(builder) == prefs, "the formula builder belongs to the preferences window")
            click_at(prefs, 5, 5)
            time.sleep(0.3)
            check(above(builder, prefs), "a click on the disabled preferences window leaves the builder above it")
            check(wait_for("builder", lambda: active() == builder) is True,
                  "a click on the disabled preferences window leaves the keyboard with the builder")
            key("Escape")
            check(wait_for("back", lambda: active() == prefs) is True,
                  "the keyboard is back with the preferences window after the builder closes")
        key("Escape")
        wait_for("closed", lambda: find("Preferences") == 0)

    # The About box: fixed size, no maximising or minimising; focus back.
    about = open_secondary(main, ["F1"], "about")
    if about:
        actions = prop(about, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"):
            check(f"_NET_WM_ACTION_{action}" not in actions, f"the About box does not offer {action}")
        hints = prop(about, "WM_NORMAL_HINTS")
        mins = re.search(r"minimum size: (\d+) by (\d+)", hints)
        maxs = re.search(r"maximum size: (\d+) by (\d+)", hints)
        check(bool(mins and maxs and mins.groups() == maxs.groups()), "the About box is a fixed-size window")
        key("Escape")
        check(wait_for("main", lambda: active() == main) is True,
              "the keyboard is back with the main window after the About box closes")

    # The About box's OK starts a new game; the counters window comes back
    # above the main window, not behind it.
    about = open_secondary(main, ["F1"], "about")
    if about:
        key("Return")
        check(wait_for("main", lambda: active() == main) is True,
              "the keyboard is back with the main window after the About box's OK")
        check(wait_for("counters above", lambda: above(counters, main)) is True,
              "the counters window stands above the main window after the About box's OK")

    # A box from each secondary window that opens one.
    secondary_boxes(main, counters)

    # Help > Index without the help page: its not-found box.
    box_from(main, counters, "the main window (Help > Index without the help page)", ["ctrl+F1"])

    enter_on_button(main, counters)
    window_class(main, counters)


def enter_on_button(main, counters):
    """Enter on a focused button clicks it, as Space does, also in a plain
    window: the preferences open with the keyboard on Apply, and Enter
    applies and closes them."""
    prefs = open_secondary(main, ["F5"], "Preferences")
    if not prefs:
        return
    key("Return")
    if not check(wait_for("applied", lambda: find("Preferences") == 0) is True,
                 "Enter on the focused Apply button applies and closes the preferences window"):
        key("Escape")
        wait_for("closed", lambda: find("Preferences") == 0)
    check(wait_for("main", lambda: active() == main) is True,
          "the keyboard is back with the main window after Enter applied the preferences")


def desktop_entry_value(name):
    path = os.path.join(DATA, "org.example.quorvex.gridprowler_quorvex.desktop")
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            if line.startswith(name + "="):
                return line.rstrip("\n").split("=", 1)[1]
    return None


def window_class(main, counters):
    """The windows carry the class the desktop entry names (StartupWMClass),
    so that a desktop shell ties them to the entry."""
    wanted = desktop_entry_value("StartupWMClass")
    check(wanted is not None, "the desktop entry names the window class")
    for window, what in ((main, "main"), (counters, "counters")):
        m = re.search(r'= "(.*)", "(.*)"', prop(window, "WM_CLASS"))
        check(bool(m) and m.group(2) == wanted,
              f"the {what} window's class is the entry's StartupWMClass ({m.groups() if m else None})")


def frame_geometry(window):
    """The window's frame (left, top, width, height) as the window manager drew it."""
    info = run("xwininfo", "-id", str(window))
    values = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
    extents = [int(v) for v in re.findall(r"\d+", prop(window, "_NET_FRAME_EXTENTS").split("=")[-1])]
    left, right, top, bottom = extents if len(extents) == 4 else (0, 0, 0, 0)
    return (values["Absolute upper-left X"] - left, values["Absolute upper-left Y"] - top,
            values["Width"] + left + right, values["Height"] + top + bottom)


def open_statistics(main, counters, what):
    """Opens the statistics from the main window with F7, past the box that
    says the history is empty; returns the window (0 when it did not open)."""
    wait_for("main active", lambda: active() == main)
    if open_box(counters, f"the main window (Statistics with an empty history{what})", ["F7"]):
        key("Return")
    return wait_for("statistics", lambda: active() if name(active()) == "Statistics" else 0)


def statistics_moved_off_screen(main, counters):
    """The statistics window (at least 640 x 480) goes where the player
    moves it, partly off the screen, and is closed by its close box, which
    keeps that place; then the program ends and keeps it too."""
    stats = open_statistics(main, counters, "")
    if not check(stats != 0, "the statistics window opens"):
        return
    mins = re.search(r"minimum size: (\d+) by (\d+)", prop(stats, "WM_NORMAL_HINTS"))
    check(bool(mins) and mins.groups() == ("640", "480"),
          f"the statistics window's minimum size is 640 x 480 ({mins.groups() if mins else None})")
    run("xdotool", "windowmove", str(stats), "1000", "600")
    check(wait_for("moved", lambda: frame_geometry(stats)[0] >= 990, 2) is True,
          f"the statistics window goes where the player moves it ({frame_geometry(stats)})")
    time.sleep(0.3)
    check(frame_geometry(stats)[0] >= 990, f"the statistics window stays there ({frame_geometry(stats)})")
    run("xdotool", "windowsize", str(stats), "900", "500")
    key("alt+F4")  # the window manager's close, as the close box: the place is kept
    # The history is read again on the way out, and found empty.
    box = wait_for("box", lambda: active() if active() not in (0, stats, main) else 0)
    if box:
        key("Return")
    wait_for("main", lambda: active() == main)
    key("alt+F4")  # the program ends and writes its configuration


def statistics_opened_on_screen(main, counters):
    """At the first opening of a run, the statistics window left partly off
    the screen in the last run stands whole on the screen, by its frame."""
    stats = open_statistics(main, counters, ", in a new run")
    if check(stats != 0, "the statistics window opens in a new run"):
        owned_by_main(main, stats, "the statistics window")
        time.sleep(1.0)
        left, top, width, height = frame_geometry(stats)
        check(left >= 0 and top >= 0 and left + width <= 1280 and top + height <= 1024,
              f"the statistics window's frame is on the screen ({left},{top} {width}x{height})")
        close_secondary(main, stats, "the statistics window")


def secondary_boxes(main, counters):
    # The statistics: with an empty history the main window says so first;
    # the window then opens, and one Tab reaches SAVE GRID, whose save
    # dialog is the window's box.
    wait_for("main active", lambda: active() == main)
    if open_box(counters, "the main window (Statistics with an empty history)", ["F7"]):
        key("Return")
    stats = wait_for("statistics", lambda: active() if name(active()) == "Statistics" else 0)
    if check(stats != 0, "the statistics window opens and has the keyboard"):
        box_from(stats, counters, "the statistics window", ["Tab", "space"], ["Escape"])
        close_secondary(main, stats, "the statistics window")

    # The custom board: a width out of range, applied with Enter.
    board = open_secondary(main, ["4"], "Custom Board Setup")
    if board:
        box_from(board, counters, "the custom board window", ["9", "9", "Return"])
        close_secondary(main, board, "the custom board window")

    # The debug protocol: Save As (Ctrl+S).
    debug = open_secondary(main, ["d"], "Debug Protocol")
    if debug:
        box_from(debug, counters, "the debug window", ["ctrl+s"], ["Escape"])
        close_secondary(main, debug, "the debug window")

    # The chat commands' Request box (Options > IRC Addon, its second
    # command, from the keyboard: Alt opens the Game menu, Right the Options
    # menu at its first item, then up past Plugins). Cancel keeps the preset
    # game number, which an empty history does not hold: a second box says so.
    wait_for("main active", lambda: active() == main)
    before = stacking()
    key("alt")
    key("Right", "Up", "Up", "Right", "Down", "Return")
    request = new_window(before)
    if check(name(request) == "Request", "the chat Request box opens from the keyboard"):
        check(above(request, counters), "the chat Request box stands above the counters window")
        if open_box(counters, "the main window (a game the history does not hold)", ["Escape"]):
            key("Return")
        check(wait_for("main", lambda: active() == main) is True,
              "the keyboard is back with the main window after the chat boxes close")


def close_secondary(main, window, what):
    key("Escape")
    check(wait_for("closed", lambda: window not in stacking()) is True, f"Esc closes {what}")
    check(wait_for("main", lambda: active() == main) is True,
          f"the keyboard is back with the main window after {what} closes")


def long_replay(work):
    """A replay file of an expert game that lasts five minutes (mouse moves
    only), written with the golden replays' maker."""
    maker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "core", "replay", "golden",
                         "make_golden.py")
    spec = importlib.util.spec_from_file_location("make_golden", maker)
    golden = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(golden)
    scenario = dict(golden.EXPERT, events=[(1, 0, 200, 100, 0), (2, 0, 210, 110, 0), (300, 0, 220, 120, 0)])
    path = os.path.join(work, "long.qvf")
    with open(path, "wb") as replay:
        replay.write(golden.replay(scenario))
    return path


def playback_keys(main, replay):
    """During playback the player works in the progress bar, then activates
    the main window through the window manager: the main window's keys (D
    for the debug protocol, F2 for a new game) work at once."""
    for command, opened in (("d", True), ("F2", False)):
        wait_for("main active", lambda: active() == main)
        key("F4")
        dialog = wait_for("open dialog", lambda: active() if active() != main else 0)
        if not check(dialog != 0, "Play Video opens its file dialog"):
            return
        run("xdotool", "type", "--delay", "5", replay)
        key("Return")
        bar = wait_for("progress bar", lambda: find("Replay Progress Control Bar"))
        if not check(bar != 0 and wait_for("played", lambda: active() == main) is True,
                     "the replay plays with the keyboard back on the main window"):
            return
        click_at(bar, bar_width(bar) * 3 // 5, 15)  # the progress track
        check(wait_for("bar active", lambda: active() == bar) is True, "a click in the progress bar activates it")
        run("xdotool", "windowactivate", str(main))
        check(wait_for("main", lambda: active() == main) is True, "the window manager activates the main window")
        before = stacking()
        key(command)
        if opened:
            debug = new_window(before)
            check(name(debug).startswith("Debug Protocol"), "D opens the debug protocol during playback")
            key("Escape")
        else:
            check(wait_for("ended", lambda: bar not in stacking()) is True,
                  "F2 ends the playback (the progress bar closes)")


def bar_width(window):
    m = re.search(r"Width: (\d+)", run("xwininfo", "-id", str(window)))
    return int(m.group(1)) if m else 400


def boss_key_cycles(main, what):
    """Two boss-key cycles: each restoring press shows and activates the main window."""
    for cycle in (1, 2):
        key("alt+F2")  # hides every window
        wait_for("hidden", lambda: find_shown(main) == 0, 2)
        key("alt+F2")  # restores
        shown = wait_for("main back", lambda: active() == main and "HIDDEN" not in prop(main, "_NET_WM_STATE"))
        check(bool(shown), f"the boss key's restoring press shows and activates the main window {what} ({cycle})")


def find_shown(window):
    return window if window in stacking() and "HIDDEN" not in prop(window, "_NET_WM_STATE") else 0


def help_scenarios(main, counters):
    playback_keys(main, REPLAY[0])

    # Help > Index with the help page: the page opens in the desktop's viewer
    # and the main window is minimised; the player restores it through the
    # window manager, then uses the boss key.
    wait_for("main active", lambda: active() == main)
    key("ctrl+F1")
    check(wait_for("minimised", lambda: "HIDDEN" in prop(main, "_NET_WM_STATE")) is True,
          "Help > Index minimises the main window")
    run("xdotool", "windowactivate", str(main))
    wait_for("main", lambda: active() == main and "HIDDEN" not in prop(main, "_NET_WM_STATE"))
    boss_key_cycles(main, "after Help > Index and a restore")

    # A minimise and restore through the window manager, then the boss key
    # with the window minimised again.
    run("xdotool", "windowminimize", str(main))
    wait_for("hidden", lambda: "HIDDEN" in prop(main, "_NET_WM_STATE"))
    run("xdotool", "windowactivate", str(main))
    wait_for("main", lambda: active() == main)
    run("xdotool", "windowminimize", str(main))
    wait_for("hidden", lambda: "HIDDEN" in prop(main, "_NET_WM_STATE"))
    boss_key_cycles(main, "left minimised")


def owned_by_main(main, window, what):
    """`window` belongs to the main window and stands above it."""
    check(transient_for(window) == main, f"{what} belongs to the main window")
    check(wait_for("above", lambda: above(window, main)) is True, f"{what} stands above the main window")


def click_board(main):
    """A click near the board's lower right corner (above the player panel):
    a cell of the expert board that the counters window at its default place
    leaves free."""
    m = re.search(r"Width: (\d+).*?Height: (\d+)", run("xwininfo", "-id", str(main)), re.S)
    width, height = (int(m.group(1)), int(m.group(2))) if m else (400, 300)
    click_at(main, width - 30, height - 55)
    time.sleep(0.3)


def owner_scenarios(main, counters):
    """The counters window stays above the main window: after a level change
    and a board click in a fresh program folder, and after the About box and
    the debug window were opened and closed."""
    wait_for("main active", lambda: active() == main)
    key("3")
    time.sleep(0.3)
    click_board(main)
    owned_by_main(main, counters, "the counters window (after the expert level and a board click)")
    for keys, title, close in ((["F1"], "about", "Escape"), (["d"], "Debug Protocol", "Escape")):
        if open_secondary(main, keys, title):
            key(close)
            wait_for("main", lambda: active() == main)
            click_board(main)
            counters = wait_for("counters", lambda: find_shown(counters) or find("Counters"))
            owned_by_main(main, counters, f"the counters window (after {title} was opened and closed)")
    boss_key_after_minimise(main, counters)
    always_on_top_applied(main, counters)


def boss_key_after_minimise(main, counters):
    """F6 and Esc (the counters window hidden and shown again), the main
    window minimised through the window manager, then the boss key twice:
    the counters window comes back shown, above the main window."""
    wait_for("main active", lambda: active() == main)
    key("F6")
    wait_for("high scores", lambda: active() != main)
    key("Escape")
    wait_for("main", lambda: active() == main)
    run("xdotool", "windowminimize", str(main))
    wait_for("minimised", lambda: "HIDDEN" in prop(main, "_NET_WM_STATE"))
    key("alt+F2")
    wait_for("hidden", lambda: find_shown(main) == 0, 2)
    key("alt+F2")
    wait_for("main back", lambda: active() == main and "HIDDEN" not in prop(main, "_NET_WM_STATE"))
    check(wait_for("counters", lambda: find_shown(counters)) == counters,
          "the boss key's restoring press shows the counters window after a minimise")
    owned_by_main(main, counters, "the counters window (after the boss key)")


def always_on_top_applied(main, counters):
    """Always on Top applied in the preferences makes the main window's native
    window anew: the counters window belongs to the new one and stays above
    it. (The outline finds the System page by its typed name; its sixth
    check box is Always on Top, and seven Tabs further is Apply.)"""
    prefs = open_secondary(main, ["F5"], "Preferences")
    if not prefs:
        return
    key("Tab")
    run("xdotool", "type", "--delay", "20", "System")
    key(*["Tab"] * 6, "space", *["Tab"] * 7, "space")
    main = wait_for("main anew", lambda: find("Gridprowler Quorvex ") if find("Gridprowler Quorvex ") != main else 0)
    if check(main != 0 and "ABOVE" in prop(main, "_NET_WM_STATE"), "Always on Top applied keeps the main window on top"):
        counters = wait_for("counters", lambda: find_shown(counters) or find("Counters"))
        owned_by_main(main, counters, "the counters window (after Always on Top was applied)")


def command_line_replay(main, counters):
    """A replay given on the command line: its progress bar belongs to the
    main window and stands above it."""
    bar = wait_for("progress bar", lambda: find("Replay Progress Control Bar"))
    if check(bar != 0, "a replay given on the command line shows its progress bar"):
        owned_by_main(main, bar, "the progress bar of a command-line replay")


def popups():
    """The program's shown windows the window manager does not manage (an
    open drop-down list, a menu): mapped children of the root window that
    are not in the window manager's client list."""
    managed = set(stacking())
    shown = run("xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "").split()
    return {int(w) for w in shown if int(w) not in managed}


def open_first_list(tabs=40):
    """Moves the keyboard along the window with Tab and tries F4 (which opens
    a drop-down list) at each stop, until a list opens; returns the unmanaged
    windows shown before it opened (None when no list opened)."""
    before = popups()
    for _ in range(tabs):
        key("Tab")
        key("F4")
        if wait_for("list", lambda: popups() - before, 0.3):
            return before
    return None


def left_edge(window):
    m = re.search(r"Position: (-?\d+),", run("xdotool", "getwindowgeometry", str(window)))
    return int(m.group(1)) if m else None


def menu_keys(main, counters):
    """The keyboard's ways into the menus, as a player without a mouse uses
    them: F10 and a tap of Alt open the first menu (Game), Alt with a menu
    title's access key opens that menu (Options, then Help further right);
    Escape closes it again."""
    lefts = {}
    for keys, what in ((("F10",), "F10"), (("alt",), "a tap of Alt"), (("alt+o",), "Alt+O"),
                       (("alt+h",), "Alt+H")):
        wait_for("main active", lambda: active() == main)
        before = popups()
        key(*keys)
        opened = wait_for("menu", lambda: popups() - before, 2)
        if check(len(opened) == 1, f"{what} opens a menu of the main window"):
            lefts[what] = left_edge(opened.pop())
        key("Escape")
        key("Escape")
        check(wait_for("closed", lambda: not (popups() - before), 2) is True, f"Escape closes the menu {what} opened")
    if len(lefts) == 4:
        check(lefts["F10"] == lefts["a tap of Alt"] < lefts["Alt+O"] < lefts["Alt+H"],
              f"F10 and Alt open the Game menu, Alt+O and Alt+H the menus to its right ({lefts})")
    check(active() == main, "the keyboard is back with the main window after the menus")


def open_menus():
    """The program's menus shown: its windows on the screen that the window
    manager does not manage (the window manager's own frames are not the
    program's)."""
    wanted = desktop_entry_value("StartupWMClass")
    return {w for w in popups() if f'"{wanted}"' in prop(w, "WM_CLASS")}


def boss_key_held(hold):
    """The boss key as players press it: Alt held past F2, released a little later."""
    run("xdotool", "keydown", "alt")
    run("xdotool", "key", "F2")
    time.sleep(hold)
    run("xdotool", "keyup", "alt")


def no_menu_after(main, what):
    time.sleep(0.5)
    check(not open_menus(), f"no menu is open after {what}")
    key("Escape")
    key("Escape")
    wait_for("closed", lambda: not open_menus(), 2)


def alt_taps(main, counters):
    """A tap of Alt is Alt alone: the boss key pressed with Alt held past F2
    (hiding and restoring) and Alt with a click on the board, which the
    window manager takes, open no menu."""
    for hold in (0.02, 0.3):
        wait_for("main active", lambda: active() == main)
        boss_key_held(hold)
        wait_for("hidden", lambda: find_shown(main) == 0, 2)
        boss_key_held(hold)
        check(wait_for("main back", lambda: active() == main) is True,
              f"the boss key held {hold} s hides and restores the main window")
        no_menu_after(main, f"the boss key with Alt held {hold} s past F2")
    wait_for("main active", lambda: active() == main)
    run("xdotool", "keydown", "alt")
    click_board(main)
    run("xdotool", "keyup", "alt")
    no_menu_after(main, "Alt with a click on the board")
    counters_close_box(main, counters)


def title_box(window, from_right):
    """A box of the window manager's title bar, `from_right` boxes from its
    right end (0: the close box), as openbox's default theme draws them."""
    left, top, width, _ = frame_geometry(window)
    extents = [int(v) for v in re.findall(r"\d+", prop(window, "_NET_FRAME_EXTENTS").split("=")[-1])]
    title = extents[2] if len(extents) == 4 else 20
    return left + width - title // 2 - 2 - 16 * from_right, top + title // 2


def counters_close_box(main, counters):
    """The window manager offers the counters window a close box (its
    minimise, which it has not, is checked by wm_minimise.py): its close is
    the Show Counters command, so one C shows it again."""
    x, y = title_box(counters, 0)
    run("xdotool", "mousemove", str(x), str(y), "click", "1")
    check(wait_for("closed", lambda: find_shown(counters) == 0, 2) is True,
          "the counters window's close box hides it")
    run("xdotool", "windowactivate", str(main))
    wait_for("main active", lambda: active() == main)
    key("c")
    check(wait_for("shown", lambda: find_shown(counters)) == counters,
          "one C shows the counters window after its close box")


def centred_over(box, owner, what):
    """The box's frame stands centred over its owner's frame (fraction
    dropped), kept on the 1280 x 1024 screen."""
    left, top, width, height = frame_geometry(owner)
    placed = frame_geometry(box)
    want_left = min(max(int(left + width / 2 - placed[2] / 2), 0), 1280 - placed[2])
    want_top = min(max(int(top + height / 2 - placed[3] / 2), 0), 1024 - placed[3])
    check(placed[:2] == (want_left, want_top), f"{what} stands centred over its window ({placed} for {want_left},{want_top})")


def boss_key_off(main, counters):
    """With the boss key switched off, Alt held past F2 does nothing at all;
    the statistics window opens at its minimum size for a smaller saved size.
    The boxes of the statistics and the high scores stand centred over their
    windows."""
    wait_for("main active", lambda: active() == main)
    boss_key_held(0.2)
    check(find_shown(main) == main and active() == main, "the boss key switched off leaves the main window")
    no_menu_after(main, "Alt held past F2 with the boss key switched off")
    scores = open_secondary(main, ["F6"], "Local High Scores")
    if scores:
        box = open_box(counters, "the high scores (Reload)", ["shift+Tab", "space"])
        if box:
            time.sleep(0.5)
            centred_over(box, scores, "the high scores' question")
            key("Escape")
            wait_for("back", lambda: active() == scores)
        close_secondary(main, scores, "the high scores")
    wait_for("main active", lambda: active() == main)
    box = open_box(counters, "the main window (Statistics with an empty history)", ["F7"])
    if box:
        time.sleep(0.5)
        centred_over(box, main, "the box saying the history is empty")
        key("Return")
    stats = wait_for("statistics", lambda: active() if name(active()) == "Statistics" else 0)
    if check(stats != 0, "the statistics window opens"):
        time.sleep(0.5)
        size = re.search(r"Width: (\d+).*?Height: (\d+)", run("xwininfo", "-id", str(stats)), re.S)
        check(bool(size) and size.groups() == ("640", "480"),
              f"the statistics window saved smaller opens at 640 x 480 ({size.groups() if size else None})")
        close_secondary(main, stats, "the statistics window")


def start(args, env=None):
    return subprocess.Popen(args, env=env or ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def start_display(started):
    """Xvfb on a display number of its own choosing (free on this machine)."""
    read, write = os.pipe()
    started.append(subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp"], pass_fds=(write,),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    ENV["DISPLAY"] = ":" + number


def program_copy(work, with_help, name=None):
    """The program next to its own data folder: the shipped files, with or
    without the help page."""
    folder = os.path.join(work, name or ("program-help" if with_help else "program-nohelp"))
    os.makedirs(folder)
    shutil.copy2(PROGRAM, os.path.join(folder, "quorvex"))
    shutil.copytree(DATA, os.path.join(folder, "data"), ignore=None if with_help else shutil.ignore_patterns("help"))
    return os.path.join(folder, "quorvex")


def fake_viewer(work):
    """An xdg-open that opens nothing, so the help page reaches no real program."""
    folder = os.path.join(work, "bin")
    os.makedirs(folder)
    with open(os.path.join(folder, "xdg-open"), "w") as viewer:
        viewer.write("#!/bin/sh\nexit 0\n")
    os.chmod(os.path.join(folder, "xdg-open"), 0o755)
    return folder


def with_program(work, label, program, scenario, args=(), folder=None, config=None):
    """Runs the program in a fresh program folder and temporary folder (or in
    those of the run labelled `folder`), with the configuration lines `config`
    when given, hands its main and counters windows to `scenario`, then ends
    it (unless the scenario ended it)."""
    home, tmp = os.path.join(work, folder or label, "home"), os.path.join(work, folder or label, "tmp")
    os.makedirs(home, exist_ok=folder is not None)
    os.makedirs(tmp, exist_ok=folder is not None)
    if config:
        with open(os.path.join(home, "quorvex.dat"), "w", newline="\r\n") as file:
            file.write("\n".join(config) + "\n")
    env = dict(ENV, QUORVEX_HOME=home, TMPDIR=tmp, PATH=fake_viewer(os.path.join(work, label)) + ":" + ENV["PATH"])
    process = start([program, *args], env)
    try:
        main_window = wait_for("main", lambda: find("Gridprowler Quorvex ") or find("Gridprowler Quorvex"), 10)
        counters = wait_for("counters", lambda: find("Counters"), 5)
        if check(main_window != 0 and counters != 0, f"the program ({label}) shows its main and counters windows"):
            run("xdotool", "windowactivate", str(main_window))
            scenario(main_window, counters)
    finally:
        stop(process)


def stop(process):
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def run_suite(runs):
    """Starts a display of its own with openbox, hands `runs` a fresh work
    folder, then ends what it started; returns the exit status."""
    for tool in ("Xvfb", "openbox", "xdotool", "xprop"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing: run scripts/setup.sh")
            return 1
    work = tempfile.mkdtemp(prefix="qv_wm_")
    started = []
    try:
        start_display(started)
        started.append(start(["openbox"]))
        wait_for("window manager", lambda: root_windows("_NET_SUPPORTING_WM_CHECK"), 5)
        runs(work)
    finally:
        for p in reversed(started):
            stop(p)
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(FAILURES)} failure(s)")
    return 1 if FAILURES else 0


def behaviour_runs(work):
    REPLAY[0] = long_replay(work)
    with_program(work, "nohelp", program_copy(work, False), scenarios)
    helped = program_copy(work, True)
    with_program(work, "help", helped, help_scenarios)
    with_program(work, "owners", helped, owner_scenarios)
    with_program(work, "replay", helped, command_line_replay, (REPLAY[0],))
    with_program(work, "menus", helped, menu_keys)
    with_program(work, "alt-taps", helped, alt_taps)
    with_program(work, "boss-key-off", helped, boss_key_off,
                 config=["[SYSTEM]", "doEnableBossKey=0", "[OTHER PARAMS]", "posHistW=300", "posHistH=200"])
    statistics = program_copy(work, False, "program-statistics")
    with_program(work, "statistics", statistics, statistics_moved_off_screen)
    with_program(work, "statistics-again", statistics, statistics_opened_on_screen, folder="statistics")


if __name__ == "__main__":
    sys.exit(run_suite(behaviour_runs))
