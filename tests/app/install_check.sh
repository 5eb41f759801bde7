#!/usr/bin/env bash
# cmake --install into a temporary prefix: the files, their metadata, and the
# installed program finding its shipped files there.
set -euo pipefail
build="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/install_common.sh"

prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" || fail "cmake --install: $(cat "$WORK/install.log")"
check_installed_tree "" "$prefix"
check_program_runs "$prefix"
echo "installed tree ok"
