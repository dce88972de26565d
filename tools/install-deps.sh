#!/bin/sh
# Installs the Debian packages that building, running or testing the game needs.
# Usage: tools/install-deps.sh run|test|display|package
#   run      what building and starting the game needs
#   test     that and what the tests, the checks and the Debian package need
#   display  a virtual X display (xvfb-run) for a machine without a screen
#   package  that of test and Debian's package checker (tools/check-package.sh)
# Idempotent: when every package is there it only checks and returns.
set -eu

RUN_PACKAGES="make build-essential clang-16 cmake ninja-build pkg-config qt6-base-dev \
qt6-base-dev-tools qt6-qpa-plugins libgl-dev libglx-dev libxcb1-dev libcanberra-dev fonts-monapo \
fonts-ipafont-gothic nlohmann-json3-dev"
TEST_PACKAGES="$RUN_PACKAGES googletest libgtest-dev libbenchmark-dev xvfb xauth x11-utils \
clang libclang-rt-14-dev libclang-rt-16-dev clang-format desktop-file-utils appstream dpkg-dev file \
binutils libx11-dev"
DISPLAY_PACKAGES="xvfb xauth"
PACKAGE_PACKAGES="$TEST_PACKAGES lintian"

case "${1:-run}" in
  run) wanted=$RUN_PACKAGES ;;
  test) wanted=$TEST_PACKAGES ;;
  display) wanted=$DISPLAY_PACKAGES ;;
  package) wanted=$PACKAGE_PACKAGES ;;
  *) echo "usage: $0 run|test|display|package" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing missing packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "These Debian packages are missing. Install them as root with:" >&2
  echo "  apt-get update && apt-get install -y$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
