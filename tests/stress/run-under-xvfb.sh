#!/bin/sh
# Runs a test program on a virtual X server of its own, with real X drawing.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing: install the Debian package xvfb (tools/install-deps.sh test)" >&2
  exit 1
fi
exec xvfb-run -a -s "-screen 0 1600x1200x24" "$@"
