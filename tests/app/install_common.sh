# Checks shared by the installation tests. Sourced; `fail` ends the test.

APP_ID=org.example.quorvex.gridprowler_quorvex
SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The newest release entry of the AppStream metadata: the program's version.
release_version() {
  grep -o '<release version="[^"]*"' "$1" | head -n 1 | cut -d '"' -f 2
}

# check_installed_tree ROOT PREFIX: the files under ROOT/PREFIX, for an
# installation whose prefix is PREFIX (ROOT is the staging folder or empty),
# made from the build tree $build.
check_installed_tree() {
  local root="$1" prefix="$2"
  local usr="$root$prefix"
  local program="$usr/games/gridprowler-quorvex"
  local entry="$usr/share/applications/$APP_ID.desktop"
  local metainfo="$usr/share/metainfo/$APP_ID.metainfo.xml"
  local doc="$usr/share/doc/gridprowler-quorvex"
  [ -x "$program" ] || fail "program missing in $usr/games"
  [ ! -e "$usr/bin" ] || fail "something installed in $usr/bin: $(ls "$usr/bin")"
  for f in share/gridprowler-quorvex/_english.lng share/gridprowler-quorvex/_counter_template.txt \
           share/gridprowler-quorvex/help/index.html share/mime/packages/gridprowler-quorvex.xml \
           share/man/man6/gridprowler-quorvex.6.gz; do
    [ -s "$usr/$f" ] || fail "$f missing or empty"
  done
  for f in "$entry" "$metainfo" "$doc/README.md" "$doc/copyright" "$doc/changelog.gz"; do
    [ -s "$f" ] || fail "$f missing or empty"
  done
  for size in 16 22 24 32 48 64 128 256; do
    local icon="$usr/share/icons/hicolor/${size}x${size}/apps/gridprowler-quorvex.png"
    [ -s "$icon" ] || fail "icon $size missing"
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$icon")"
  done
  local svg="$usr/share/icons/hicolor/scalable/apps/gridprowler-quorvex.svg"
  python3 -c 'import sys, xml.dom.minidom as m; e = m.parse(sys.argv[1]).documentElement
assert e.tagName == "svg" and e.getAttribute("viewBox"), "no svg element with a viewBox"' "$svg" ||
    fail "scalable icon is no SVG"

  # The desktop entry, named by the ID, runs the program where it was installed.
  desktop-file-validate "$entry" || fail "desktop entry refused"
  grep -qx 'MimeType=application/x-quorvex-replay;' "$entry" || fail "desktop entry without the replay type"
  grep -qx "Exec=$prefix/games/gridprowler-quorvex %f" "$entry" || fail "Exec line: $(grep ^Exec= "$entry")"
  grep -qx "TryExec=$prefix/games/gridprowler-quorvex" "$entry" || fail "TryExec line: $(grep ^TryExec= "$entry")"
  # The window class the program sets, by which a desktop shell ties its windows to the entry.
  grep -qx 'StartupWMClass=gridprowler-quorvex' "$entry" || fail "desktop entry without the window class"
  appstreamcli validate --no-net "$metainfo" || fail "AppStream metadata refused"
  grep -q "<id>$APP_ID</id>" "$metainfo" || fail "metainfo ID"
  grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" || fail "launchable"

  # One version: the program's, the metadata's newest release, the changelog's newest entry.
  local version
  version="$(release_version "$metainfo")"
  [ -n "$version" ] || fail "no release in the metainfo"
  [ "$("$program" --version)" = "Gridprowler Quorvex $version" ] ||
    fail "--version says '$("$program" --version)', the metainfo $version"
  zcat "$doc/changelog.gz" | head -n 1 | grep -qF "gridprowler-quorvex ($version) " ||
    fail "changelog: $(zcat "$doc/changelog.gz" | head -n 1)"
  zcat "$usr/share/man/man6/gridprowler-quorvex.6.gz" | grep -q '^\.TH GRIDPROWLER-QUORVEX 6 ' ||
    fail "manual page not in section 6"

  # No path of the machine that built it in the program.
  for path in "$SOURCE_DIR" "$(cd "$build" && pwd)"; do
    if grep -qaF "$path" "$program"; then fail "the program holds the build path $path"; fi
  done

  # The MIME type compiles into a database that maps *.qvf to it.
  local mime="$WORK/mime"
  mkdir -p "$mime/packages"
  cp "$usr/share/mime/packages/gridprowler-quorvex.xml" "$mime/packages/"
  update-mime-database "$mime" || fail "MIME type refused"
  grep -q 'application/x-quorvex-replay:\*\.qvf' "$mime/globs2" || fail "no *.qvf glob in the MIME database"
}

# check_program_runs USR: the installed program starts without a program
# folder of its own, copies its shipped files from USR/share into the XDG data
# folder, writes its configuration there on a normal end and nothing beside itself.
check_program_runs() {
  local usr="$1"
  local home="$WORK/home" tmp="$WORK/tmp"
  mkdir -p "$home" "$tmp"
  # A language file only the installed tree holds: it can only come from there.
  printf ';only in the installed tree\r\n' >"$usr/share/gridprowler-quorvex/_installed_marker.lng"
  local data="$home/.local/share/gridprowler-quorvex"
  env -u QUORVEX_HOME -u XDG_DATA_HOME HOME="$home" TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen \
    "$usr/games/gridprowler-quorvex" >"$WORK/program.log" 2>&1 &
  local pid=$!
  for _ in $(seq 1 200); do
    [ -s "$data/_installed_marker.lng" ] && [ -s "$data/_english.lng" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 0.5
  kill -TERM "$pid" 2>/dev/null || fail "the program ended by itself: $(cat "$WORK/program.log")"
  wait "$pid" || true
  [ -s "$data/_installed_marker.lng" ] || fail "shipped files not found under the prefix"
  [ -s "$data/_counter_template.txt" ] || fail "counters template not copied"
  [ -s "$data/quorvex.dat" ] || fail "configuration not written to the XDG data folder: $(cat "$WORK/program.log")"
  [ ! -e "$usr/games/quorvex.dat" ] || fail "configuration written beside the program"
  rm -f "$usr/share/gridprowler-quorvex/_installed_marker.lng"
}
