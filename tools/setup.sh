#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, and
# any further packages named on the command line (tools/fuzz/setup.sh).
# Only what is missing is installed, so a second run costs nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpugixml-dev nlohmann-json3-dev zlib1g-dev libpng-dev libinih-dev libdeflate-dev
  librsvg2-bin sox lame timgm6mb-soundfont fonts-dejavu-core
  xvfb xauth xdotool tiled python3
  # The Debian package: its manual page from --help, its dependencies, and
  # the checks of its menu entry, metainfo and layout.
  help2man dpkg-dev file desktop-file-utils appstream lintian
  # A JVM loads the game's native module in the sound-switch test.
  openjdk-17-jdk-headless
  "$@"
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing Debian packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
