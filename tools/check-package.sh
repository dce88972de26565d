#!/bin/sh
# Builds the Debian package and checks it with Debian's own checker; with --install, also
# installs it with apt as a user would, checks the installed game, and removes it again,
# checking that nothing of it is left.
# Usage: tools/check-package.sh [--install] [PACKAGE.deb]
#   Without PACKAGE.deb the package is built first (make package, in build-package/).
#   --install needs root and changes the machine: run it on a machine of its own.
# Exits non-zero on the first failure.
set -eu
cd "$(dirname "$0")/.."

fail() {
  echo "check-package: FAILED: $*" >&2
  exit 1
}
step() { echo "check-package: $*"; }

install=false
if [ "${1:-}" = "--install" ]; then
  install=true
  shift
fi
if $install && [ "$(id -u)" -ne 0 ]; then
  fail "--install needs root"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tatayoko-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

tools/install-deps.sh package
if [ $# -ge 1 ]; then
  deb=$1
else
  step "building the package"
  make package >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; fail "make package"; }
  deb=$(ls build-package/tatayoko_*.deb)
fi
[ -f "$deb" ] || fail "no package $deb"

# Every error, warning and pedantic remark fails; informational notes are shown and pass.
step "lintian --pedantic $deb"
lintian --pedantic --display-info "$deb" 2>&1 | grep -v '^running with root privileges' >"$work/lintian.log" || true
cat "$work/lintian.log"
if grep -q '^[EWP]: ' "$work/lintian.log"; then
  fail "lintian reports errors, warnings or pedantic remarks"
fi

$install || { step "all checks passed"; exit 0; }

export DEBIAN_FRONTEND=noninteractive
step "apt-get install ./$deb"
case "$deb" in /*) path=$deb ;; *) path=./$deb ;; esac
apt-get install -y -qq "$path" >/dev/null || fail "apt-get install $deb"
dpkg-query -L tatayoko >"$work/installed.list"

# The desktop entry's command runs: offscreen it keeps running, without a display it says so.
exec_line=$(grep '^Exec=' /usr/share/applications/tatayoko.desktop)
program=${exec_line#Exec=}
[ "$program" = /usr/games/tatayoko ] || fail "the desktop entry starts $program"
mkdir -m 700 "$work/runtime"
(cd "$work" && XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen exec "$program") >/dev/null 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the desktop entry's $program ended within three seconds"
kill "$pid"
wait "$pid" 2>/dev/null || true
rc=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program") 2>"$work/err" || rc=$?
[ "$rc" -eq 1 ] || fail "$program without a display exited with status $rc"
grep -q '^タタヨコ: ' "$work/err" || fail "$program without a display said: $(cat "$work/err")"
/usr/games/tatayoko-cli check >/dev/null || fail "tatayoko-cli check"
zcat /usr/share/man/man6/tatayoko-cli.6.gz | grep -q '^\.TH' || fail "no manual page of tatayoko-cli"

step "apt-get remove tatayoko"
apt-get remove -y -qq tatayoko >/dev/null || fail "apt-get remove"
dpkg-query -W -f='${Status}\n' tatayoko 2>/dev/null | grep -q 'install ok installed' &&
  fail "tatayoko is still installed"
left=""
while read -r f; do
  # Folders that other packages share stay; every file and every folder of its own goes.
  if [ -e "$f" ] || [ -L "$f" ]; then
    if [ ! -d "$f" ] || [ -z "$(dpkg -S "$f" 2>/dev/null)" ]; then left="$left $f"; fi
  fi
done <"$work/installed.list"
[ -z "$left" ] || fail "left behind after apt-get remove:$left"
step "all checks passed"
