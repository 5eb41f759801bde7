#!/usr/bin/env bash
# Sets up, checks and builds everything, and runs every test: the formatting
# and the generated captions are checked, an optimised build and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (warnings are errors) run
# the tests, and each fuzz target runs for a while on its seed corpus. Any
# failure or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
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
echo "== fuzz targets"
bash scripts/fuzz.sh 15
