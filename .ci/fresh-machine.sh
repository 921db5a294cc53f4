#!/usr/bin/env bash
# Runs inside a fresh root (Debian 12 or 13), in the clean clone: the README's first
# command (set up and run vrz_os2 on drive C, which here is the small fresh root), then its
# second (the whole test suite), then, with --everyday, the everyday set-up's build and
# install. Fails if any fails, if the first left no index of drive C, or if the everyday
# build left no pm-vrz.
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
tests_status=$status
[ "${1:-}" = --everyday ] || exit $tests_status

# The everyday set-up after the quick start, in the same checkout: its build must bring
# the GUI whatever the quick start left in the cache.
start=$SECONDS
echo "== everyday build"
status=0
while IFS= read -r command; do
  echo "\$ $command"
  bash -c "$command" </dev/null >>build/everyday.log 2>&1 || { status=$?; tail -20 build/everyday.log; break; }
done < <(.ci/readme-commands.sh "Everyday use")
echo "-- everyday build: $((SECONDS - start)) s, exit $status"
[ $status -eq 0 ] || { echo "CI: the everyday build failed"; exit 1; }
[ -x ~/.local/bin/pm-vrz ] || { echo "CI: the everyday build installed no pm-vrz"; exit 1; }
exit $tests_status
