#!/usr/bin/env bash
# Runs inside a fresh root (Debian 12 or 13), in the clean clone: the README's first
# command (set up and run vrz_os2 on drive C, which here is the small fresh root), then its
# second (the whole test suite). Fails if either fails, or if the first left no index of drive C.
set -uo pipefail
echo "== $(. /etc/os-release && echo "$PRETTY_NAME"), $(nproc) processors"
cd "$(dirname "$0")/.."
mapfile -t commands < <(.ci/readme-commands.sh)
[ ${#commands[@]} -eq 2 ] || { echo "CI: the README's quick start should hold two commands, not ${#commands[@]}"; exit 1; }

start=$SECONDS
echo "== quick start: ${commands[0]}"
bash -c "${commands[0]}" </dev/null
status=$?
echo "-- quick start: $((SECONDS - start)) s, exit $status"
[ $status -eq 0 ] || { echo "CI: the quick start failed"; exit 1; }
[ -s build/bin/DRV_C.VRZ ] || { echo "CI: the quick start left no index of drive C beside vrz_os2"; exit 1; }

start=$SECONDS
echo "== tests: ${commands[1]}"
bash -c "${commands[1]}" </dev/null
status=$?
echo "-- tests: $((SECONDS - start)) s, exit $status"
exit $status
