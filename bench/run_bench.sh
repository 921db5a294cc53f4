#!/usr/bin/env bash
# Builds and searches directory databases with vrz_os2 (the real program, run as a
# process) beside its peers on the same trees, and writes the medians and ratios as a
# table. Figures, not a test: nothing here fails on a slow result.
#
#   bench/run_bench.sh [-b BUILD_DIR] [-o RESULTS.md] [-w WORK_DIR] [-p VRZ_OS2]
#                      [-r BUILD_REPS] [-s SEARCH_REPS] [-c COLD_REPS] [-t "THREADS..."]
#                      [-j] [SIZE...]
#
#   SIZE         directories the finder takes: 20k, 200k, 1m or a plain number
#                (default: 20k 200k 1m)
#   -b           build directory with bin/vrz_os2, vrz_make_tree, vrz_bare_walk and
#                vrz_time_runs (default: build)
#   -o           where the table goes (default: bench/RESULTS.md beside this script)
#   -w           trees, databases and program copies; trees are kept for later runs
#                (default: $VRZ_BENCH_DIR or /tmp/vrz-bench)
#   -p           another vrz_os2 to measure, e.g. an older build (default: BUILD_DIR's)
#   -r, -s       repetitions of each build and of each search (default 5 and 21)
#   -c           repetitions of each cold run in the threads table (default 3; 0: none)
#   -t           the fixed thread counts of the threads table (default "2 8 32 64";
#                2 is always measured)
#   -j           only the threads table
#
# Peers, each on the same tree: a minimal single-threaded getdents64 walk of our own
# (vrz_bare_walk: what reading every directory costs; the build opens only directories
# whose link count says they hold subdirectories, where the file system keeps such counts,
# so it may take less), find TREE -type d, updatedb (plocate's
# indexer, files included) and plocate on a database of the same directories vrz_os2
# indexes. Runs of vrz_os2 and its peers alternate, so that a busy machine slows both.
# Every figure is the median of its runs; the peak memory is the largest ru_maxrss.
#
# Threads: the build with its default thread count (no VRZ_WALK_THREADS), and the build,
# the bare walk and the bare walk with the build's leaf rule (vrz_bare_walk -l: a
# directory whose link count says it has no subdirectories is not read) on 2 threads and
# on each count of -t, warm and cold, all runs of a round in turn. A cold run starts after
# `sync` and `echo 3 > /proc/sys/vm/drop_caches`; where the machine does not allow that,
# the table says so and has no cold figures. The default is set against the fastest bare
# walk with the leaf rule (cold), the build on 2 threads and the bare walk with the leaf
# rule on 2 threads (warm); the memory of every build against the empty footprint; the
# database written on 1, 2, 8 and 64 threads must be the same, byte for byte.
set -euo pipefail
# The default thread count is measured as a user gets it.
unset VRZ_WALK_THREADS

here=$(cd "$(dirname "$0")" && pwd)
build=build
output=$here/RESULTS.md
work=${VRZ_BENCH_DIR:-/tmp/vrz-bench}
program=""
build_reps=5
search_reps=21
cold_reps=3
thread_counts="2 8 32 64"
threads_only=0
while getopts "b:o:w:p:r:s:c:t:j" option; do
  case $option in
    b) build=$OPTARG ;;
    o) output=$OPTARG ;;
    w) work=$OPTARG ;;
    p) program=$OPTARG ;;
    r) build_reps=$OPTARG ;;
    s) search_reps=$OPTARG ;;
    c) cold_reps=$OPTARG ;;
    t) thread_counts=$OPTARG ;;
    j) threads_only=1 ;;
    *) sed -n '2,22p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
# 2 always, then the counts asked for, each once, smallest first.
counts=()
for count in 2 $thread_counts; do
  [[ $count =~ ^[1-9][0-9]*$ ]] || { echo "-t: \"$count\" is no thread count" >&2; exit 2; }
  counts+=("$count")
done
read -r -a counts <<<"$(printf '%s\n' "${counts[@]}" | sort -n -u | tr '\n' ' ')"
largest_count=${counts[-1]}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(20k 200k 1m)

bin=$(cd "$build" && pwd)/bin
program=${program:-$bin/vrz_os2}
for tool in "$program" "$bin/vrz_make_tree" "$bin/vrz_bare_walk" "$bin/vrz_time_runs"; do
  [ -x "$tool" ] || { echo "missing $tool: build the project first" >&2; exit 1; }
done
mkdir -p "$work" "$(dirname "$output")"
work=$(cd "$work" && pwd)
timer=$bin/vrz_time_runs

have() { command -v "$1" >/dev/null 2>&1; }
plocate_build=$(command -v plocate-build || echo /usr/sbin/plocate-build)
[ -x "$plocate_build" ] || plocate_build=""
have_plocate=0
if have plocate && have updatedb && [ -n "$plocate_build" ]; then have_plocate=1; fi

. "$here/trees.sh"

# One timed run: "<ms> <peak kB> <CPU ms>" of COMMAND (its output goes to /dev/null).
run_once() {
  local fields
  read -r -a fields <<<"$("$timer" 1 "$@")"
  echo "${fields[0]} ${fields[3]} ${fields[5]}"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { sort -g | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0 && a != "nan") printf "%.2f", a / b; else print "n/a" }'; }
fixed() { awk -v v="$1" -v d="$2" 'BEGIN { if (v == "nan" || v == "") print "n/a"; else printf "%.*f", d, v }'; }

# Runs the named commands (bash arrays holding a command each) in turn, REPS rounds;
# afterwards times[<name>] holds one "<ms> <peak kB> <CPU ms>" line per run. alternate_cold
# starts every run with empty caches.
declare -A times
# command_of NAME WORDS...: makes the array NAME hold the command WORDS, for the above.
command_of() {
  local -n words=$1
  shift
  words=("$@")
}
alternate() { run_rounds warm "$@"; }
alternate_cold() { run_rounds cold "$@"; }
run_rounds() {
  local caches=$1 reps=$2 name round
  shift 2
  for name in "$@"; do times[$name]=""; done
  for ((round = 0; round < reps; round++)); do
    for name in "$@"; do
      local command="$name[@]"
      if [ "$caches" = cold ]; then
        sync
        echo 3 >/proc/sys/vm/drop_caches
      fi
      times[$name]+="$(run_once "${!command}")"$'\n'
    done
  done
}

verdict() {
  if [ "$1" = n/a ]; then echo n/a
  elif awk -v v="$1" -v l="$2" 'BEGIN { exit !(v <= l) }'; then echo met
  else echo "not met"; fi
}
ms_of() { printf '%s' "${times[$1]}" | awk 'NF { print $1 }' | median; }
kb_of() { printf '%s' "${times[$1]}" | awk 'NF { print $2 }' | largest; }
cpu_of() { printf '%s' "${times[$1]}" | awk 'NF { print $3 }' | median; }

# The threads table's figures of the size at hand, by run name: median ms warm and cold,
# largest peak kB of both.
declare -A warm_ms cold_ms peak_kb
# What the build adds per directory to the empty footprint: bytes, of the run named.
per_dir() { awk -v a="${peak_kb[$1]}" -v e="$empty_kb" -v n="$n" 'BEGIN { printf "%.0f", (a - e) * 1024 / n }'; }
# The fastest bare walk with the leaf rule in FIGURES (warm_ms or cold_ms): "<ms> <threads>".
fastest_leaf_walk() {
  local -n figures=$1
  local threads
  for threads in "${counts[@]}"; do echo "${figures[leaf_$threads]} $threads"; done | sort -g | head -n 1
}

# The empty footprint: vrz_os2 -rE over a drive without directories.
mkdir -p "$work/empty-drive" "$work/program-empty"
cp "$program" "$work/program-empty/vrz_os2"
empty_command=("$work/program-empty/vrz_os2" -rE)
export VRZ_DRIVES="E=$work/empty-drive"
alternate 3 empty_command
empty_kb=$(kb_of empty_command)

# Cold runs need the page cache dropped before each.
can_drop=0
drop_note="caches dropped before each cold run (sync; echo 3 > /proc/sys/vm/drop_caches)"
if [ "$cold_reps" -lt 1 ]; then
  drop_note="no cold runs asked for (-c 0)"
elif sync && { echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null; then
  can_drop=1
else
  drop_note="no cold runs: this machine does not allow dropping the caches (/proc/sys/vm/drop_caches is not writable for $(id -un))"
fi

thread_rows=""
thread_ratio_rows=""
thread_target_rows=""
uptime_before=$(uptime)
build_rows=""
search_rows=""
growth_rows=""
target_rows=""
for size in "${sizes[@]}"; do
  n=$(count_of "$size")
  tree=$(tree_of "$bin" "$work" "$n")
  programs=$work/program-$n
  mkdir -p "$programs"
  cp "$program" "$programs/vrz_os2"
  export VRZ_DRIVES="E=$tree"
  echo "== $n directories"

  # Threads: the same database on 1, 2, 8 and 64 threads, then the timings side by side.
  same=yes
  VRZ_WALK_THREADS=1 "$programs/vrz_os2" -rE >/dev/null || true
  cp "$programs/DRV_E.VRZ" "$work/threads-1-$n.vrz"
  for threads in 2 8 64; do
    VRZ_WALK_THREADS=$threads "$programs/vrz_os2" -rE >/dev/null || true
    cmp -s "$programs/DRV_E.VRZ" "$work/threads-1-$n.vrz" || { same=no; echo "the database on $threads threads differs" >&2; }
  done
  rm -f "$work/threads-1-$n.vrz"
  build_default=("$programs/vrz_os2" -rE)
  runs=(build_default)
  for threads in "${counts[@]}"; do
    command_of "build_$threads" env VRZ_WALK_THREADS="$threads" "$programs/vrz_os2" -rE
    command_of "bare_$threads" "$bin/vrz_bare_walk" "$tree" "$threads"
    command_of "leaf_$threads" "$bin/vrz_bare_walk" -l "$tree" "$threads"
    runs+=("build_$threads" "bare_$threads" "leaf_$threads")
  done
  warm_ms=() cold_ms=() peak_kb=()
  alternate "$build_reps" "${runs[@]}"
  for name in "${runs[@]}"; do
    warm_ms[$name]=$(ms_of "$name")
    peak_kb[$name]=$(kb_of "$name")
    cold_ms[$name]=nan
  done
  if [ $can_drop = 1 ]; then
    alternate_cold "$cold_reps" "${runs[@]}"
    for name in "${runs[@]}"; do
      cold_ms[$name]=$(ms_of "$name")
      peak_kb[$name]=$(printf '%s\n%s\n' "${peak_kb[$name]}" "$(kb_of "$name")" | largest)
    done
    # Warm again for what follows.
    "$programs/vrz_os2" -rE >/dev/null || true
  fi
  read -r best_warm best_warm_threads <<<"$(fastest_leaf_walk warm_ms)"
  read -r best_cold best_cold_threads <<<"$(fastest_leaf_walk cold_ms)"
  memory_worst=0
  memory_worst_of=""
  for name in build_default "${counts[@]/#/build_}"; do
    bytes=$(per_dir "$name")
    label=${name#build_}
    [ "$label" = default ] || label="$label threads"
    thread_rows+="| $n | build | ${name#build_} | $(fixed "${warm_ms[$name]}" 1) | $(fixed "${cold_ms[$name]}" 1) | ${peak_kb[$name]} | $bytes |"$'\n'
    if [ "$bytes" -gt "$memory_worst" ] || [ -z "$memory_worst_of" ]; then
      memory_worst=$bytes
      memory_worst_of=$label
    fi
  done
  for threads in "${counts[@]}"; do
    thread_rows+="| $n | bare walk | $threads | $(fixed "${warm_ms[bare_$threads]}" 1) | $(fixed "${cold_ms[bare_$threads]}" 1) | | |"$'\n'
  done
  for threads in "${counts[@]}"; do
    thread_rows+="| $n | bare walk, leaf rule | $threads | $(fixed "${warm_ms[leaf_$threads]}" 1) | $(fixed "${cold_ms[leaf_$threads]}" 1) | | |"$'\n'
  done
  warm_best=$(ratio "${warm_ms[build_default]}" "$best_warm")
  cold_best=$(ratio "${cold_ms[build_default]}" "$best_cold")
  warm_build_2=$(ratio "${warm_ms[build_default]}" "${warm_ms[build_2]}")
  warm_leaf_2=$(ratio "${warm_ms[build_default]}" "${warm_ms[leaf_2]}")
  thread_ratio_rows+="| $n | warm | $warm_best ($best_warm_threads) | $warm_build_2 | $warm_leaf_2 | $(per_dir build_default) / $(per_dir "build_$largest_count") | $same |"$'\n'
  if [ $can_drop = 1 ]; then
    thread_ratio_rows+="| $n | cold | $cold_best ($best_cold_threads) | $(ratio "${cold_ms[build_default]}" "${cold_ms[build_2]}") | $(ratio "${cold_ms[build_default]}" "${cold_ms[leaf_2]}") | | |"$'\n'
    thread_target_rows+="| $n | cold: default ≤ 1.15 × fastest bare walk with the leaf rule ($best_cold_threads threads) | $cold_best | $(verdict "$cold_best" 1.15) |"$'\n'
  fi
  thread_target_rows+="| $n | warm: default ≤ 1.05 × build on 2 threads | $warm_build_2 | $(verdict "$warm_build_2" 1.05) |"$'\n'
  thread_target_rows+="| $n | warm: default ≤ 1.15 × bare walk with the leaf rule on 2 threads | $warm_leaf_2 | $(verdict "$warm_leaf_2" 1.15) |"$'\n'
  thread_target_rows+="| $n | build memory ≤ 100 bytes per directory above empty, every thread count (largest: $memory_worst_of) | $memory_worst | $(verdict "$memory_worst" 100) |"$'\n'
  thread_target_rows+="| $n | database the same on 1, 2, 8 and 64 threads | $same | $([ $same = yes ] && echo met || echo "not met") |"$'\n'
  [ $threads_only = 1 ] && continue

  # The directories vrz_os2 takes: every one below the root whose name and whose
  # ancestors' names do not begin with a dot.
  find "$tree" -mindepth 1 -name '.*' -prune -o -type d -print >"$work/dirs-$n.txt"
  listed=$(wc -l <"$work/dirs-$n.txt")

  vrz_build=("$programs/vrz_os2" -rE)
  bare_walk=("$bin/vrz_bare_walk" "$tree")
  find_dirs=(find "$tree" -type d)
  updatedb_full=(updatedb -l 0 --prunenames "" --prunepaths "" --prunefs "" -U "$tree" -o "$work/updatedb-$n.db")
  # No visibility checks in either plocate database (-l 0): vrz_os2 makes none either.
  plocate_dirs_build=("$plocate_build" -l 0 -p "$work/dirs-$n.txt" "$work/plocate-dirs-$n.db")
  peers=(bare_walk find_dirs)
  [ $have_plocate = 1 ] && peers+=(updatedb_full plocate_dirs_build)
  # Warm the caches once, then alternate.
  "${vrz_build[@]}" >/dev/null || true  # a run without a search ends with 1
  for peer in "${peers[@]}"; do
    warm="$peer[@]"
    "${!warm}" >/dev/null 2>&1 || true
  done
  alternate "$build_reps" vrz_build "${peers[@]}"
  build_ms=$(ms_of vrz_build)
  build_kb=$(kb_of vrz_build)
  bare_ms=$(ms_of bare_walk)
  build_cpu=$(cpu_of vrz_build)
  bare_cpu=$(cpu_of bare_walk)
  find_ms=$(ms_of find_dirs)
  updatedb_ms=nan
  plocate_build_ms=nan
  if [ $have_plocate = 1 ]; then
    updatedb_ms=$(ms_of updatedb_full)
    plocate_build_ms=$(ms_of plocate_dirs_build)
  fi
  db_bytes=$(stat -c %s "$programs/DRV_E.VRZ")
  per_dir=$(awk -v a="$build_kb" -v e="$empty_kb" -v n="$n" 'BEGIN { printf "%.0f", (a - e) * 1024 / n }')

  # The database holds exactly the directories listed above.
  found=$({ "$programs/vrz_os2" -p=/dev/stdout "E:?" || true; } | wc -l)
  if [ "$found" != "$listed" ]; then
    echo "vrz_os2 lists $found directories of $tree, find $listed" >&2
    exit 1
  fi

  build_rows+="| $n | $(fixed "$build_ms" 1) | $(fixed "$bare_ms" 1) | $(ratio "$build_ms" "$bare_ms") | $(ratio "$build_cpu" "$bare_cpu") | $(fixed "$find_ms" 1) | $(ratio "$build_ms" "$find_ms") | $(fixed "$updatedb_ms" 1) | $(ratio "$build_ms" "$updatedb_ms") | $(fixed "$plocate_build_ms" 1) | $db_bytes | $build_kb | $per_dir |"$'\n'

  # Searches: a prefix (one chain) and a text inside names (every chain).
  row_searches=""
  for search in "ab:ab*" "*needle:*needle*"; do
    text=${search%%:*}
    glob=${search#*:}
    vrz_search=("$programs/vrz_os2" -p=/dev/null "E:$text")
    names=(vrz_search)
    if [ $have_plocate = 1 ]; then
      plocate_dirs=(plocate -d "$work/plocate-dirs-$n.db" -b -i "$glob")
      plocate_full=(plocate -d "$work/updatedb-$n.db" -b -i "$glob")
      names+=(plocate_dirs plocate_full)
    fi
    alternate "$search_reps" "${names[@]}"
    vrz_ms=$(ms_of vrz_search)
    matches=$({ "$programs/vrz_os2" -p=/dev/stdout "E:$text" 2>/dev/null || true; } | wc -l)
    plocate_ms=nan
    full_ms=nan
    plocate_matches=n/a
    if [ $have_plocate = 1 ]; then
      plocate_ms=$(ms_of plocate_dirs)
      full_ms=$(ms_of plocate_full)
      plocate_matches=$(plocate -d "$work/plocate-dirs-$n.db" -b -i "$glob" | wc -l)
      [ "$plocate_matches" = "$matches" ] ||
        echo "note: plocate finds $plocate_matches directories for $glob, vrz_os2 $matches" >&2
    fi
    search_rows+="| $n | \`E:$text\` | $(fixed "$vrz_ms" 2) | $(fixed "$plocate_ms" 2) | $(ratio "$vrz_ms" "$plocate_ms") | $(fixed "$full_ms" 2) | $matches / $plocate_matches |"$'\n'
    row_searches+=" $(fixed "$vrz_ms" 2) |"
    if [ "$text" = ab ]; then prefix_ms=$vrz_ms; prefix_plocate=$plocate_ms; else scan_ms=$vrz_ms; scan_plocate=$plocate_ms; fi
  done
  growth_rows+="| $n | $(awk -v t="$build_ms" -v n="$n" 'BEGIN { printf "%.2f", t * 1000 / n }') | $(awk -v t="$bare_ms" -v n="$n" 'BEGIN { printf "%.2f", t * 1000 / n }') |$row_searches $(awk -v t="$scan_ms" -v n="$n" 'BEGIN { printf "%.2f", t * 1000000 / n }') |"$'\n'

  target_rows+="| $n | build ≤ 1.15 × bare walk | $(ratio "$build_ms" "$bare_ms") (CPU time $(ratio "$build_cpu" "$bare_cpu")) | $(verdict "$(ratio "$build_ms" "$bare_ms")" 1.15) |"$'\n'
  target_rows+="| $n | build memory ≤ 100 bytes per directory above empty | $per_dir | $(verdict "$per_dir" 100) |"$'\n'
  target_rows+="| $n | \`E:ab\` ≤ plocate | $(ratio "$prefix_ms" "$prefix_plocate") | $(verdict "$(ratio "$prefix_ms" "$prefix_plocate")" 1.00) |"$'\n'
  target_rows+="| $n | \`E:*needle\` ≤ plocate | $(ratio "$scan_ms" "$scan_plocate") | $(verdict "$(ratio "$scan_ms" "$scan_plocate")" 1.00) |"$'\n'
  [ "$n" -ge 1000000 ] && target_rows+="| $n | \`E:ab\` under 10 ms | $(fixed "$prefix_ms" 2) ms | $(verdict "$prefix_ms" 10) |"$'\n'
done

cpu=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
memory=$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
filesystem=$(stat -f -c %T "$work")
plocate_version=n/a
[ $have_plocate = 1 ] && plocate_version=$(plocate --version | head -n 1)
threads_section() {
  echo "## Threads"
  echo
  echo "The build with its default thread count (\`vrz_os2 -rE\`, no \`VRZ_WALK_THREADS\`; this machine has $(nproc) usable processors) and with a fixed count (\`VRZ_WALK_THREADS=THREADS vrz_os2 -rE\`), beside the bare walk (\`vrz_bare_walk TREE THREADS\`: one shared list of open directory handles, each thread reading whole directories), which reads every directory, and the bare walk with the build's leaf rule (\`vrz_bare_walk -l\`), which, as the build does, reads no directory whose link count says it has no subdirectories. Medians of $build_reps warm and $cold_reps cold runs in milliseconds, all runs of a round in turn; $drop_note. Peak kB: the largest of the warm and cold runs; bytes per directory: what it adds to the $empty_kb kB of a build over a drive without directories."
  echo
  echo "Load: \`uptime\` before: $uptime_before; after: $(uptime)."
  echo
  echo "| directories | run | threads | warm | cold | peak kB | bytes per directory above empty |"
  echo "|---|---|---|---|---|---|---|"
  printf '%s' "$thread_rows"
  echo
  echo "The default against the fastest bare walk with the leaf rule (its thread count in brackets), against the build on 2 threads and against the bare walk with the leaf rule on 2 threads; bytes per directory above empty of the default and of the build on $largest_count threads; same: the database written on 1, 2, 8 and 64 threads is identical byte for byte."
  echo
  echo "| directories | caches | default / fastest bare walk, leaf rule | default / build on 2 | default / bare walk on 2, leaf rule | bytes per directory, default / $largest_count threads | same |"
  echo "|---|---|---|---|---|---|---|"
  printf '%s' "$thread_ratio_rows"
  echo
  echo "| directories | target | figure | |"
  echo "|---|---|---|---|"
  printf '%s' "$thread_target_rows"
}
if [ $threads_only = 1 ]; then
  threads_section >"$output"
  echo "== written $output"
  cat "$output"
  exit 0
fi

{
  echo "# Benchmark results"
  echo
  echo "Written by \`bench/run_bench.sh\`; every time is the median of the runs (build $build_reps, search $search_reps), in milliseconds, of the whole process as started from the shell, with warm caches."
  echo
  echo "| machine | |"
  echo "|---|---|"
  echo "| date | $(date -u '+%Y-%m-%d %H:%M UTC') |"
  echo "| processors (nproc) | $(nproc) |"
  echo "| CPU | $cpu |"
  echo "| memory | $memory |"
  echo "| kernel | $(uname -sr) |"
  echo "| file system of the trees | $filesystem |"
  echo "| peers | find ($(find --version | head -n 1)), $plocate_version |"
  echo "| vrz_os2 | \`$program\` |"
  echo
  echo "Trees: \`vrz_make_tree\` (deterministic), the given number of directories that vrz_os2 takes, plus hidden ones with small subtrees that it leaves out, a few files in most directories; 8.3, long, very long, dotted and UTF-8 names."
  echo
  echo "## Build"
  echo
  echo "\`vrz_os2 -rE\` (walk and write) beside a bare single-threaded getdents64 walk (\`vrz_bare_walk\`), \`find TREE -type d\`, \`updatedb\` (files too) and \`plocate-build\` on the list of the same directories. The bare walk reads every directory; the build opens only those whose link count says they hold subdirectories (on ext2/3/4, XFS and tmpfs; every directory elsewhere), so it can take less time than the bare walk. The CPU time (user and system, counted in clock ticks) of the same runs gives a second ratio, which hardly moves when other programs share the machine; wall time does. Memory: the largest peak RSS of vrz_os2, and what it adds per directory to the $empty_kb kB of a build over a drive without directories."
  echo
  echo "| directories | vrz_os2 -rE | bare walk | vrz / bare | vrz / bare, CPU time | find -type d | vrz / find | updatedb | vrz / updatedb | plocate-build (directories) | database bytes | peak kB | bytes per directory above empty |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
  printf '%s' "$build_rows"
  echo
  echo "## Search"
  echo
  echo "End to end, as a process: \`vrz_os2 -p=/dev/null E:ab\` (prefix: one chain) and \`vrz_os2 -p=/dev/null \"E:*needle\"\` (every chain), beside \`plocate -b -i 'ab*'\` and \`plocate -b -i '*needle*'\` on a database of the same directories built with \`plocate-build -l 0 -p\`, and, for reference, on the \`updatedb\` database with files. Output goes to /dev/null for all."
  echo
  echo "| directories | search | vrz_os2 | plocate (directories) | vrz / plocate | plocate (updatedb, files too) | matches vrz / plocate |"
  echo "|---|---|---|---|---|---|---|"
  printf '%s' "$search_rows"
  echo
  echo "## Growth"
  echo
  echo "| directories | build µs per directory | bare walk µs per directory | \`E:ab\` ms | \`E:*needle\` ms | \`E:*needle\` ns per directory |"
  echo "|---|---|---|---|---|---|"
  printf '%s' "$growth_rows"
  echo
  echo "## Targets"
  echo
  echo "| directories | target | figure | |"
  echo "|---|---|---|---|"
  printf '%s' "$target_rows"
  echo
  threads_section
} >"$output"
echo "== written $output"
cat "$output"
