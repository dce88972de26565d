#!/bin/sh
# Starts the game, or explains how to when there is no display to show it on.
set -eu
program="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: タタヨコ needs a graphical desktop (X11 or Wayland) to show its window." >&2
  echo "On a machine without a screen, start it on a virtual display instead:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $program" >&2
  exit 1
fi
exec "$program"
