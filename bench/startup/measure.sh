#!/usr/bin/env bash
# Start-up of the program against two references, interleaved run by run on one Xvfb with no window manager:
# the reference window (reference_window.cpp: the windows a player sees at start, with the same kind of widgets
# and none of the program's logic, what Qt itself needs) and a bare Qt window showing one label. startmap.c
# measures the time until the main window is mapped, the CPU time of all threads until then and the resident
# memory 3 s later. Noise only ever slows a run, so the minimum over the runs is the figure to compare.
# Usage: bench/startup/measure.sh [runs=15] [games=0,262144,1000000] [program=build/release/app/quorvex] [display=:63]
#   games: the history sizes to measure, comma-separated; each size gets a program folder of its own with a
#   history of that many games (needs the startup_history target). Everything is written under TMPDIR and removed.
# Needs Xvfb, gcc/g++, libx11-dev and the Qt 6 development files; not run by CI.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-15}; sizes=${2:-0,262144,1000000}; program=${3:-$root/build/release/app/quorvex}; display=${4:-:63}
here=$root/bench/startup
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
gcc -O2 -o "$work/startmap" "$here/startmap.c" -lX11
g++ -O2 -fPIC -o "$work/reference" "$here/reference_window.cpp" $(pkg-config --cflags --libs Qt6Widgets)
printf '#include <QApplication>\n#include <QLabel>\nint main(int c, char** v) { QApplication a(c, v); QLabel l("bare"); l.setWindowTitle("Bare Window"); l.resize(300, 300); l.show(); return a.exec(); }\n' > "$work/bare.cpp"
g++ -O2 -fPIC -o "$work/bare" "$work/bare.cpp" $(pkg-config --cflags --libs Qt6Widgets)
mkdir -p "$work/tmp"
export DISPLAY=$display TMPDIR=$work/tmp
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
for games in ${sizes//,/ }; do
  export QUORVEX_HOME=$work/home-$games
  mkdir -p "$QUORVEX_HOME"
  STARTMAP_NAME=Gridprowler "$work/startmap" "$program" >/dev/null 2>&1 || true   # the first run installs its files
  if [ "$games" -gt 0 ]; then "$root/build/release/bench/startup_history" "$QUORVEX_HOME" "$games"; fi
  for i in $(seq "$runs"); do
    echo "program $(STARTMAP_NAME=Gridprowler "$work/startmap" "$program" 2>/dev/null)"
    echo "reference $(STARTMAP_NAME='Reference Window' "$work/startmap" "$work/reference" 2>/dev/null)"
    echo "bare $(STARTMAP_NAME='Bare Window' "$work/startmap" "$work/bare" 2>/dev/null)"
  done > "$work/raw"
  echo "$runs runs, $games games in the history"
  python3 - "$work/raw" <<'PY'
import collections, statistics, sys
runs = collections.defaultdict(list)
for line in open(sys.argv[1]):
    p = line.split()
    if len(p) == 4 and float(p[1]) >= 0: runs[p[0]].append((float(p[1]), int(p[2]), float(p[3])))
fig = {}
for n in ('program', 'reference', 'bare'):
    v = runs.get(n)
    if not v: continue
    wall = [x[0] for x in v]; cpu = [x[2] for x in v]; mem = statistics.median(x[1] for x in v) / 1024
    fig[n] = (min(wall), min(cpu), mem)
    print(f"{n:9}  wall min {min(wall):6.1f} ms (median {statistics.median(wall):6.1f})  cpu min {min(cpu):6.1f} ms"
          f" (median {statistics.median(cpu):6.1f})  memory {mem:5.1f} MB  {len(v)} runs")
if len(fig) == 3:
    p, r, b = fig['program'], fig['reference'], fig['bare']
    print(f"program / reference: wall {p[0] / r[0]:.2f}  cpu {p[1] / r[1]:.2f}  memory + {p[2] - r[2]:.1f} MB")
    print(f"program / bare:      wall {p[0] / b[0]:.2f}  cpu {p[1] / b[1]:.2f}  memory + {p[2] - b[2]:.1f} MB")
PY
done
