#!/usr/bin/env python3
"""Checks that the source folders are layers.

Each folder below may include only itself and the folders listed before it.
An include of a later folder (a wrong-way include) or an include of a file
that does not exist under src/ fails the check. Exit status 1 on a failure,
with one line per offending include.
"""
import pathlib
import re
import sys

# Lowest first. The core folders never include Qt; the window folders come
# after every core folder; app/ is the composition root on top.
LAYERS = [
    "base",
    "engine",
    "replay",
    "history",
    "counters",
    "flows",
    "shell",
    "platform",
    "components",
    "shell/ui",
    "replay/ui",
    "history/ui",
    "counters/ui",
    "app",
]
# Window folders that sit side by side: none of them may include another.
SIBLINGS = {"replay/ui", "history/ui", "counters/ui"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(rel: str) -> str:
    """The layer a path under src/ (or app/) belongs to."""
    parts = rel.split("/")
    if parts[0] == "app":
        return "app"
    if len(parts) >= 3 and parts[1] == "ui":
        return parts[0] + "/ui"
    return parts[0]


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    src = root / "src"
    rank = {name: i for i, name in enumerate(LAYERS)}
    failures = []
    files = [p for p in src.rglob("*") if p.suffix in (".h", ".cpp")]
    files += [p for p in (root / "app").rglob("*") if p.suffix in (".h", ".cpp")]
    for path in sorted(files):
        rel = path.relative_to(src).as_posix() if src in path.parents else "app/" + path.name
        own = folder_of(rel)
        if own not in rank:
            failures.append(f"{rel}: folder '{own}' is not a known layer")
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if "/" not in target:
                continue  # a header beside the includer (app/, plug-in API)
            if not (src / target).is_file():
                failures.append(f"{rel}: includes '{target}', which is not a file under src/")
                continue
            other = folder_of(target)
            if other == own:
                continue
            if other not in rank:
                failures.append(f"{rel}: includes '{target}' of unknown folder '{other}'")
            elif rank[other] > rank[own]:
                failures.append(f"{rel}: includes '{target}' of the higher layer '{other}'")
            elif own in SIBLINGS and other in SIBLINGS:
                failures.append(f"{rel}: includes '{target}' of the sibling window folder '{other}'")
    for line in failures:
        print(line)
    if failures:
        print(f"{len(failures)} wrong-way include(s)")
        return 1
    print(f"layers ok: {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
