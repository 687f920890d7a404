#!/usr/bin/env bash
# Runs two builds of floseq over the same generated flowsheets, at every
# DIAG level, and reports every run whose status, report or diagnostics
# differ. For a change that must not change results: build the previous main
# beside this tree and run
#
#   tests/compare/compare_builds.sh OLD/floseq build/release/floseq [COUNT [SEED]]
#
# COUNT flowsheets (default 1000) of up to 30 blocks and 90 streams, with
# parallel streams, streams from a block to itself, feeds and products, zero
# weights, $CTL streams, UTEAR lines and random PARAM lines, each run at DIAG
# 1 to 9. Exit status 0 when every run agrees.
set -euo pipefail
old=$(realpath "$1") new=$(realpath "$2") count=${3:-1000} seed=${4:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -v count="$count" -v seed="$seed" 'BEGIN {
  srand(seed)
  for (f = 1; f <= count; f++) {
    file = sprintf("net%05d.txt", f)
    nb = 1 + int(rand() * 30); ns = int(rand() * 90)
    if (rand() < 0.5) printf "PARAM: %d %d %d %d %d\n", 1 + int(rand() * 4), int(rand() * 101),
                              int(rand() * 101), int(rand() * 3000), 1 + int(rand() * 9) > file
    for (s = 1; s <= ns; s++) {
      src = rand() < 0.05 ? "---" : "B" (1 + int(rand() * nb))
      dst = rand() < 0.05 ? "---" : (rand() < 0.05 ? src : "B" (1 + int(rand() * nb)))
      name = rand() < 0.03 ? "$CTL" s : "S" s
      w = rand() < 0.05 ? 0 : 1 + int(rand() * 50)
      printf "%s %s %s %d\n", name, src, dst, w > file
      if (rand() < 0.03) printf "UTEAR: S%d S%d\n", 1 + int(rand() * s), 1 + int(rand() * s) > file
    }
    close(file)
  }
}'

differ=0 runs=0
for net in net*.txt; do
  for diag in 1 2 3 4 5 6 7 8 9; do
    { echo "OPTION: DIAG=$diag"; cat "$net"; } > in.txt
    set +e
    "$old" in.txt old.out old.diag 2> old.err; oldStatus=$?
    "$new" in.txt new.out new.diag 2> new.err; newStatus=$?
    set -e
    runs=$((runs + 1))
    if [ "$oldStatus" != "$newStatus" ] || ! cmp -s old.out new.out || ! cmp -s old.diag new.diag ||
       ! cmp -s old.err new.err; then
      differ=$((differ + 1))
      echo "differs: $net at DIAG $diag (status $oldStatus / $newStatus)"
    fi
  done
done
echo "$runs runs, $differ differ"
[ "$differ" -eq 0 ]
