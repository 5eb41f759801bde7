#!/usr/bin/env bash
# Start-up time to the first painted main window and resident memory of the
# game, against a bare Qt 6 window measured the same way, under Xvfb.
# Usage: bash bench/startup/measure.sh [runs]   (needs a release build,
# xvfb-run, xdotool and ImageMagick's import; not run by CI)
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-7}
GAME=build/release/app/quorvex
[ -x "$GAME" ] || { echo "build the release preset first" >&2; exit 1; }
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
g++ -O2 -fPIC -o "$WORK/bare" bench/startup/bare_window.cpp $(pkg-config --cflags --libs Qt6Widgets)

cat > "$WORK/inner.sh" <<'INNER'
set -euo pipefail
# One run: milliseconds until a visible window with the title shows painted
# pixels, then the resident memory after a second of idling.
run_once() {
  local title=$1; shift
  local start now wid pid
  start=$(date +%s%N)
  "$@" >>"$WORK/output.log" 2>&1 &
  pid=$!
  wid=""
  until [ -n "$wid" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "$title ended before showing a window, see its output:" >&2; cat "$WORK/output.log" >&2; exit 1; }
    wid=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1 || true)
  done
  # Painted: the window's picture is no longer all black.
  until [ "$(import -window "$wid" -format '%[fx:maxima.intensity]' info: 2>/dev/null || echo 0)" != "0" ]; do :; done
  now=$(date +%s%N)
  sleep 1
  local rss
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$(( (now - start) / 1000000 )) $rss"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
  local name=$1; shift
  local out
  out=$(for i in $(seq "$RUNS"); do run_once "$@"; done)
  local ms kb
  ms=$(echo "$out" | awk '{print $1}' | median)
  kb=$(echo "$out" | awk '{print $2}' | median)
  echo "$name $ms $kb"
}
# The game's first run installs its files; the measured runs are later starts.
QUORVEX_HOME=$WORK/home run_once "Gridprowler" "$GAME" >/dev/null
GAME_LINE=$(QUORVEX_HOME=$WORK/home measure game "Gridprowler" "$GAME")
BARE_LINE=$(measure bare "Bare Qt Window" "$WORK/bare")
echo "$GAME_LINE"
echo "$BARE_LINE"
INNER

RESULT=$(RUNS=$RUNS GAME=$GAME WORK=$WORK QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$WORK/inner.sh")
read -r _ game_ms game_kb <<<"$(echo "$RESULT" | grep '^game')"
read -r _ bare_ms bare_kb <<<"$(echo "$RESULT" | grep '^bare')"
echo "median of $RUNS runs      start-up to painted window   resident memory"
printf "game                      %6d ms                    %8d KB\n" "$game_ms" "$game_kb"
printf "bare Qt 6 window          %6d ms                    %8d KB\n" "$bare_ms" "$bare_kb"
awk -v a="$game_ms" -v b="$bare_ms" -v c="$game_kb" -v d="$bare_kb" \
  'BEGIN { printf "ratio game / bare         %6.2f                       %8.2f\n", a / b, c / d }'
