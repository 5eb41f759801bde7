#!/usr/bin/env bash
# cpack -G DEB: the package's control fields and dependencies, its files
# unpacked with dpkg -x into a temporary root, and the program from there.
set -euo pipefail
build="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/install_common.sh"

(cd "$build" && cpack -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1) || fail "cpack: $(cat "$WORK/cpack.log")"
deb="$(ls "$WORK"/out/*.deb)"
[ "$(dpkg-deb -f "$deb" Package)" = gridprowler-quorvex ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libjpeg62-turbo \
           libxcb1 hicolor-icon-theme; do
  echo "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -q "^$lib\b" || fail "Depends lacks $lib: $depends"
done
# Every file lies under /usr.
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/\|^\./$\|^\./usr$'; then
  fail "files outside /usr"
fi
root="$WORK/root"
dpkg -x "$deb" "$root"
check_installed_tree "$root" /usr
"$root/usr/bin/gridprowler-quorvex" --version | grep -q "^Gridprowler Quorvex " || fail "--version"
check_program_runs "$root/usr"
echo "Debian package ok: $(basename "$deb")"
