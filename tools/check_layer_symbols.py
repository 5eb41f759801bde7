#!/usr/bin/env python3
"""Checks that the layer libraries take no symbol from a higher layer.

Usage: check_layer_symbols.py NM LIBDIR LAYER... [-- GROUP... [-- TOP...]]

LAYER names the static libraries lowest first (LIBDIR/libqv_<name>.a, found
anywhere below LIBDIR). GROUP names libraries that sit side by side on top of
the layers: none may take a symbol from another group. TOP names the
libraries above all of them (the composition root), which may take from every
layer and group. A symbol a library needs (nm type U) that none of its own
layer and the layers below define but a higher layer (or a sibling group) does
is a call up the layers. Every libqv_*.a below LIBDIR except the tests' own
(libqv_test_*) must be named, so a new library cannot go unchecked. Exit
status 1 on a failure, with one line per offending symbol or library.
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


def sections(names):
    """The names split at each "--": layers, groups and top libraries."""
    parts = [[]]
    for name in names:
        if name == "--":
            parts.append([])
        else:
            parts[-1].append(name)
    return (parts + [[], []])[:3]


def unnamed_libraries(libdir: pathlib.Path, named) -> list:
    """The libraries below libdir that the command line does not name."""
    found = {lib.name[len("libqv_"):-len(".a")] for lib in libdir.rglob("libqv_*.a")}
    return sorted(name for name in found - set(named) if not name.startswith("test_"))


def main() -> int:
    nm, libdir, *names = sys.argv[1:]
    layers, groups, top = sections(names)
    libdir = pathlib.Path(libdir)
    everything = layers + groups + top
    table = {name: symbols(nm, find_library(libdir, name)) for name in everything}
    # What each library may take: the layers below it; groups and the top
    # library take from every layer, and the top library from every group too.
    below = {name: layers[:i] for i, name in enumerate(layers)}
    below.update({name: layers for name in groups})
    below.update({name: layers + groups for name in top})
    failures = [f"qv_{name} is not checked: name it as a layer, a group or the top library"
                for name in unnamed_libraries(libdir, everything)]
    for name in everything:
        _, needed = table[name]
        allowed = set()
        for other in below[name]:
            allowed |= table[other][0]
        for symbol in sorted(needed - allowed):
            owners = [o for o in everything if o != name and symbol in table[o][0]]
            if owners:
                failures.append(f"qv_{name} takes {demangle(symbol)} from the higher layer qv_{owners[0]}")
    for line in failures:
        print(line)
    if failures:
        print(f"{len(failures)} failure(s): symbols taken from a higher layer or libraries not checked")
        return 1
    print(f"layer symbols ok: {len(table)} libraries")
    return 0


if __name__ == "__main__":
    sys.exit(main())
