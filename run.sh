#!/bin/sh
# Builds the game and starts it. On a fresh Debian 12 machine it first installs the packages
# that the build needs (as root, or through sudo), make among them; nothing else has to be
# there. Without a display it starts nothing and says how to start the game on a virtual one.
# The same as `make run`, less make's own line when the game cannot start.
set -eu
cd "$(dirname "$0")"
tools/install-deps.sh run
make build
exec tools/run-game.sh build/bin/tatayoko
