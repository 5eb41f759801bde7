#!/usr/bin/env python3
"""Checks that the layer libraries take no symbol from a higher layer.

Usage: check_layer_symbols.py NM LIBDIR LAYER... [-- GROUP...]

LAYER names the static libraries lowest first (LIBDIR/libqv_<name>.a, found
anywhere below LIBDIR). GROUP names libraries that sit side by side on top of
the layers: none may take a symbol from another group. A symbol a library
needs (nm type U) that none of its own layer and the layers below define but a
higher layer (or a sibling group) does is a call up the layers. Exit status 1
on a failure, with one line per offending symbol.
"""
import pathlib
import subprocess
import sys


def symbols(nm: str, lib: pathlib.Path):
    """The symbols a static library defines and the ones it needs."""
    out = subprocess.run([nm, "--defined-only", "-g", "-P", str(lib)], capture_output=True, text=True,
                         check=True).stdout
    defined = {line.split()[0] for line in out.splitlines() if line and not line.endswith(":")}
    out = subprocess.run([nm, "--undefined-only", "-g", "-P", str(lib)], capture_output=True, text=True,
                         check=True).stdout
    needed = {line.split()[0] for line in out.splitlines() if line and not line.endswith(":")}
    return defined, needed - defined


def demangle(name: str) -> str:
    out = subprocess.run(["c++filt", name], capture_output=True, text=True)
    return out.stdout.strip() or name


def find_library(libdir: pathlib.Path, name: str) -> pathlib.Path:
    found = sorted(libdir.rglob(f"libqv_{name}.a"))
    if not found:
        sys.exit(f"library libqv_{name}.a not found below {libdir}")
    return found[0]


def main() -> int:
    nm, libdir, *names = sys.argv[1:]
    layers, groups = (names[:names.index("--")], names[names.index("--") + 1:]) if "--" in names else (names, [])
    libdir = pathlib.Path(libdir)
    table = {name: symbols(nm, find_library(libdir, name)) for name in layers + groups}
    rank = {name: i for i, name in enumerate(layers)}
    for g in groups:
        rank[g] = len(layers)
    failures = []
    for name in layers + groups:
        _, needed = table[name]
        allowed = set()
        for other in layers[:rank.get(name, len(layers))]:
            allowed |= table[other][0]
        for symbol in sorted(needed - allowed):
            owners = [o for o in layers + groups if o != name and symbol in table[o][0]]
            if owners:
                failures.append(f"qv_{name} takes {demangle(symbol)} from the higher layer qv_{owners[0]}")
    for line in failures:
        print(line)
    if failures:
        print(f"{len(failures)} symbol(s) taken from a higher layer")
        return 1
    print(f"layer symbols ok: {len(table)} libraries")
    return 0


if __name__ == "__main__":
    sys.exit(main())
