#!/usr/bin/env bash
# Figures for building and searching directory databases, beside a bare getdents64 walk
# and plocate. Not a test: it prints times, best of three warm runs.
#
#   bench/run_bench.sh [BUILD_DIR] [COUNT...]     (default: build, 20000 200000 1000000)
#
# Trees are made once in $VRZ_BENCH_DIR (default /tmp/vrz-bench) and kept for later runs.
set -euo pipefail

build=${1:-build}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(20000 200000 1000000)
bin=$build/bin
work=${VRZ_BENCH_DIR:-/tmp/vrz-bench}
mkdir -p "$work"

for tool in vrz_make_tree vrz_bare_walk vrz_bench; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build the project first" >&2; exit 1; }
done

# Runs a command three times and prints the best wall time in seconds, with the last
# run's last output line.
best_of_three() {
  local best="" out="" start end t
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    out=$("$@" 2>&1 | tail -n 1)
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  printf '%8.4f s   %s\n' "$best" "$out"
}

for n in "${counts[@]}"; do
  tree=$work/tree-$n
  db=$work/tree-$n.VRZ
  [ -d "$tree" ] || "$bin/vrz_make_tree" "$tree" "$n"
  echo "== $n directories ($tree)"
  printf '%-34s' "bare getdents64 walk";  best_of_three "$bin/vrz_bare_walk" "$tree"
  printf '%-34s' "vrz build";             best_of_three "$bin/vrz_bench" build "$tree" "$db"
  printf '%-34s' "  database size";       printf '%s bytes\n' "$(stat -c %s "$db")"
  for search in "te" "vrzneedle" "*needle*" "zielverzeichnis -x" "?"; do
    # shellcheck disable=SC2086
    printf '%-34s' "vrz search $search";  best_of_three "$bin/vrz_bench" search "$db" $search
  done
  if command -v plocate >/dev/null && command -v updatedb >/dev/null; then
    pdb=$work/tree-$n.plocate
    printf '%-34s' "plocate updatedb"
    best_of_three updatedb -l 0 --prunenames "" --prunepaths "" --prunefs "" -U "$tree" -o "$pdb"
    for pattern in "te" "vrzneedle" "zielverzeichnis"; do
      printf '%-34s' "plocate -b -i -c $pattern"
      best_of_three plocate -d "$pdb" -b -i -c "$pattern"
    done
  else
    echo "plocate not installed: no comparison"
  fi
done
