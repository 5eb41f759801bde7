#!/usr/bin/env bash
# cmake --install into a temporary prefix: the files, their metadata, the
# replay type known to the prefix's databases, and the installed program
# finding its shipped files there. A staged installation leaves the
# databases alone.
set -euo pipefail
build="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/install_common.sh"

prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" --strip >"$WORK/install.log" || fail "cmake --install: $(cat "$WORK/install.log")"
check_installed_tree "" "$prefix"
# Installed into a live prefix: its MIME database maps *.qvf to the replay
# type, and its desktop cache names our entry as a handler of that type.
grep -q '^application/x-quorvex-replay:\*\.qvf$' "$prefix/share/mime/globs" ||
  fail "the prefix's MIME database lacks *.qvf: $(cat "$WORK/install.log")"
grep -q "^application/x-quorvex-replay=.*$APP_ID\.desktop" "$prefix/share/applications/mimeinfo.cache" ||
  fail "the prefix's desktop cache lacks the replay handler"
check_program_runs "$prefix"

# Staged under DESTDIR, as a package build does: no database is made there.
DESTDIR="$WORK/stage" cmake --install "$build" --prefix /usr --strip >"$WORK/stage.log" ||
  fail "staged cmake --install: $(cat "$WORK/stage.log")"
check_installed_tree "$WORK/stage" /usr
[ ! -e "$WORK/stage/usr/share/mime/globs" ] || fail "a staged installation made a MIME database"
echo "installed tree ok"
