#!/usr/bin/env bash
# Times every route of floseq on the same flowsheets: the command line,
# sequence_file, sequence and the C entry (bench/route_bench), and the Python
# module's sequence() against sequence_file() (bench/route_times.py).
#
#   bench/run_routes.sh BUILD [REPEAT]
#
# BUILD is a build folder with floseq, bench/route_bench and python/floseq
# (for instance build/release).  The shapes: the ring, ladder, random and
# process shapes of 2000 blocks (tests/compare/flowsheets.py) and a plant of
# 2000 blocks in many groups; then, through the library only, plants of 5000
# and 50000 blocks, a chain of 200000 blocks with a loop over every three,
# and a ring of 5000 blocks.
set -eu
BUILD=$(readlink -f "$1"); REPEAT=${2:-3}
HERE=$(cd "$(dirname "$0")" && pwd)
DIR=$(mktemp -d /tmp/floseq-routes.XXXXXX)
trap 'rm -rf "$DIR"' EXIT
small=() large=()
for sh in "ring 2000" "ladder 2000" "random 2000" "process 2000"; do
  set -- $sh
  python3 "$HERE/../tests/compare/flowsheets.py" shape "$1" "$2" 1 > "$DIR/$1_$2.txt"
  small+=("$DIR/$1_$2.txt")
done
python3 "$HERE/route_times.py" --make plant 2000 "$DIR/plant_2000.txt"
small+=("$DIR/plant_2000.txt")
for n in 5000 50000; do
  python3 "$HERE/route_times.py" --make plant $n "$DIR/plant_$n.txt"
  large+=("$DIR/plant_$n.txt")
done
python3 "$HERE/route_times.py" --make chain3 200000 "$DIR/chain3_200000.txt"
large+=("$DIR/chain3_200000.txt")
python3 "$HERE/../tests/compare/flowsheets.py" shape ring 5000 1 > "$DIR/ring_5000.txt"
large+=("$DIR/ring_5000.txt")
echo "C++ and C routes (seconds, median of $REPEAT):"
"$BUILD/bench/route_bench" --repeat "$REPEAT" --floseq "$BUILD/floseq" "${small[@]}" "${large[@]}"
echo
echo "Python routes (seconds, median of $REPEAT):"
PYTHONPATH="$BUILD/python" python3 "$HERE/route_times.py" --repeat "$REPEAT" "${small[@]}"
PYTHONPATH="$BUILD/python" python3 "$HERE/route_times.py" --repeat "$REPEAT" --only sequence "${large[@]}"
