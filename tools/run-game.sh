#!/bin/sh
# Starts the game, or, where there is no display to show it on, makes sure that xvfb-run is
# installed and says how to start the game on a virtual display instead.
# Usage: tools/run-game.sh PROGRAM
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  "$(dirname "$0")/install-deps.sh" display
  echo "No display found: タタヨコ needs a graphical desktop (X11 or Wayland). Start it on a virtual display:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $program" >&2
  exit 1
fi
exec "$program"
