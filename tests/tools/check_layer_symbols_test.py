#!/usr/bin/env python3
"""Plants faults in tiny libraries and checks that check_layer_symbols.py finds each.

Usage: check_layer_symbols_test.py CHECKER CXX AR NM
"""
import pathlib
import subprocess
import sys
import tempfile

# Each library's source; "low" and "high" are layers, "side" and "other" groups, "app" the top.
SOURCES = {
    "low": "int Low() { return 1; }",
    "high": "int Low(); int High() { return Low() + 1; }",
    "side": "int High(); int Side() { return High(); }",
    "other": "int Other() { return 3; }",
    "app": "int Side(); int Other(); int App() { return Side() + Other(); }",
}
# A fault: the source replaced, and the words the checker must print.
FAULTS = {
    "a layer calls up": ("low", "int High(); int Low() { return High(); }", "qv_low takes High()"),
    "a group calls its sibling": ("side", "int Other(); int Side() { return Other(); }", "qv_side takes Other()"),
    "a group calls the top": ("other", "int App(); int Other() { return App(); }", "qv_other takes App()"),
}


def build(folder: pathlib.Path, cxx: str, ar: str, sources: dict) -> None:
    for name, text in sources.items():
        src, obj = folder / f"{name}.cpp", folder / f"{name}.o"
        src.write_text(text + "\n")
        subprocess.run([cxx, "-c", str(src), "-o", str(obj)], check=True)
        lib = folder / f"libqv_{name}.a"
        lib.unlink(missing_ok=True)
        subprocess.run([ar, "rcs", str(lib), str(obj)], check=True)


def check(checker: str, nm: str, folder: pathlib.Path):
    run = subprocess.run([sys.executable, checker, nm, str(folder), "low", "high", "--", "side", "other", "--",
                          "app"], capture_output=True, text=True)
    return run.returncode, run.stdout


def main() -> int:
    checker, cxx, ar, nm = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        build(folder, cxx, ar, SOURCES)
        code, out = check(checker, nm, folder)
        if code != 0:
            failures.append(f"the sound libraries were refused:\n{out}")
        for what, (name, text, words) in FAULTS.items():
            build(folder, cxx, ar, {**SOURCES, name: text})
            code, out = check(checker, nm, folder)
            if code != 1 or words not in out:
                failures.append(f"{what}: not found (exit {code}):\n{out}")
        build(folder, cxx, ar, {**SOURCES, "stray": "int Stray() { return 4; }"})
        code, out = check(checker, nm, folder)
        if code != 1 or "qv_stray is not checked" not in out:
            failures.append(f"a library nobody named: not found (exit {code}):\n{out}")
    for line in failures:
        print(line)
    print("checker self-test ok" if not failures else f"{len(failures)} planted fault(s) missed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
