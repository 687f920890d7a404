#!/usr/bin/env bash
# Generates the benchmark shapes and times them with tear_shapes.
#
#   bench/run_shapes.sh BUILD [REPEAT]
#
# BUILD is a build folder holding floseq and bench/tear_shapes (for instance
# build/release).  The shapes: a ring of 2000 blocks with chords and bypasses
# (4000 streams), a 2000-block ladder, a random 2000/4000 network, a
# 2000/4000 process flowsheet, and rings of 500 and 1000 blocks, each at
# search 6 and 9.
set -eu
BUILD=$(readlink -f "$1"); REPEAT=${2:-3}
HERE=$(cd "$(dirname "$0")" && pwd)
DIR=$(mktemp -d /tmp/floseq-shapes.XXXXXX)
files=()
for sh in "ring 2000" "ladder 2000" "random 2000" "process 2000" "ring 500" "ring 1000"; do
  set -- $sh
  for s in 6 9; do
    f="$DIR/$1_$2_s$s.txt"
    { echo "PARAM: 1 1 1 10000 $s"; python3 "$HERE/../tests/compare/flowsheets.py" shape "$1" "$2" 1; } > "$f"
    files+=("$f")
  done
done
"$BUILD/bench/tear_shapes" --floseq "$BUILD/floseq" --repeat "$REPEAT" "${files[@]}"
rm -rf "$DIR"
