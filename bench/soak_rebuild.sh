#!/usr/bin/env bash
# Soak: rebuilds and searches of one drive at the same time, over and over. Every search
# must get a whole answer (the same as from an index built alone), and the index left at
# the end must be byte for byte the one a rebuild alone writes. Not part of the suite.
#
#   bench/soak_rebuild.sh [-b BUILD_DIR] [-w WORK_DIR] [-t SECONDS] [-r REBUILDERS]
#                         [-s SEARCHERS] [-n DIRECTORIES]
#
#   -b  build directory with bin/vrz_os2 and bin/vrz_make_tree (default: build)
#   -w  where the tree is kept for later runs, beside a folder of this run's program
#       copies and logs (default: $VRZ_BENCH_DIR or /tmp/vrz-bench)
#   -t  how long the rebuilds and searches go on (default 120)
#   -r  rebuilds running at once (default 3)
#   -s  searches running at once (default 20)
#   -n  directories of the tree (default 200000)
#
# Exit code 0 when every run ended as it should and the final index is right, else 1.
set -euo pipefail

build=build
work=${VRZ_BENCH_DIR:-/tmp/vrz-bench}
seconds=120
rebuilders=3
searchers=20
count=200000
while getopts "b:w:t:r:s:n:" option; do
  case $option in
    b) build=$OPTARG ;;
    w) work=$OPTARG ;;
    t) seconds=$OPTARG ;;
    r) rebuilders=$OPTARG ;;
    s) searchers=$OPTARG ;;
    n) count=$OPTARG ;;
    *) sed -n '2,16p' "$0" >&2; exit 2 ;;
  esac
done

here=$(cd "$(dirname "$0")" && pwd)
. "$here/trees.sh"
bin=$(cd "$build" && pwd)/bin
for tool in "$bin/vrz_os2" "$bin/vrz_make_tree"; do
  [ -x "$tool" ] || { echo "missing $tool (build it first)" >&2; exit 2; }
done

mkdir -p "$work"
work=$(cd "$work" && pwd)
tree=$(tree_of "$bin" "$work" "$count")

# Program copies, indexes, answers and logs of this run; removed when all went well.
soak=$(mktemp -d "$work/soak.XXXXXX")
mkdir -p "$soak/prog" "$soak/alone" "$soak/out" "$soak/log" "$soak/c"
for dir in prog alone; do cp "$bin/vrz_os2" "$soak/$dir/vrz_os2"; done
export VRZ_DRIVES="C=$soak/c;E=$tree;P=$soak/prog;A=$soak/alone"
export LANG=C
cd "$soak/c"

# What one search may find: a prefix read through its chain, a text anywhere (every
# chain, the literal scan), a wildcard over every chain.
patterns=("E:ab" "E:*needle" "E:?rchiv")

# The index and the answers of a rebuild alone.
"$soak/alone/vrz_os2" -rE > /dev/null || [ $? -eq 1 ]
for i in "${!patterns[@]}"; do
  code=0
  "$soak/alone/vrz_os2" "-p=A:\\expected$i" "${patterns[$i]}" 2> /dev/null || code=$?
  [ "$code" -eq 1 ] || { echo "the search ${patterns[$i]} alone ended with $code" >&2; exit 1; }
done
"$soak/prog/vrz_os2" -rE > /dev/null || [ $? -eq 1 ]

end=$(( $(date +%s) + seconds ))

rebuild_loop() {
  local n=$1 runs=0 bad=0 code
  while [ "$(date +%s)" -lt "$end" ]; do
    code=0
    "$soak/prog/vrz_os2" -rE > /dev/null 2>> "$soak/log/rebuild$n.err" || code=$?
    runs=$((runs + 1))
    [ "$code" -eq 1 ] || { bad=$((bad + 1)); echo "exit $code" >> "$soak/log/rebuild$n.err"; }
  done
  echo "$runs $bad" > "$soak/log/rebuild$n.count"
}

search_loop() {
  local n=$1 runs=0 bad=0 code i out
  while [ "$(date +%s)" -lt "$end" ]; do
    i=$(( (runs + n) % ${#patterns[@]} ))
    out=$soak/out/search$n
    code=0
    "$soak/prog/vrz_os2" "-p=$out" "${patterns[$i]}" 2>> "$soak/log/search$n.err" || code=$?
    runs=$((runs + 1))
    if [ "$code" -ne 1 ] || ! cmp -s "$out" "$soak/alone/expected$i"; then
      bad=$((bad + 1))
      echo "exit $code on ${patterns[$i]}" >> "$soak/log/search$n.err"
    fi
  done
  echo "$runs $bad" > "$soak/log/search$n.count"
}

started=$(date +%s.%N)
pids=()
for n in $(seq 1 "$rebuilders"); do rebuild_loop "$n" & pids+=($!); done
for n in $(seq 1 "$searchers"); do search_loop "$n" & pids+=($!); done
wait "${pids[@]}"
finished=$(date +%s.%N)

sum() { awk -v column="$1" '{ total += $column } END { print total + 0 }' "${@:2}"; }
rebuilds=$(sum 1 "$soak"/log/rebuild*.count)
rebuilds_bad=$(sum 2 "$soak"/log/rebuild*.count)
searches=$(sum 1 "$soak"/log/search*.count)
searches_bad=$(sum 2 "$soak"/log/search*.count)
leftovers=$(find "$soak/prog" -maxdepth 1 -name 'DRV_E.VRZ.*' | wc -l)
same=no
cmp -s "$soak/prog/DRV_E.VRZ" "$soak/alone/DRV_E.VRZ" && same=yes

printf 'tree: %s directories, index %s bytes\n' "$count" "$(stat -c %s "$soak/alone/DRV_E.VRZ")"
printf 'ran %.1f s with %s rebuilds and %s searches at once\n' \
  "$(echo "$finished - $started" | bc)" "$rebuilders" "$searchers"
printf 'rebuilds: %s, of them failed: %s\n' "$rebuilds" "$rebuilds_bad"
printf 'searches: %s, of them wrong or failed: %s\n' "$searches" "$searches_bad"
printf 'expected matches per pattern:'
for i in "${!patterns[@]}"; do printf ' %s=%s' "${patterns[$i]}" "$(wc -l < "$soak/alone/expected$i")"; done
printf '\nfinal index byte-identical to one built alone: %s\n' "$same"
printf 'temporary files left: %s\n' "$leftovers"
if [ "$rebuilds_bad" -eq 0 ] && [ "$searches_bad" -eq 0 ] && [ "$same" = yes ] && [ "$leftovers" -eq 0 ]; then
  cd / && rm -rf "$soak"
  exit 0
fi
echo "logs kept in $soak/log" >&2
exit 1
