#!/usr/bin/env bash
# Sets up, checks and builds everything, and runs every test: the formatting
# and the generated captions are checked, an optimised build and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (warnings are errors) run
# the tests, and each fuzz target runs for a while on its seed corpus. Any
# failure or sanitizer report fails the run.
#
# The tests run as on any machine: with a temporary folder private to this
# user (0700, as a careful user or a service manager sets it), and the
# optimised suite once more under fonts it was not written on (the URW faces
# of a fresh Debian instead of the tests' own Liberation set).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
private_tmp="$(mktemp -d)"
chmod 700 "$private_tmp"
trap 'rm -rf "$private_tmp"' EXIT
export TMPDIR="$private_tmp"
echo "== formatting"
find src tests bench fuzz app \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 clang-format --dry-run --Werror
echo "== generated captions"
python3 tools/gen_captions.py --check
for preset in release asan; do
  echo "== $preset build"
  cmake --preset "$preset" -DQV_WERROR=ON >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset tests"
  ctest --preset "$preset"
done
echo "== release tests under foreign fonts"
FONTCONFIG_FILE="$PWD/build/release/tests/fonts/foreign-fonts.conf" ctest --preset release -LE '^wm$'
echo "== fuzz targets"
bash scripts/fuzz.sh 15
