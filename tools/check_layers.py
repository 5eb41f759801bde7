#!/usr/bin/env python3
"""Checks that the source folders are layers, by their includes.

Each layer folder may include only itself and the layers listed before it;
the window groups sit side by side on top of the window layers and never
include each other; app/ is the composition root on top of all. Includes of
every form count: "...", <...> and relative ones ("../x.h"). An include that
names a project file of a higher layer, or a "..." include that names no file,
fails the check (files that moc generates excepted). Exit status 1 on a failure, with one line per include.
"""
import pathlib
import re
import sys

# Lowest first: the core tree (no Qt), then the window tree (Qt).
CORE = ["base", "engine", "replay", "history", "counters", "flows", "shell"]
GUI = ["platform", "components", "kit", "main"]
GROUPS = ["replay", "history", "counters", "preferences", "about", "debug", "customboard"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.MULTILINE)


class Tree:
    def __init__(self, root: pathlib.Path):
        self.root = root
        self.core = root / "src" / "core"
        self.src = root / "src"
        self.rank = {}
        for i, name in enumerate(CORE):
            self.rank[f"core/{name}"] = i
        for i, name in enumerate(GUI):
            self.rank[f"gui/{name}"] = len(CORE) + i
        for name in GROUPS:
            self.rank[f"gui/{name}"] = len(CORE) + len(GUI)
        self.rank["app"] = len(CORE) + len(GUI) + 1

    def layer_of(self, path: pathlib.Path):
        """The layer a file belongs to, or None outside the layer folders."""
        try:
            rel = path.resolve().relative_to(self.root.resolve()).parts
        except ValueError:
            return None
        if rel[0] == "app":
            return "app"
        if len(rel) >= 4 and rel[0] == "src" and rel[1] in ("core", "gui"):
            return f"{rel[1]}/{rel[2]}"
        return None

    def resolve(self, includer: pathlib.Path, quote: str, target: str):
        """The project file an include names, or None for a system header."""
        bases = [includer.parent] if quote == '"' else []
        bases += [self.core, self.src, self.root / "app"]
        for base in bases:
            candidate = base / target
            if candidate.is_file():
                return candidate
        return None


def check_file(tree: Tree, path: pathlib.Path, failures: list):
    own = tree.layer_of(path)
    rel = path.relative_to(tree.root).as_posix()
    if own not in tree.rank:
        failures.append(f"{rel}: folder is not a known layer")
        return
    for quote, target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
        found = tree.resolve(path, quote, target)
        if found is None:
            generated = pathlib.PurePath(target).name.startswith("moc_") or target.endswith(".moc")
            if quote == '"' and not generated:
                failures.append(f"{rel}: includes '{target}', which is not a project file")
            continue
        other = tree.layer_of(found)
        if other is None or other == own:
            continue
        if tree.rank[other] > tree.rank[own]:
            failures.append(f"{rel}: includes '{target}' of the higher layer '{other}'")
        elif tree.rank[other] == tree.rank[own]:
            failures.append(f"{rel}: includes '{target}' of the sibling window group '{other}'")


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    tree = Tree(root)
    files = [p for p in (root / "src").rglob("*") if p.suffix in (".h", ".cpp")]
    files += [p for p in (root / "app").rglob("*") if p.suffix in (".h", ".cpp")]
    failures = []
    for path in sorted(files):
        check_file(tree, path, failures)
    for line in failures:
        print(line)
    if failures:
        print(f"{len(failures)} wrong-way include(s)")
        return 1
    print(f"layers ok: {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
