#!/usr/bin/env bash
# Help, the version and the refusal of an unknown option need no display:
# the program answers them before the toolkit starts. The manual page lists
# every option.
# usage: command_line_check.sh PROGRAM MANUAL_PAGE
set -uo pipefail
program="$1" manual="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# answer ARGS...: runs the program without any display; sets status, out, err.
answer() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QUORVEX_HOME HOME="$WORK" \
    "$program" "$@" >"$WORK/out" 2>"$WORK/err"
  status=$?
  out="$(cat "$WORK/out")" err="$(cat "$WORK/err")"
}

answer --help
[ "$status" = 0 ] || fail "--help ended with $status: $err"
for option in REPLAY.qvf DEBUGMODE --help --version; do
  grep -qF -- "$option" "$WORK/out" || fail "--help does not name $option: $out"
done
[ -z "$err" ] || fail "--help wrote to the error output: $err"

answer --version
[ "$status" = 0 ] && [[ "$out" == "Gridprowler Quorvex "* ]] || fail "--version: $status, $out $err"

# An answer that cannot be written is no success.
for option in --help --version; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QUORVEX_HOME HOME="$WORK" \
    "$program" "$option" >/dev/full 2>"$WORK/err"
  status=$?
  [ "$status" != 0 ] || fail "$option into a full device ended with 0"
  grep -qF 'cannot write to the standard output' "$WORK/err" || fail "$option into a full device: $(cat "$WORK/err")"
done

# A file-size limit (ulimit -f) makes the write fail as a full disk does: the
# program says so and ends with its own status, not killed by SIGXFSZ.
# (The error output goes through a pipe, which no file-size limit stops.)
err="$(
  ulimit -f 0
  exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QUORVEX_HOME HOME="$WORK" \
    "$program" --version 2>&1 >"$WORK/limited"
)"
status=$?
[ "$status" = 1 ] || fail "--version past a file-size limit ended with $status"
[[ "$err" == *'cannot write to the standard output'* ]] || fail "--version past a file-size limit: $err"

answer --no-such-option
[ "$status" = 2 ] || fail "an unknown option ended with $status"
grep -qF 'unknown option "--no-such-option"' "$WORK/err" || fail "no clear message: $err"
[ -z "$out" ] || fail "an unknown option wrote to the standard output: $out"
[ ! -e "$WORK/.local" ] || fail "an answered command line made the program folder"

for option in '\-\-help' '\-\-version' 'DEBUGMODE'; do
  grep -qF -- ".B $option" "$manual" || fail "the manual page does not list $option"
done
echo "command line ok"
