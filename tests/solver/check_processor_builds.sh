#!/bin/sh
# Checks that a program runs on every x86-64 processor: none of its instructions may be of the
# kinds that older processors lack (which a compiler option such as -march would bring in).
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

total=$(grep -Ec '^[[:space:]]*[0-9a-f]+:' "$listing" || true)
if [ "$total" -eq 0 ]; then
  echo "no instructions found in $program" >&2
  exit 1
fi
if grep -E "$newer" "$listing" >&2; then
  echo "the instructions above, in $program, are ones that older x86-64 processors lack" >&2
  exit 1
fi
echo "$total instructions, none that older x86-64 processors lack"
