#!/usr/bin/env bash
# cmake --install into a temporary prefix: the files, their metadata, the
# replay type known to the prefix's databases, and the installed program
# finding its shipped files there; the uninstall step removes them all and
# rebuilds the databases. A staged installation leaves the databases alone.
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

# The uninstall step removes every installed file and rebuilds the databases:
# nothing of the program is left, and no handler of the type is named.
cmake -P "$build/uninstall.cmake" >"$WORK/uninstall.log" 2>&1 ||
  fail "uninstall: $(cat "$WORK/uninstall.log")"
left="$(find "$prefix" -type f ! -path "$prefix/share/mime/*" ! -path "$prefix/share/applications/mimeinfo.cache")"
[ -z "$left" ] || fail "left after uninstall: $left"
[ -z "$(find "$prefix/share/mime" -path "$prefix/share/mime/packages/*")" ] || fail "a MIME package is left"
[ ! -e "$prefix/share/gridprowler-quorvex" ] || fail "the program's shared folder is left"
if grep -rq 'quorvex' "$prefix/share/mime" "$prefix/share/applications"; then
  fail "the databases still name the program: $(grep -rl quorvex "$prefix/share")"
fi
if command -v xdg-mime >/dev/null; then
  mkdir -p "$WORK/user"
  handler="$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$WORK/user" XDG_DATA_HOME="$WORK/user/data" \
    XDG_CONFIG_HOME="$WORK/user/config" XDG_DATA_DIRS="$prefix/share" \
    xdg-mime query default application/x-quorvex-replay 2>/dev/null)"
  [ -z "$handler" ] || fail "xdg-mime still names $handler"
fi

# Staged under DESTDIR, as a package build does: no database is made there,
# and the manifest names the files as the installed system will see them.
DESTDIR="$WORK/stage" cmake --install "$build" --prefix /usr --strip >"$WORK/stage.log" ||
  fail "staged cmake --install: $(cat "$WORK/stage.log")"
check_installed_tree "$WORK/stage" /usr
[ ! -e "$WORK/stage/usr/share/mime/globs" ] || fail "a staged installation made a MIME database"
grep -qx "/usr/share/applications/$APP_ID.desktop" "$build/install_manifest.txt" ||
  fail "the manifest's desktop entry: $(grep "$APP_ID.desktop" "$build/install_manifest.txt")"
# Its uninstall empties the staging folder, whatever DESTDIR says now.
cmake --build "$build" --target uninstall >"$WORK/unstage.log" 2>&1 ||
  fail "staged uninstall: $(cat "$WORK/unstage.log")"
[ -z "$(find "$WORK/stage" -type f)" ] || fail "left in the staging folder: $(find "$WORK/stage" -type f)"
echo "installed tree ok"
