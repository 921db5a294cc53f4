#!/usr/bin/env bash
# What Tab costs: the candidates of `vrz WORD<Tab>` in bash (__vrz_candidates of
# shell/vrz_complete.sh: vrz_os2 -p into the shell's private directory, the last names,
# unique and sorted, cut to the first ones) on a big index, for words with few and with
# many matches. A figure, not a test: nothing here fails on a slow result.
#
#   bench/complete_bench.sh [-b BUILD_DIR] [-w WORK_DIR] [-r RUNS] [SIZE]
#
#   SIZE   directories in the tree: 20k, 200k, 1m or a plain number (default 1m)
#   -b     build directory with bin/vrz_os2, bin/cmd and bin/vrz_make_tree (default build)
#   -w     where trees are kept for later runs (default $VRZ_BENCH_DIR or /tmp/vrz-bench)
#   -r     runs per word; the median is given (default 21)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=build
work=${VRZ_BENCH_DIR:-/tmp/vrz-bench}
runs=21
while getopts "b:w:r:" option; do
  case $option in
    b) build=$OPTARG ;;
    w) work=$OPTARG ;;
    r) runs=$OPTARG ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
size=${1:-1m}
. "$here/trees.sh"
n=$(count_of "$size")
bin=$(cd "$build" && pwd)/bin
mkdir -p "$work"
work=$(cd "$work" && pwd)
tree=$(tree_of "$bin" "$work" "$n")
programs=$work/complete-$n
mkdir -p "$programs"
cp "$bin/vrz_os2" "$bin/cmd" "$programs/"
# The private directory lies under XDG_RUNTIME_DIR, a tmpfs in a login session.
base=$work
for candidate in "${XDG_RUNTIME_DIR-}" /dev/shm; do
  if [ -n "$candidate" ] && [ -d "$candidate" ] && [ -w "$candidate" ] &&
     [ "$(stat -f -c %T "$candidate")" = tmpfs ]; then
    base=$candidate
    break
  fi
done
runtime=$base/vrz-complete-bench.$$
mkdir -p "$runtime"
trap 'rm -rf "$runtime"' EXIT
export VRZ_DRIVES="E=$tree" PATH="$programs:$PATH" XDG_RUNTIME_DIR="$runtime"
unset COMSPEC
[ -e "$programs/DRV_E.VRZ" ] || "$programs/vrz_os2" -rE >/dev/null || true
cd "$tree"

echo "| directories | word | matches | names offered | of | wall ms (median of $runs) | processor ms (mean) |"
echo "|---|---|---|---|---|---|---|"
for word in Zielverz vrzneedle ab tools s '*needle'; do
  matches=$({ vrz_os2 -p=/dev/stdout "$word" || true; } | wc -l)
  bash -c '
    . "$1"; word=$2; runs=$3; n=$4; matches=$5
    # The processor time (user and system) of all children so far, in µs, into $cpu;
    # `times` must run in this shell, not in a substitution. A busy machine hardly
    # changes it; it does change the wall time.
    cpu() {
      local skip user sys
      times >"$XDG_RUNTIME_DIR/times"
      { read -r skip; read -r user sys; } <"$XDG_RUNTIME_DIR/times"
      user=${user%s}; sys=${sys%s}
      cpu=$(awk -v u="$user" -v s="$sys" "BEGIN { split(u, a, \"m\"); split(s, b, \"m\"); printf \"%d\", (a[1] * 60 + a[2] + b[1] * 60 + b[2]) * 1e6 }")
    }
    times=()
    cpu; c0=$cpu
    for ((i = 0; i < runs; i++)); do
      s=${EPOCHREALTIME/./}
      __vrz_candidates vrz "$word" >"$XDG_RUNTIME_DIR/out"
      e=${EPOCHREALTIME/./}
      times+=($((e - s)))
    done
    cpu; c1=$cpu
    processor=$(((c1 - c0) / runs))
    median=$(printf "%s\n" "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    offered=$(grep -vc "^+" "$XDG_RUNTIME_DIR/out" || true)
    of=$(grep "^+" "$XDG_RUNTIME_DIR/out" | tr -d + || true)
    printf "| %s | \`%s\` | %s | %s | %s | %d.%02d | %d.%02d |\n" "$n" "$word" "$matches" \
      "$offered" "${of:-$offered}" $((median / 1000)) $((median % 1000 / 10)) \
      $((processor / 1000)) $((processor % 1000 / 10))
  ' _ "$here/../shell/vrz.sh" "$word" "$runs" "$n" "$matches"
done
echo "load average: $(cut -d" " -f1-3 /proc/loadavg)"
