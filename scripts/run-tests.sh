#!/usr/bin/env bash
# Installs what is missing, checks the sources' format, then builds and runs the whole
# suite twice: a normal build and one with AddressSanitizer and UBSan. Exits non-zero on
# any failure, and says how long each step took.
set -euo pipefail
cd "$(dirname "$0")/.."
step_start=$SECONDS
step_done() { echo "-- $1: $((SECONDS - step_start)) s"; step_start=$SECONDS; }

scripts/install-deps.sh test
step_done "packages"
jobs=$(nproc)
status=0
echo "== format"
scripts/check-format.sh || status=1
for variant in normal asan; do
  dir=build-ci-$variant
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ "$variant" = asan ] && flags+=(-DVRZ_SANITIZE=ON)
  echo "== $variant build"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  if ! cmake --build "$dir" -j"$jobs" >"$dir/build.log" 2>&1; then
    cat "$dir/build.log"
    exit 1
  fi
  grep -E 'warning' "$dir/build.log" || true
  step_done "$variant build"
  echo "== $variant tests"
  (cd "$dir" && ctest --output-on-failure -j"$jobs") || status=1
  step_done "$variant tests"
done
exit $status
