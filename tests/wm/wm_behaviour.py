#!/usr/bin/env python3
"""Window behaviour under a real window manager.

Starts the program under Xvfb with openbox, its own display, program folder
and temporary folder; drives it with real key presses and clicks (xdotool)
and reads the window manager's properties (xprop): which window is active,
the stacking order and the windows' states and allowed actions. Ends only
the processes it started.

usage: wm_behaviour.py <program> [display number]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM = sys.argv[1]
DISPLAY = ":" + (sys.argv[2] if len(sys.argv) > 2 else "93")
ENV = dict(os.environ, DISPLAY=DISPLAY)
ENV.pop("QT_QPA_PLATFORM", None)
FAILURES = []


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


def width_of(window):
    for line in run("xdotool", "getwindowgeometry", "--shell", str(window)).splitlines():
        if line.startswith("WIDTH="):
            return int(line[len("WIDTH="):])
    return 0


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


def box_from(opener, counters, opener_name, open_keys, close_keys=("Return",)):
    """Opens a box from `opener`, checks it stands above the counters window,
    closes it and checks the keyboard is back with the opener."""
    wait_for("opener active", lambda: active() == opener)
    before = stacking()
    key(*open_keys)
    box = new_window(before)
    if not check(box != 0, f"a box opens from {opener_name}"):
        return
    check(above(box, counters), f"the box from {opener_name} stands above the counters window")
    key(*close_keys)
    check(wait_for("opener active", lambda: active() == opener) is True,
          f"the keyboard is back with {opener_name} after its box closes")


def open_secondary(main, keys, title):
    wait_for("main active", lambda: active() == main)
    before = stacking()
    key(*keys)
    window = new_window(before)
    check(window != 0 and name(window) == title, f"{title} opens and has the keyboard")
    return window


def scenarios(main, counters):
    # The main window's own box: Options > Open Folder > Screenshots in a
    # fresh program folder cannot open the missing folder.
    box_from(main, counters, "the main window", ["ctrl+9"])

    # The preferences window: a refused player identification text (no "!")
    # gives a box on Apply; then Esc in the open Country list.
    prefs = open_secondary(main, ["F5"], "Preferences")
    if prefs:
        check(above(prefs, counters), "the preferences window stands above the counters window")
        # The "!!!" button's note; the button keeps to the window's right
        # edge, whose place depends on the width the captions need.
        click_at(prefs, width_of(prefs) - 31, 210)
        box = wait_for("box", lambda: active() if active() not in (prefs, main) else 0)
        if check(box != 0, "a box opens from the preferences window"):
            check(above(box, counters), "the box from the preferences window stands above the counters window")
            key("Return")
            check(wait_for("back", lambda: active() == prefs) is True,
                  "the keyboard is back with the preferences window after its box closes")
        key("Escape")
        check(wait_for("closed", lambda: find("Preferences") == 0) is True, "Esc closes the preferences window")
        check(wait_for("main", lambda: active() == main) is True,
              "the keyboard is back with the main window after the preferences window closes")

    # Esc in an open drop-down list closes only the list.
    prefs = open_secondary(main, ["F5"], "Preferences")
    if prefs:
        combo = find_combo_point(prefs)
        click_at(prefs, *combo)
        time.sleep(0.4)
        key("Escape")
        time.sleep(0.4)
        check(find("Preferences") == prefs, "Esc in an open drop-down list leaves the preferences window open")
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

    # The boss key after a minimise: the restoring press shows and activates
    # the main window whatever its state.
    run("xdotool", "windowminimize", str(main))
    wait_for("hidden", lambda: "HIDDEN" in prop(main, "_NET_WM_STATE"))
    run("xdotool", "windowactivate", str(main))
    wait_for("main", lambda: active() == main)
    run("xdotool", "windowminimize", str(main))
    wait_for("hidden", lambda: "HIDDEN" in prop(main, "_NET_WM_STATE"))
    for cycle in (1, 2):
        key("alt+F2")  # hides (the window is minimised: the system-wide key)
        time.sleep(0.5)
        key("alt+F2")  # restores
        shown = wait_for("main back", lambda: active() == main and "HIDDEN" not in prop(main, "_NET_WM_STATE"))
        check(bool(shown), f"the boss key's restoring press shows and activates a minimised main window ({cycle})")


def find_combo_point(prefs):
    """The Country list's place in the preferences window (first page)."""
    return (380, 135)


def main_program(home, tmp):
    env = dict(ENV, QUORVEX_HOME=home, TMPDIR=tmp)
    return subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def start(args, **kw):
    return subprocess.Popen(args, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def main():
    for tool in ("Xvfb", "openbox", "xdotool", "xprop"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing: run scripts/setup.sh")
            return 1
    work = tempfile.mkdtemp(prefix="qv_wm_")
    home, tmp = os.path.join(work, "home"), os.path.join(work, "tmp")
    os.makedirs(home)
    os.makedirs(tmp)
    started = []
    try:
        started.append(start(["Xvfb", DISPLAY, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"]))
        if not wait_for("display", lambda: run("xdpyinfo") if shutil.which("xdpyinfo") else xprop("-root", "_X"), 5):
            time.sleep(1)
        started.append(start(["openbox"]))
        wait_for("window manager", lambda: root_windows("_NET_SUPPORTING_WM_CHECK"), 5)
        started.append(main_program(home, tmp))
        main_window = wait_for("main", lambda: find("Gridprowler Quorvex ") or find("Gridprowler Quorvex"), 10)
        counters = wait_for("counters", lambda: find("Counters"), 5)
        if check(main_window != 0 and counters != 0, "the program shows its main and counters windows"):
            run("xdotool", "windowactivate", str(main_window))
            scenarios(main_window, counters)
    finally:
        for p in reversed(started):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(FAILURES)} failure(s)")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
