#!/usr/bin/env bash
# Runs two builds of floseq over the same generated flowsheets and reports
# every run whose report, diagnostics file, standard error or exit status
# differ, byte for byte. For a change to the engine or the tear code that
# must not change results:
#
#   tests/compare/compare_builds.sh [--base REF | --old FLOSEQ] [--new FLOSEQ]
#                                   [--count N] [--seed S] [--jobs J]
#
# --base REF (default main) builds the tree of that commit (taken with git
# archive into a temporary folder; no worktree is made) as the old program;
# --old gives an old program that is already built. --new defaults to this
# tree's build/release/floseq. N flowsheets (default 6000, seed S default 1)
# are made by tests/compare/flowsheets.py, a quarter of each family:
#   small  up to 30 blocks: parallel streams, self loops, feeds, products,
#          zero weights, $CTL streams, UTEAR: and PARAM: lines
#   named  names of every kind (long, alike in their first 8 characters,
#          with blanks, mixed case under CASE=RESPECT, used twice), heavy
#          and negative weights
#   sized  sizes up to the capacity (2000 blocks, 4000 streams): lines with
#          recycles, rings, random networks
#   bench  most small, some up to the capacity, PARAM: values out of range,
#          long and clashing names, user tears naming no stream
# and the twelve benchmark shapes (ring, ladder, random, process flowsheet
# at 2000 blocks, rings of 500 and 1000, at search 6 and 9).
# A flowsheet of up to 200 blocks runs at every DIAG level 0..9; a larger
# one, to keep a run at the defaults within about five minutes on 8 jobs,
# at DIAG 9 and one more level (0..8 turn by turn, so that every level is
# met on large groups too); a benchmark shape at DIAG 9 only.
# J flowsheets (default 8) run at a time.
#
# Prints one line per differing run (file, family, DIAG level and which of
# out/diag/err/status differ; the input is kept in a folder it names) and a
# summary with the runs of each family. Exit status 0 only when every run
# agrees; 1 when some differ; 2 on a wrong argument or a failed build.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
base=main old="" new="$root/build/release/floseq" count=6000 seed=1 jobs=8
usage() { sed -n '7,8p' "$0" | sed 's/^# *//' >&2; exit 2; }
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$1" in
    --base) base="$2" ;;
    --old) old="$2" ;;
    --new) new="$2" ;;
    --count) count="$2" ;;
    --seed) seed="$2" ;;
    --jobs) jobs="$2" ;;
    *) usage ;;
  esac
  shift 2
done
command -v python3 >/dev/null || { echo "compare_builds.sh needs python3" >&2; exit 2; }
work="$(mktemp -d /tmp/floseq-compare.XXXXXX)"
trap 'rm -rf "$work"' EXIT
if [ -z "$old" ]; then
  mkdir "$work/src"
  git -C "$root" rev-parse --verify -q "$base^{commit}" >/dev/null ||
    { echo "compare_builds.sh: no commit $base" >&2; exit 2; }
  git -C "$root" archive "$base" | tar -x -C "$work/src"
  if ! { cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DFLOSEQ_TESTS=OFF \
               -DFLOSEQ_BENCH=OFF &&
         cmake --build "$work/build" -j 4 --target floseq; } >"$work/build.log" 2>&1; then
    tail -20 "$work/build.log" >&2
    echo "compare_builds.sh: the build of $base failed" >&2
    exit 2
  fi
  old="$work/build/floseq"
fi
old="$(realpath "$old")" new="$(realpath "$new")"
for prog in "$old" "$new"; do
  [ -x "$prog" ] || { echo "compare_builds.sh: $prog is not a program" >&2; exit 2; }
done
mkdir "$work/in" "$work/run"
python3 "$here/flowsheets.py" all "$seed" "$count" "$work/in" > "$work/list.txt"
export old new work

# One flowsheet: $1 its file in $work/in, $2 its family, $3 its levels.
# Prints "RUNS family n" and a line "DIFFERS ..." for each differing run.
compare_one() {
  local file=$1 family=$2 levels=$3 dir lvl side prog part parts i
  dir="$(mktemp -d "$work/run/XXXXXX")"
  for ((i = 0; i < ${#levels}; i++)); do
    lvl=${levels:i:1}
    sed "s/DIAG=@/DIAG=$lvl/" "$work/in/$file" > "$dir/in.txt"
    for side in old new; do
      prog=$old; [ $side = new ] && prog=$new
      rm -f "$dir/$side.out" "$dir/$side.diag"
      (cd "$dir" && { "$prog" in.txt $side.out $side.diag 2> $side.err; echo $? > $side.status; })
    done
    parts=""
    for part in out diag err status; do
      cmp -s "$dir/old.$part" "$dir/new.$part" || parts="$parts $part"
    done
    if [ -n "$parts" ]; then
      mkdir -p "$work/fail"
      cp "$dir/in.txt" "$work/fail/${file%.txt}.diag$lvl.txt"
      echo "DIFFERS $file ($family) at DIAG $lvl:$parts"
    fi
  done
  echo "RUNS $family ${#levels}"
  rm -rf "$dir"
}
export -f compare_one

start=$(date +%s)
xargs -P "$jobs" -L 1 bash -c 'compare_one "$@"' compare_one < "$work/list.txt" > "$work/log.txt"
seconds=$(( $(date +%s) - start ))
grep '^DIFFERS' "$work/log.txt" | sort | sed 's/^DIFFERS /differs: /' || true
differ=$(grep -c '^DIFFERS' "$work/log.txt" || true)
awk -v seconds="$seconds" -v differ="$differ" '
  /^RUNS/ { files[$2]++; runs[$2] += $3; total += $3; sheets++ }
  END {
    printf "%d runs of %d flowsheets in %d s, %d differ\n", total, sheets, seconds, differ
    n = split("small named sized bench shape", order, " ")
    for (k = 1; k <= n; k++)
      printf "  %-6s %5d flowsheets %6d runs\n", order[k], files[order[k]], runs[order[k]]
  }' "$work/log.txt"
if [ "$differ" -ne 0 ]; then
  kept="$(mktemp -d /tmp/floseq-compare-fail.XXXXXX)"
  cp "$work"/fail/* "$kept"/
  echo "the inputs of the differing runs are in $kept"
  exit 1
fi
