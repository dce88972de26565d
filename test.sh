#!/bin/sh
# Builds everything and runs the test suite and the formatting check. On a fresh Debian 12
# machine it first installs the packages that the build and the tests need (as root, or
# through sudo), make among them; nothing else has to be there.
set -eu
cd "$(dirname "$0")"
tools/install-deps.sh test
make test
make format-check
