#!/bin/sh
# Installs the game into a temporary prefix and checks the installed tree as a user gets it:
# the layout and its relative links, the manual pages and the documents, the icons, the
# desktop entry and the AppStream metainfo, that both programs find their boards through the
# links from another working directory, and that the game started from the desktop entry runs
# and, without a display, says so and exits with status 1.
# Usage: tools/check-install.sh [BUILD_DIR]
#   Without BUILD_DIR a fresh build is configured in a temporary folder.
# Exits non-zero on the first failure.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tatayoko-install.XXXXXX")
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "check-install: FAILED: $*" >&2
  exit 1
}
step() { echo "check-install: $*"; }

for tool in cmake desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (tools/install-deps.sh test installs it)"
done

if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  build="$work/build"
  generator=""
  if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi
  step "configuring $build"
  # shellcheck disable=SC2086
  cmake -S "$source_dir" -B "$build" $generator -DTATAYOKO_BUILD_TESTS=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; fail "configure"; }
fi
step "building $build"
cmake --build "$build" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; fail "build"; }

# A prefix that ends in /usr, so that appstreamcli can check the tree as a system root.
root="$work/root"
prefix="$root/usr"
step "installing into $prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }

with_cli=false
[ -e "$build/bin/tatayoko-cli" ] && with_cli=true

# The programs and the board file share one folder; games/ holds relative links into it.
programs="tatayoko"
$with_cli && programs="$programs tatayoko-cli"
[ -f "$prefix/lib/tatayoko/BANDATA.txt" ] || fail "lib/tatayoko/BANDATA.txt is not installed"
cmp -s "$source_dir/data/BANDATA.txt" "$prefix/lib/tatayoko/BANDATA.txt" ||
  fail "the installed BANDATA.txt differs from data/BANDATA.txt"
for program in $programs; do
  [ -x "$prefix/lib/tatayoko/$program" ] || fail "lib/tatayoko/$program is not installed"
  link="$prefix/games/$program"
  [ -L "$link" ] || fail "games/$program is not a symbolic link"
  target=$(readlink "$link")
  case "$target" in
    /*) fail "games/$program points to the absolute path $target" ;;
  esac
  [ "$(cd "$prefix/games" && realpath "$target")" = "$(realpath "$prefix/lib/tatayoko/$program")" ] ||
    fail "games/$program points to $target, not to lib/tatayoko/$program"
  # Each command has its manual page, compressed without name or time stamp.
  page="$prefix/share/man/man6/$program.6.gz"
  [ -f "$page" ] || fail "the manual page of $program is not installed"
  gzip -t "$page" || fail "share/man/man6/$program.6.gz is not gzip data"
  gzip -dc "$page" | grep -q "^\.TH " || fail "share/man/man6/$program.6.gz is no manual page"
done
[ -d "$prefix/bin" ] && fail "bin/ is installed; the commands belong in games/"
doc="$prefix/share/doc/tatayoko"
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "$doc/copyright" 2>/dev/null || fail "share/doc/tatayoko/copyright is missing or not machine-readable"
gzip -dc "$doc/changelog.gz" 2>/dev/null | head -n 1 | grep -q "^tatayoko (" ||
  fail "share/doc/tatayoko/changelog.gz is missing or not a changelog"

# Each bitmap icon has the size that its folder names (width and height from the PNG header).
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tatayoko.png"
  [ -f "$icon" ] || fail "icon ${size}x${size} is not installed"
  [ "$(png_size "$icon")" = "${size}x${size}" ] ||
    fail "icon ${size}x${size} is $(png_size "$icon") pixels"
done
grep -q "<svg" "$prefix/share/icons/hicolor/scalable/apps/tatayoko.svg" 2>/dev/null ||
  fail "the scalable icon is missing or not SVG"

desktop="$prefix/share/applications/tatayoko.desktop"
metainfo="$prefix/share/metainfo/org.tatayoko.Tatayoko.metainfo.xml"
[ -f "$desktop" ] || fail "the desktop entry is not installed"
[ -f "$metainfo" ] || fail "the metainfo is not installed"
step "desktop-file-validate"
# Its hints count too: they name entries that would land in no menu or the wrong one.
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 ||
  { cat "$work/desktop.log" >&2; fail "desktop-file-validate"; }
[ -s "$work/desktop.log" ] &&
  { cat "$work/desktop.log" >&2; fail "desktop-file-validate has remarks"; }
# What the entry starts and shows must be what was installed: the command by its full path.
exec_line=$(grep "^Exec=" "$desktop" | head -n 1)
exec_program=${exec_line#Exec=}
if [ "$exec_program" != "$prefix/games/tatayoko" ] || [ ! -x "$exec_program" ]; then
  fail "the desktop entry starts '$exec_program', not the installed games/tatayoko"
fi
grep -qx "Icon=tatayoko" "$desktop" || fail "the desktop entry does not name the tatayoko icon"
step "appstreamcli validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">tatayoko.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch tatayoko.desktop"
# The screenshot it names is the committed picture, at the size it gives.
shot=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/<]*\)</image>.*|\3 \1x\2|p' "$metainfo")
[ -n "$shot" ] || fail "the metainfo names no screenshot with its size"
shot_file="$source_dir/packaging/screenshots/${shot% *}"
[ -f "$shot_file" ] || fail "the metainfo's screenshot ${shot% *} is not in packaging/screenshots"
[ "$(png_size "$shot_file")" = "${shot#* }" ] ||
  fail "the screenshot is $(png_size "$shot_file") pixels, the metainfo says ${shot#* }"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

# From an empty folder elsewhere, so that nothing is found beside the working directory.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
runtime="$work/runtime"
mkdir -m 700 "$runtime"

# Starts the game through LINK offscreen; prints "alive" if it still runs after two seconds,
# otherwise "exited RC". Its standard error goes to ERR.
start_game() {
  (cd "$elsewhere" && XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen exec "$1") \
    >/dev/null 2>"$2" &
  game_pid=$!
  sleep 2
  if kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    echo alive
  else
    rc=0
    wait "$game_pid" || rc=$?
    game_pid=""
    echo "exited $rc"
  fi
}

step "starting the desktop entry's $exec_program offscreen from $elsewhere"
state=$(start_game "$exec_program" "$work/game.err")
if [ "$state" != alive ]; then
  cat "$work/game.err" >&2
  fail "the installed game $state within two seconds"
fi
# The offscreen platform itself notes what it cannot do ("This plugin does not support ...");
# anything else on standard error is the game's.
if grep -v '^This plugin does not support ' "$work/game.err" >"$work/game.own.err"; then
  cat "$work/game.own.err" >&2
  fail "the installed game wrote to standard error"
fi

# The same start without the board file must fail, or the check above proves nothing.
broken="$work/broken/usr"
mkdir -p "$broken/lib" "$broken/bin"
cp -a "$prefix/lib/tatayoko" "$broken/lib/"
rm "$broken/lib/tatayoko/BANDATA.txt"
cp -a "$prefix/games/tatayoko" "$broken/bin/"
state=$(start_game "$broken/bin/tatayoko" "$work/broken.err")
case "$state" in
  "exited 0" | alive) fail "the game without BANDATA.txt was $state: the start check cannot tell" ;;
esac
grep -q "BANDATA.txt" "$work/broken.err" ||
  fail "the game without BANDATA.txt did not name the file on standard error"

# Without any display the game says so in one line and exits with status 1, before Qt starts.
step "starting games/tatayoko without a display"
rc=0
(cd "$elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
  -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$runtime" "$prefix/games/tatayoko") \
  >"$work/nodisplay.out" 2>"$work/nodisplay.err" || rc=$?
[ "$rc" -eq 1 ] || { cat "$work/nodisplay.err" >&2; fail "the game without a display exited with status $rc, not 1"; }
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] && grep -q "^タタヨコ: " "$work/nodisplay.err" ||
  { cat "$work/nodisplay.err" >&2; fail "the game without a display did not say so in one line"; }

if $with_cli; then
  step "running games/tatayoko-cli check from $elsewhere"
  (cd "$elsewhere" && "$prefix/games/tatayoko-cli" check) >"$work/cli.out" 2>"$work/cli.err" ||
    { cat "$work/cli.err" >&2; fail "tatayoko-cli check exited non-zero"; }
  [ -s "$work/cli.out" ] || fail "tatayoko-cli check printed nothing"
  [ -s "$work/cli.err" ] && { cat "$work/cli.err" >&2; fail "tatayoko-cli check wrote to standard error"; }
  cp -a "$prefix/games/tatayoko-cli" "$broken/bin/"
  if (cd "$elsewhere" && "$broken/bin/tatayoko-cli" check) >/dev/null 2>&1; then
    fail "tatayoko-cli check passed without BANDATA.txt beside it"
  fi

  # Bash completion, in the folder where bash-completion looks for it by the command's name.
  completion="$prefix/share/bash-completion/completions/tatayoko-cli"
  step "bash completion of tatayoko-cli"
  [ -f "$completion" ] || fail "share/bash-completion/completions/tatayoko-cli is not installed"
  if command -v pkg-config >/dev/null 2>&1 && pkg-config --exists bash-completion; then
    [ "$(pkg-config --variable=completionsdir bash-completion)" = /usr/share/bash-completion/completions ] ||
      fail "bash-completion looks in $(pkg-config --variable=completionsdir bash-completion)"
  fi
  command -v bash >/dev/null 2>&1 || fail "bash is missing"
  # shellcheck disable=SC2016
  words=$(bash -c 'source "$1" && COMP_WORDS=(tatayoko-cli solve --a) COMP_CWORD=2 &&
    _tatayoko_cli && echo "${COMPREPLY[*]}"' check "$completion") ||
    fail "the bash completion does not load"
  [ "$words" = "--all" ] || fail "the bash completion completes 'solve --a' to '$words'"
else
  step "no tatayoko-cli in $build: skipped"
fi

step "all checks passed"
