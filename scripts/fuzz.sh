#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang) and runs each for a
# while on its seed corpus in fuzz/corpus/<Target>/, all at once. New inputs
# go to a temporary folder; the seed corpus is only read. Any crash, leak or
# sanitizer report fails the run. Usage: scripts/fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pids=()
names=()
for seeds in fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  target="build/fuzz/fuzz/$name"
  [ -x "$target" ] || { echo "no fuzz target for the corpus $seeds"; exit 1; }
  mkdir -p "$work/$name/new" "$work/$name/scratch"
  (cd "$work/$name/scratch" &&
    TMPDIR="$work/$name/scratch" QUORVEX_HOME="$work/$name/scratch" \
      "$OLDPWD/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$name/" "$work/$name/new" "$OLDPWD/$seeds" >"$work/$name/log" 2>&1) &
  pids+=($!)
  names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: $(grep -o 'Done [0-9]* runs' "$work/${names[$i]}/log" || echo done)"
  else
    echo "fuzz ${names[$i]} FAILED:"
    tail -40 "$work/${names[$i]}/log"
    failed=1
  fi
done
for f in fuzz/*Fuzz.cpp; do
  [ -d "fuzz/corpus/$(basename "$f" .cpp)" ] || { echo "no seed corpus for $f"; failed=1; }
done
exit "$failed"
