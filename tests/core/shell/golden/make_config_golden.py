#!/usr/bin/env python3
"""Writes quorvex_defaults.dat: the configuration file of a record holding the
defaults, with LastPath "/home/player/qv", saved at "Fri, 15 Mar 2024 at 14_30_15".
Built from the file layout alone, independently of the program's writer."""
import os

defaults = {
    "LastPath": '"/home/player/qv"',
    "hsBegTime": "999,99", "hsBegName": "Anonymous", "hsBegJump": "0,00", "hsBeg3bvs": "0,00",
    "hsIntTime": "999,99", "hsIntName": "Anonymous", "hsIntJump": "0,00", "hsInt3bvs": "0,00",
    "hsExpTime": "999,99", "hsExpName": "Anonymous", "hsExpJump": "0,00", "hsExp3bvs": "0,00",
    "posMainX": "0", "posMainY": "0", "posCountersX": "158", "posCountersY": "52",
    "posProgressBarX": "0", "posProgressBarY": "0", "posHistX": "0", "posHistY": "0",
    "posHistW": "800", "posHistH": "600",
}
sections = [
    ("OTHER PARAMS", list(defaults.items())),
    ("PLAYER", [("ShowIDText", "1"), ("UserIDText", "Anonymous! Press F5 for Setup"), ("doHistoryLog", "1"),
                ("ReplayName", "Anonymous"), ("BegName", "Beg"), ("IntName", "Int"), ("ExpName", "Exp"),
                ("ReplayFileName", "<mode>_<time>_3BV=<3bv>_3BVs=<3bv/s>_<name>"), ("CountryNumber", "0")]),
    ("GAME STYLE", [("doStartUpMode", "0"), ("skinNumber", "0"), ("skinTimerNumber", "0"), ("doMarks", "0"),
                    ("doShowTenths", "0"), ("doTimer", "1"), ("doShowCounters", "1"), ("doShowCountersTitle", "1"),
                    ("doShowCntGreenBorder", "1"), ("doBoardClearance", "0"), ("seClearanceCompl", "10"),
                    ("doClearanceOnMiddleBtn", "0"), ("doClearanceOnLeftBtn", "0"), ("doFillFlags", "1"),
                    ("doShowEquals", "1")]),
    ("CHEAT MODE", [(k, "0") for k in ["doDisableTimer", "doZeroTimer0", "doAutoFlag", "doDisableGroupOpen",
                                       "doDisableRightClicks", "doInfiniteLives", "doShowProbabilities",
                                       "doShowMinesPos", "doShow3BVAfterGameStart", "doApprox3BV", "doApprox3BV2",
                                       "doMustHave7", "doMustHave8"]]
                   + [("se3BVValue", "200"), ("se3BVValue2", "1"), ("seAttemptsValue", "1")]),
    ("COUNTER", [("widthCr1", "60"), ("widthCr2", "60")]),
    ("SYSTEM", [("doHighPriority", "1"), ("doBitBlt", "1"), ("doEnableBossKey", "1"), ("doClipCursor", "0"),
                ("doAlwaysOnTop", "0"), ("doProhibitMultInstances", "1"), ("doSeekPlugins", "0")]),
    ("LANGUAGE", [("langFileName", "_english.lng")]),
    ("AUTOMATION", [("doCond1", "1"), ("doCond2", "1"), ("doCond3", "1"),
                    ("Rule1", "mode=1 and time<10 and completion=100"),
                    ("fName1", "<mode>_<time>_3BV=<3bv>_3BVs=<3bv/s>_<name>"),
                    ("Rule2", "mode=2 and time<50 and completion=100"),
                    ("fName2", "<mode>_<time>_3BV=<3bv>_3BVs=<3bv/s>_<name>"),
                    ("Rule3", "mode=3 and time<150 and completion=100"),
                    ("fName3", "<mode>_<time>_3BV=<3bv>_3BVs=<3bv/s>_<name>")]),
    ("MULTIPLAYER", [("doBlockChat", "0")]),
    ("IRC_SCRIPT", [("doIRCtype", "2"), ("cbIRCColor1", "0"), ("cbIRCColor2", "0"),
                    ("cbBlastedCopyTemplate", "0"), ("cbFinishedCopyTemplate", "1"),
                    ("cbCountersExcludeList", "0"), ("mCntExcludeList", "debug\\nleft\\nright\\ndouble\\n")]),
    ("MOUSE_CHART", [("DarkenBoard", "1"), ("mpShowCells", "1"), ("ShowMousePath", "1"), ("ShowDownState", "1"),
                     ("ShowLeftCl", "1"), ("ShowRightCl", "1"), ("ShowDoubleCl", "1"), ("mPathColor", "0"),
                     ("mpLColor", "3"), ("mpRColor", "8"), ("mpDColor", "7")]),
]

lines = [b";Gridprowler Quorvex (Version 0.43 demo)", b";Configuration File",
         b";Saved Fri, 15 Mar 2024 at 14_30_15", b";Read-only! Manual edition prohibited!",
         ";(не влезай - убъёт)".encode("cp1251")]
for name, pairs in sections:
    lines += [b"", f"[{name}]".encode()]
    lines += [f"{k}={v}".encode() for k, v in pairs]
lines += [b"", b"[ENCRYPT]",
          ("cs0=" + "Удачи всем игрокам и быстрых игр").encode("cp1251"),
          ("cs1=" + "Честной игры и новых рекордов всем!!").encode("cp1251"),
          b"csO=33474393", b"", b"[WARNING!!! NEVER EDIT THESE VALUES:!!!]",
          b";debugShowMathModuleErrors=0", b";END"]
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "quorvex_defaults.dat"), "wb") as f:
    f.write(b"".join(line + b"\r\n" for line in lines))
