#!/bin/sh
# Checks the two builds of the searches in a program: the one for every x86-64 processor, and
# everything else in the program (the library templates that both builds call among them), must
# use none of the instructions that older processors lack, and the one for newer processors
# must use some of them (or it would not be any faster).
#
# Usage: check_processor_builds.sh PROGRAM
set -eu
program=$1
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
objdump -d -C --no-show-raw-insn "$program" >"$listing"

# Instructions of AVX and later (VEX-coded, on xmm, ymm or zmm registers), of the two sets of
# bit-manipulation instructions, and POPCNT, LZCNT and MOVBE. (TZCNT is left out: compilers
# emit it for every processor, as older ones read it as BSF.)
newer='^[[:space:]]*[0-9a-f]+:[[:space:]]+(v[a-z0-9]+[[:space:]]|(andn|bextr|blsi|blsmsk|blsr|bzhi|pdep|pext|rorx|sarx|shlx|shrx|mulx|popcnt|lzcnt|movbe)[[:space:]])|%[yz]mm'

newerBuild='tatayoko::solver::avx2::'

# Prints "instructions-of-the-newer-kind total" for the functions whose names hold $1 (with
# $2 = out, for all other functions).
count() {
  awk -v ns="$1" -v side="${2:-in}" -v newer="$newer" '
    /^[0-9a-f]+ <.*>:$/ { inside = (index($0, ns) > 0) == (side == "in"); next }
    inside && /^[[:space:]]*[0-9a-f]+:/ { total++; if ($0 ~ newer) { hits++; print > "/dev/stderr" } }
    END { printf "%d %d\n", hits, total }' "$listing"
}

set -- $(count 'tatayoko::solver::portable::' 2>/dev/null)
if [ "$2" -eq 0 ]; then
  echo "no searches built for every processor in $program" >&2
  exit 1
fi
portableTotal=$2
set -- $(count "$newerBuild" out 2>/dev/null)
if [ "$1" -ne 0 ]; then
  echo "$1 instructions outside the newer-processor build are ones that older processors lack:" >&2
  count "$newerBuild" out >/dev/null
  exit 1
fi

set -- $(count "$newerBuild" 2>/dev/null)
if [ "$2" -eq 0 ] || [ "$1" -eq 0 ]; then
  echo "no searches built for newer processors in $program (found $1 of their instructions)" >&2
  exit 1
fi
echo "every-processor build: $portableTotal instructions, none newer;" \
  "newer-processor build: $2 instructions, $1 of the newer kinds"
