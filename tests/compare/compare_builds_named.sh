#!/usr/bin/env bash
# compare_builds.sh over the flowsheets of the library tests' generator:
# names of every kind (long, alike in their first 8 characters, with blanks,
# mixed case under CASE=RESPECT), heavy and negative weights, PARAM:, UTEAR:.
# The report, the diagnostics file, standard error and the exit status of
# the two builds must be the same, byte for byte, at every DIAG level:
#
#   tests/compare/compare_builds_named.sh OLD_FLOSEQ NEW_FLOSEQ MAKE_FLOWSHEETS [COUNT]
#
# MAKE_FLOWSHEETS is the make_flowsheets program of a build (tests/compare);
# COUNT flowsheets (default 2000) are each run at DIAG=1..9.
set -euo pipefail
old=$1 new=$2 make=$3 count=${4:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make" "$work/in" "$count"
runs=0 differ=0
for f in "$work"/in/*.txt; do
  for d in 1 2 3 4 5 6 7 8 9; do
    sed "s/DIAG=[0-9]*/DIAG=$d/" "$f" > "$work/case.txt"
    for side in old new; do
      bin=${!side}
      set +e
      (cd "$work" && "$bin" case.txt "$side.out" "$side.diag" 2> "$side.err")
      echo $? > "$work/$side.status"
      set -e
    done
    runs=$((runs + 1))
    for part in out diag err status; do
      if ! cmp -s "$work/old.$part" "$work/new.$part"; then
        differ=$((differ + 1))
        echo "differs: $(basename "$f") DIAG=$d ($part)"
        cp "$work/case.txt" "$work/../floseq-compare-$(basename "$f" .txt)-diag$d.txt" || true
        break
      fi
    done
  done
done
echo "$runs runs, $differ differ"
[ "$differ" -eq 0 ]
