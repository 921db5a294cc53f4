#!/usr/bin/env bash
# What a jump costs beside the search it makes: a one-match `vrz` in bash (the function
# of shell/vrz.sh: vrz_os2, which hands its change-directory script to cmd, then cd)
# against `vrz_os2 -p=/dev/null` with the same text on the same index. Both run from one
# bash, in alternating rounds, so that both pay the same process starts and a busy
# machine slows both. A figure, not a test: nothing here fails on a slow result. The last
# line is a row of the jump table of bench/RESULTS.md.
#
#   bench/jump_bench.sh [-b BUILD_DIR] [-w WORK_DIR] [-d RUNTIME_DIR] [-n JUMPS] [-r ROUNDS]
#                       [-o] [SIZE]
#
#   SIZE   directories in the tree: 20k, 200k, 1m or a plain number (default 200k)
#   -b     build directory with bin/vrz_os2, bin/cmd and bin/vrz_make_tree (default build)
#   -w     where trees are kept for later runs (default $VRZ_BENCH_DIR or /tmp/vrz-bench)
#   -d     where the function keeps its files, as XDG_RUNTIME_DIR (default: a tmpfs, as a
#          login session has; a directory on a disk shows what a session without one pays)
#   -n     jumps (and searches) per round (default 100); -r rounds (default 7)
#   -o     "order recent" against none: in each round also jumps with the drive table in a
#          file, without the line and with it (a file of 1,000 remembered directories,
#          which every jump rewrites, as it alternates between two directories); the
#          last line is then a row of the table of "order recent"
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=build
work=${VRZ_BENCH_DIR:-/tmp/vrz-bench}
jumps=100
rounds=7
runtime_base=""
order=""
while getopts "b:w:d:n:r:o" option; do
  case $option in
    b) build=$OPTARG ;;
    w) work=$OPTARG ;;
    d) runtime_base=$OPTARG ;;
    n) jumps=$OPTARG ;;
    r) rounds=$OPTARG ;;
    o) order=yes ;;
    *) sed -n '2,24p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
size=${1:-200k}
. "$here/trees.sh"
n=$(count_of "$size")
bin=$(cd "$build" && pwd)/bin
mkdir -p "$work"
work=$(cd "$work" && pwd)
tree=$(tree_of "$bin" "$work" "$n")
programs=$work/jump-$n
mkdir -p "$programs"
cp "$bin/vrz_os2" "$bin/cmd" "$programs/"
# The function keeps its files under XDG_RUNTIME_DIR, which a login session has on a
# tmpfs (/run/user/UID); /dev/shm stands in for it where there is no session, and the
# work directory where there is no tmpfs at all; -d names another.
if [ -n "$runtime_base" ] && { [ ! -d "$runtime_base" ] || [ ! -w "$runtime_base" ]; }; then
  echo "-d: $runtime_base is no directory this user may write" >&2
  exit 2
fi
base=$work
for candidate in "$runtime_base" "${XDG_RUNTIME_DIR-}" /dev/shm; do
  if [ -n "$candidate" ] && [ -d "$candidate" ] && [ -w "$candidate" ] &&
     { [ "$candidate" = "$runtime_base" ] || [ "$(stat -f -c %T "$candidate")" = tmpfs ]; }; then
    base=$candidate
    break
  fi
done
runtime=$base/vrz-jump-bench.$$
mkdir -p "$runtime"
trap 'rm -rf "$runtime"' EXIT
echo "runtime directory: $runtime ($(stat -f -c %T "$runtime"))"
export VRZ_DRIVES="E=$tree" PATH="$programs:$PATH" XDG_RUNTIME_DIR="$runtime"
unset COMSPEC
[ -e "$programs/DRV_E.VRZ" ] || "$programs/vrz_os2" -rE >/dev/null || true

# A name that only one directory has: the first one below the root.
name=$(cd "$tree" && for d in */; do case $d in .*) ;; *) echo "${d%/}"; break ;; esac; done)
matches=$({ "$programs/vrz_os2" -p=/dev/stdout -x "E:$name" || true; } | wc -l)
[ "$matches" = 1 ] || { echo "E:$name has $matches matches, not one" >&2; exit 1; }

if [ -n "$order" ]; then
  # Two directories of one match each, jumped to in turn; the same drive table twice in a
  # file, once without "order recent" and once with it; and a full file of remembered
  # directories beside the programs, where the finder keeps its files.
  name2=$(cd "$tree" && for d in */; do case $d in .*) ;; *) echo "${d%/}" ;; esac; done | sed -n 2p)
  matches=$({ "$programs/vrz_os2" -p=/dev/stdout -x "E:$name2" || true; } | wc -l)
  [ "$matches" = 1 ] || { echo "E:$name2 has $matches matches, not one" >&2; exit 1; }
  mkdir -p "$work/order-none/vrz" "$work/order-recent/vrz"
  printf 'E=%s\n' "$tree" >"$work/order-none/vrz/drives"
  printf 'E=%s\norder recent\n' "$tree" >"$work/order-recent/vrz/drives"
  "$programs/vrz_os2" -p="$work/remembered" 'E:*' || true
  head -n 1000 "$work/remembered" >"$programs/recent-choices"
fi

# Per round: wall time of a search and of a jump, then the processor time (user and
# system) that the children took for each, which a busy machine hardly changes; in µs.
# With -o, then the same for alternating jumps with the drive table file without and
# with "order recent".
bash -c '
  . "$1"; name=$2; jumps=$3; rounds=$4
  us() { echo "${EPOCHREALTIME/./}"; }
  # The processor time of all children so far (second line of `times`, which must run
  # in this shell, not in a substitution) in µs, into $cpu.
  cpu() {
    local skip user sys
    times >"$5"
    { read -r skip; read -r user sys; } <"$5"
    user=${user%s}; sys=${sys%s}
    cpu=$(awk -v u="$user" -v s="$sys" '"'"'BEGIN { split(u, a, "m"); split(s, b, "m"); printf "%d", (a[1] * 60 + a[2] + b[1] * 60 + b[2]) * 1e6 }'"'"')
  }
  for ((r = 0; r < rounds; r++)); do
    cpu "$@"; c0=$cpu; s=$(us); for ((i = 0; i < jumps; i++)); do vrz_os2 -p=/dev/null -x "E:$name"; done
    e=$(us); cpu "$@"; c1=$cpu
    search=$(( (e - s) / jumps )); search_cpu=$(( (c1 - c0) / jumps ))
    cpu "$@"; c0=$cpu; s=$(us); for ((i = 0; i < jumps; i++)); do vrz -x "E:$name" && cd /; done
    e=$(us); cpu "$@"; c1=$cpu
    line="$search $(( (e - s) / jumps )) $search_cpu $(( (c1 - c0) / jumps ))"
    if [ -n "$6" ]; then
      drives=$VRZ_DRIVES
      unset VRZ_DRIVES
      for table in none recent; do
        export XDG_CONFIG_HOME="$7/order-$table"
        cpu "$@"; c0=$cpu; s=$(us)
        for ((i = 0; i < jumps; i++)); do
          if ((i % 2)); then to=$name; else to=$6; fi
          vrz -x "E:$to" && cd /
        done
        e=$(us); cpu "$@"; c1=$cpu
        line+=" $(( (e - s) / jumps )) $(( (c1 - c0) / jumps ))"
      done
      unset XDG_CONFIG_HOME
      export VRZ_DRIVES=$drives
    fi
    echo "$line"
  done' bench "$here/../shell/vrz.sh" "$name" "$jumps" "$rounds" "$work/times" "${name2-}" "$work" \
  >"$work/jump-$n.txt"
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$1" '{ print $c }' "$work/jump-$n.txt" | median; }
awk -v s="$(column 1)" -v j="$(column 2)" -v sc="$(column 3)" -v jc="$(column 4)" -v n="$n" \
    -v name="$name" 'BEGIN {
  printf "%d directories, one match: E:%s (medians of the rounds)\n", n, name
  printf "                                wall      processor\n"
  printf "vrz_os2 -p=/dev/null (search)   %6.2f ms %6.2f ms\n", s / 1000, sc / 1000
  printf "vrz in bash (jump)              %6.2f ms %6.2f ms\n", j / 1000, jc / 1000
  printf "jump / search                   %6.2f    %6.2f     (target: 1.5 or less)\n", j / s, (sc > 0 ? jc / sc : 0)
  printf "\nRESULTS.md: directories | search, wall | jump, wall | jump / search | jump / search, processor time\n"
  printf "| %d | %.2f | %.2f | %.2f | %.2f |\n", n, s / 1000, j / 1000, j / s, (sc > 0 ? jc / sc : 0) }'
if [ -n "$order" ]; then
  awk -v nw="$(column 5)" -v nc="$(column 6)" -v rw="$(column 7)" -v rc="$(column 8)" -v n="$n" 'BEGIN {
  printf "\njumps in turn to two directories, the drive table in a file (medians of the rounds)\n"
  printf "                                wall      processor\n"
  printf "without order recent            %6.2f ms %6.2f ms\n", nw / 1000, nc / 1000
  printf "with order recent               %6.2f ms %6.2f ms\n", rw / 1000, rc / 1000
  printf "with / without                  %6.3f    %6.3f     (target: 1.05 or less)\n", rw / nw, (nc > 0 ? rc / nc : 0)
  printf "\nRESULTS.md: directories | without, wall | with, wall | with / without | with / without, processor time\n"
  printf "| %d | %.2f | %.2f | %.3f | %.3f |\n", n, nw / 1000, rw / 1000, rw / nw, (nc > 0 ? rc / nc : 0) }'
fi
