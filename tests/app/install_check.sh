#!/usr/bin/env bash
# cmake --install into a temporary prefix: the files, their metadata, the
# replay type known to the prefix's databases, and the installed program
# finding its shipped files there; the uninstall step removes all that the
# installation put in place and made, and nothing else, in prefixes whose
# names CMake could take for lists or patterns and in trees changed after the
# installation, and refuses a record changed to lead it out of the prefix.
# A staged installation leaves the databases alone.
set -euo pipefail
build="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/install_common.sh"
# Recorded apart from the build tree's record, which stays the record of the
# player's own installation.
export QV_INSTALL_RECORD="$WORK/record.txt"

# uninstall LOG: the uninstall step's exit status, its output in LOG.
uninstall() {
  local status=0
  cmake -P "$build/uninstall.cmake" >"$1" 2>&1 || status=$?
  echo "$status"
}

# listing DIR: every path below DIR, relative to it, the databases' own files left out.
listing() {
  (cd "$1" && find . -mindepth 1 | LC_ALL=C sort |
    awk '!/^\.\/share\/mime\// || /^\.\/share\/mime\/packages(\/|$)/' | grep -vx './share/applications/mimeinfo.cache')
}

prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" --strip >"$WORK/install.log" || fail "cmake --install: $(cat "$WORK/install.log")"
check_installed_tree "" "$prefix"
# Installed into a live prefix: its MIME database maps *.qvf to the replay
# type, and its desktop cache names our entry as a handler of that type.
grep -q '^application/x-quorvex-replay:\*\.qvf$' "$prefix/share/mime/globs" ||
  fail "the prefix's MIME database lacks *.qvf: $(cat "$WORK/install.log")"
grep -q "^application/x-quorvex-replay=.*$APP_ID\.desktop" "$prefix/share/applications/mimeinfo.cache" ||
  fail "the prefix's desktop cache lacks the replay handler"
[ -s "$QV_INSTALL_RECORD" ] || fail "the installation was not recorded where QV_INSTALL_RECORD says"
check_program_runs "$prefix"

# The uninstall step removes every installed file, the databases the
# installation built and every folder it made: the prefix is gone.
[ "$(uninstall "$WORK/uninstall.log")" = 0 ] || fail "uninstall: $(cat "$WORK/uninstall.log")"
[ ! -e "$prefix" ] || fail "left after uninstall: $(find "$prefix")"
[ ! -e "$QV_INSTALL_RECORD" ] || fail "the record of an undone installation is kept"
[ "$(uninstall "$WORK/again.log")" != 0 ] && grep -q "Nothing to uninstall" "$WORK/again.log" ||
  fail "a second uninstall: $(cat "$WORK/again.log")"

# A table of prefixes and of trees changed after the installation: each case
# is installed into its prefix, changed, uninstalled, and checked for the
# uninstall step's status and what it left. Outside the prefix lies what
# links point to, which must stay whole.
outside="$WORK/outside"

# The player's files beside the installed ones, and data folders that were
# there before with another program's type and entry: they stay, with their
# folders, and the rebuilt databases no longer name the program.
before_own_files() {
  mkdir -p "$1/share/metainfo" "$1/share/mime/packages" "$1/share/applications"
  sed 's/x-quorvex-replay/x-other/; s/\*\.qvf/*.other/' "$SOURCE_DIR/data/gridprowler-quorvex.xml" \
    >"$1/share/mime/packages/other.xml"
  printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other %%f\nMimeType=application/x-other;\n' \
    >"$1/share/applications/other.desktop"
}
change_own_files() {
  echo "mine" >"$1/share/gridprowler-quorvex/mine.lng"
  echo "mine" >"$1/share/gridprowler-quorvex/help/mine.html"
}
expect_own_files() {
  [ "$(listing "$1")" = "$(printf '%s\n' ./share ./share/applications ./share/applications/other.desktop \
    ./share/gridprowler-quorvex ./share/gridprowler-quorvex/help ./share/gridprowler-quorvex/help/mine.html \
    ./share/gridprowler-quorvex/mine.lng ./share/metainfo ./share/mime ./share/mime/packages \
    ./share/mime/packages/other.xml)" ] || fail "left: $(listing "$1")"
  if grep -rq quorvex "$1/share/mime" "$1/share/applications"; then
    fail "the databases still name the program: $(grep -rl quorvex "$1/share")"
  fi
  grep -q '^application/x-other:\*\.other$' "$1/share/mime/globs" || fail "the other type left the database"
  if command -v xdg-mime >/dev/null; then
    mkdir -p "$WORK/user"
    local handler
    handler="$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$WORK/user" XDG_DATA_HOME="$WORK/user/data" \
      XDG_CONFIG_HOME="$WORK/user/config" XDG_DATA_DIRS="$1/share" \
      xdg-mime query default application/x-quorvex-replay 2>/dev/null)"
    [ -z "$handler" ] || fail "xdg-mime still names $handler"
  fi
}

# The program's shared folder replaced by a link to a folder outside: what
# lies there stays, and the link goes as a link.
change_linked_folder() {
  mkdir -p "$outside"
  mv "$1/share/gridprowler-quorvex" "$outside/"
  echo "mine" >"$outside/gridprowler-quorvex/mine.lng"
  ln -s "$outside/gridprowler-quorvex" "$1/share/gridprowler-quorvex"
}
expect_linked_folder() {
  [ "$(cd "$outside" && find . | LC_ALL=C sort)" = "$(printf '%s\n' . ./gridprowler-quorvex \
    ./gridprowler-quorvex/_counter_template.txt ./gridprowler-quorvex/_english.lng ./gridprowler-quorvex/help \
    ./gridprowler-quorvex/help/index.html ./gridprowler-quorvex/mine.lng)" ] ||
    fail "the link's target lost files: $(find "$outside")"
  expect_gone "$1"
}

# An installed file replaced by a link to a file outside: the link goes, the file stays.
change_linked_file() {
  mkdir -p "$outside"
  echo "mine" >"$outside/mine.lng"
  ln -sf "$outside/mine.lng" "$1/share/gridprowler-quorvex/_english.lng"
}
expect_linked_file() {
  [ "$(cat "$outside/mine.lng")" = mine ] || fail "the link's target is gone"
  expect_gone "$1"
}

expect_gone() {
  [ ! -e "$1" ] && [ ! -L "$1" ] || fail "left: $(find "$1")"
}

# The manual pages' folder a link to a folder outside before the
# installation, as some systems keep it: the installation went through it,
# so the uninstall step does too; the link and the other pages stay.
before_man_link() {
  mkdir -p "$outside/man/man1" "$1/share"
  echo "other" >"$outside/man/man1/other.1"
  ln -s "$outside/man" "$1/share/man"
}
expect_man_link() {
  [ "$(cd "$outside" && find . | LC_ALL=C sort)" = "$(printf '%s\n' . ./man ./man/man1 ./man/man1/other.1)" ] ||
    fail "outside: $(find "$outside")"
  [ "$(listing "$1")" = "$(printf '%s\n' ./share ./share/man)" ] && [ -L "$1/share/man" ] || fail "left: $(listing "$1")"
}

# Installed twice into the same place: the second installation knows the folders the first made.
change_twice() {
  cmake --install "$build" --prefix "$1" >"$WORK/case.log" 2>&1 || fail "second install: $(cat "$WORK/case.log")"
}

# A package built between the installation and the uninstall step: the
# package's staging is recorded nowhere, the installation's record stays.
change_package() {
  (cd "$build" && cpack -G DEB -B "$WORK/package" >"$WORK/case.log" 2>&1) || fail "cpack: $(cat "$WORK/case.log")"
}

# A record changed after the installation to name, through "..", what lies
# outside the prefix beside it: the uninstall step refuses the record, names
# the line, removes nothing and keeps the record as it is, and an
# installation into the same place refuses to take the record over. Without
# the line, the uninstall step finishes, and what lies outside stays.
change_tampered_file() {
  echo "mine" >"$1/../mine.txt"
  tamper "file=$1/../mine.txt"
}
change_tampered_folder() {
  mkdir "$1/../empty"
  tamper "made=$1/share/../../empty"
}
tamper() {
  tampered="$1"
  cp "$QV_INSTALL_RECORD" "$WORK/record.untampered"
  echo "$tampered" >>"$QV_INSTALL_RECORD"
  cp "$QV_INSTALL_RECORD" "$WORK/record.tampered"
  (cd "$WORK/cases" && find . | LC_ALL=C sort) >"$WORK/listing.tampered"
}
# expect_refused PREFIX STATUS: the uninstall step and then an installation
# refused the tampered record and left all as it was; the line is taken out.
expect_refused() {
  [ "$2" != 0 ] && grep -qF -- "$tampered" "$WORK/case-uninstall.log" ||
    fail "$name: uninstall exit $2: $(cat "$WORK/case-uninstall.log")"
  cmake --install "$build" --prefix "$1" >"$WORK/case.log" 2>&1 && fail "$name: installed over the record"
  grep -qF -- "$tampered" "$WORK/case.log" || fail "$name: install: $(cat "$WORK/case.log")"
  (cd "$WORK/cases" && find . | LC_ALL=C sort) | cmp -s - "$WORK/listing.tampered" ||
    fail "$name: changed: $(find "$1/..")"
  cmp -s "$QV_INSTALL_RECORD" "$WORK/record.tampered" || fail "$name: the record changed"
  mv "$WORK/record.untampered" "$QV_INSTALL_RECORD"
}
expect_tampered_file() {
  [ "$(cat "$(dirname "$1")/mine.txt")" = mine ] || fail "$name: the file outside is gone"
  expect_gone "$1"
}
expect_tampered_folder() {
  [ -d "$(dirname "$1")/empty" ] || fail "$name: the folder outside is gone"
  expect_gone "$1"
}

# Each case: its name, the prefix's folder below $WORK/cases (a ".." in it is
# kept as written), the change made after the installation, what is expected
# after the uninstall step, and whether the step first refuses the record.
while IFS='|' read -r name leaf change expect refused; do
  [ -n "$name" ] || continue
  echo "case $name: prefix $leaf"
  case_prefix="$WORK/cases/$leaf/prefix"
  rm -rf "$outside"
  mkdir -p "$WORK/cases/$leaf"
  if declare -F "before_$change" >/dev/null; then "before_$change" "$case_prefix"; fi
  cmake --install "$build" --prefix "$case_prefix" >"$WORK/case.log" 2>&1 ||
    fail "$name: cmake --install: $(cat "$WORK/case.log")"
  [ -x "$case_prefix/games/gridprowler-quorvex" ] && [ -s "$case_prefix/share/applications/$APP_ID.desktop" ] ||
    fail "$name: not installed"
  if declare -F "change_$change" >/dev/null; then "change_$change" "$case_prefix"; fi
  status="$(uninstall "$WORK/case-uninstall.log")"
  if [ -n "$refused" ]; then
    expect_refused "$case_prefix" "$status"
    status="$(uninstall "$WORK/case-uninstall.log")"
  fi
  [ "$status" = 0 ] || fail "$name: uninstall exit $status: $(cat "$WORK/case-uninstall.log")"
  [ ! -e "$QV_INSTALL_RECORD" ] || fail "$name: the record is kept"
  "expect_$expect" "$case_prefix"
done <<'EOF'
brackets|pre[fix]|own_files|own_files
semicolon|a;b|none|gone
patterns|sp ace*?|linked_folder|linked_folder
bracket|un[balanced|linked_file|linked_file
man_link|li;nk[ed]|man_link|man_link
twice|tw]ice|twice|gone
package|pack;[age]|package|gone
dots|do/../ts|none|gone
tampered_file|tam;[pered]|tampered_file|tampered_file|refused
tampered_folder|tam pered*|tampered_folder|tampered_folder|refused
EOF

# A file the uninstall step cannot remove (its folder mounted read-only, in
# a mount namespace of the step's own): the step fails, names it, removes the
# rest and keeps the record; once the folder is writable, a second run
# finishes. Without user namespaces (a locked-down container) the case is skipped.
if unshare -rm true 2>/dev/null; then
  echo "case read-only"
  case_prefix="$WORK/cases/read-only/prefix"
  doc="$case_prefix/share/doc/gridprowler-quorvex"
  cmake --install "$build" --prefix "$case_prefix" >"$WORK/case.log" 2>&1 || fail "read-only: $(cat "$WORK/case.log")"
  status=0
  unshare -rm sh -c 'mount --bind -o ro "$1" "$1" && exec cmake -P "$2/uninstall.cmake"' sh "$doc" "$build" \
    >"$WORK/case-uninstall.log" 2>&1 || status=$?
  [ "$status" != 0 ] || fail "read-only: the uninstall step succeeded: $(cat "$WORK/case-uninstall.log")"
  grep -qF "$doc/README.md" "$WORK/case-uninstall.log" || fail "read-only: the failure is not named"
  [ -s "$doc/README.md" ] && [ ! -e "$case_prefix/games" ] || fail "read-only: left: $(find "$case_prefix")"
  [ -s "$QV_INSTALL_RECORD" ] || fail "read-only: the record is gone"
  [ "$(uninstall "$WORK/case-uninstall.log")" = 0 ] || fail "read-only: again: $(cat "$WORK/case-uninstall.log")"
  expect_gone "$case_prefix"
else
  echo "case read-only: skipped, no user namespaces"
fi

# A prefix the desktop entry could not name the program under (a launcher
# would look for it with its "%" doubled; a relative path) is refused before
# anything is put in place.
for bad in "$WORK/refused/100%" refused/relative; do
  (cd "$WORK" && cmake --install "$build" --prefix "$bad") >"$WORK/case.log" 2>&1 && fail "installed into $bad"
  grep -q "The prefix $bad" "$WORK/case.log" || fail "$bad: $(cat "$WORK/case.log")"
  [ ! -e "$WORK/refused" ] || fail "$bad: put in place: $(find "$WORK/refused")"
done

# Staged under DESTDIR, as a package build does: no database is made there,
# and the manifest names the files as the installed system will see them.
DESTDIR="$WORK/stage" cmake --install "$build" --prefix /usr --strip >"$WORK/stage.log" ||
  fail "staged cmake --install: $(cat "$WORK/stage.log")"
check_installed_tree "$WORK/stage" /usr
[ ! -e "$WORK/stage/usr/share/mime/globs" ] || fail "a staged installation made a MIME database"
grep -qx "/usr/share/applications/$APP_ID.desktop" "$build/install_manifest.txt" ||
  fail "the manifest's desktop entry: $(grep "$APP_ID.desktop" "$build/install_manifest.txt")"
# Its uninstall removes the staging folder it made, whatever DESTDIR says now.
cmake --build "$build" --target uninstall >"$WORK/unstage.log" 2>&1 ||
  fail "staged uninstall: $(cat "$WORK/unstage.log")"
[ ! -e "$WORK/stage" ] || fail "left in the staging folder: $(find "$WORK/stage")"
echo "installed tree ok"
