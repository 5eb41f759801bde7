#!/usr/bin/env bash
# cpack -G DEB: lintian finds no error and no warning, the control fields
# and dependencies, and the files unpacked with dpkg -x into a temporary root,
# with the program started from there.
set -euo pipefail
build="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/install_common.sh"

(cd "$build" && cpack -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1) || fail "cpack: $(cat "$WORK/cpack.log")"
deb="$(ls "$WORK"/out/*.deb)"

# What a distribution's checker says: errors and warnings fail, the notes are shown.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh installs it)"
status=0
lintian --pedantic --display-info --tag-display-limit 0 --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1 ||
  status=$?
cat "$WORK/lintian.log"
[ "$status" -eq 0 ] || fail "lintian (exit $status): $(grep -v '^[IP]: ' "$WORK/lintian.log")"

[ "$(dpkg-deb -f "$deb" Package)" = gridprowler-quorvex ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = non-free/games ] || fail "section"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo \
           libxcb1 hicolor-icon-theme; do
  echo "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -q "^$lib\b" || fail "Depends lacks $lib: $depends"
done
# The single-instance channel is a plain socket: no network library.
echo "$depends" | grep -q libqt6network6 && fail "Depends holds libqt6network6: $depends"
# Every file lies under /usr, the program in /usr/games.
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/\|^\./$\|^\./usr$'; then
  fail "files outside /usr"
fi
root="$WORK/root"
dpkg -x "$deb" "$root"
check_installed_tree "$root" /usr
version="$(release_version "$root/usr/share/metainfo/$APP_ID.metainfo.xml")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), metainfo $version"
# The database files are made on the system that installs the package, never shipped.
[ ! -e "$root/usr/share/mime/globs2" ] && [ ! -e "$root/usr/share/applications/mimeinfo.cache" ] ||
  fail "the package holds a desktop database"
check_program_runs "$root/usr"
echo "Debian package ok: $(basename "$deb")"
