#!/usr/bin/env bash
# Installs every Debian package that building, running, testing, benchmarking
# and fuzzing need, when it is missing. Runs as root, or through sudo.
# fonts-liberation2 gives the player panel's Arial face its metric-compatible
# substitute, and is the one font set the window tests run with;
# fonts-urw-base35 (the sans-serif a fresh Debian has) is the foreign set the
# test command runs them with once more.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  clang clang-format libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libjpeg62-turbo-dev libxcb1-dev libx11-dev ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 xvfb xauth locales xdotool imagemagick openbox x11-utils
  xdg-utils xdg-user-dirs shared-mime-info desktop-file-utils libglib2.0-bin appstream file dpkg-dev lintian
  fonts-liberation2 fonts-urw-base35
)

# The formula tests also run under a German locale (comma as decimal separator).
ensure_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    "${SUDO[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    "${SUDO[@]}" locale-gen >/dev/null
  fi
}

SUDO=()
[ "$(id -u)" -ne 0 ] && SUDO=(sudo)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${SUDO[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
ensure_locale
