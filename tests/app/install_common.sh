# Checks shared by the installation tests. Sourced; `fail` ends the test.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# check_installed_tree ROOT PREFIX: the files under ROOT/PREFIX.
check_installed_tree() {
  local root="$1" prefix="$2"
  local usr="$root$prefix"
  [ -x "$usr/bin/gridprowler-quorvex" ] || fail "program missing in $usr/bin"
  for f in share/gridprowler-quorvex/_english.lng share/gridprowler-quorvex/_counter_template.txt \
           share/gridprowler-quorvex/help/index.html share/applications/gridprowler-quorvex.desktop \
           share/metainfo/org.example.quorvex.GridprowlerQuorvex.metainfo.xml \
           share/mime/packages/gridprowler-quorvex.xml share/doc/gridprowler-quorvex/README.md; do
    [ -s "$usr/$f" ] || fail "$f missing or empty"
  done
  for size in 16 22 24 32 48 64 128 256; do
    local icon="$usr/share/icons/hicolor/${size}x${size}/apps/gridprowler-quorvex.png"
    [ -s "$icon" ] || fail "icon $size missing"
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$icon")"
  done
  desktop-file-validate "$usr/share/applications/gridprowler-quorvex.desktop" || fail "desktop entry refused"
  grep -qx 'MimeType=application/x-quorvex-replay;' "$usr/share/applications/gridprowler-quorvex.desktop" ||
    fail "desktop entry without the replay type"
  appstreamcli validate --no-net "$usr/share/metainfo/org.example.quorvex.GridprowlerQuorvex.metainfo.xml" ||
    fail "AppStream metadata refused"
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
    "$usr/bin/gridprowler-quorvex" >"$WORK/program.log" 2>&1 &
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
  [ ! -e "$usr/bin/quorvex.dat" ] || fail "configuration written beside the program"
  rm -f "$usr/share/gridprowler-quorvex/_installed_marker.lng"
}
