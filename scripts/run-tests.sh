#!/usr/bin/env bash
# Installs what is missing, checks the sources' format, then builds and runs the whole
# suite twice: a normal build (build-ci-normal) and one with AddressSanitizer and UBSan
# (build-ci-asan). A compiler warning is an error in both builds, and any other warning in
# a build's output fails the run as well; each is named with its file. Exits non-zero on
# any failure, and says how long each step took.
#
#   scripts/run-tests.sh [--no-deps] [--normal-only] [-L REGEX] [-LE REGEX] [-R REGEX] [-E REGEX]
#     --no-deps      skip the package install (the packages are in place)
#     --normal-only  build and test only build-ci-normal
#     -L, -LE, -R, -E  passed to ctest: run only the tests with (or without) a label, or
#                    whose name matches (or not); see "Working on vrz" in the README
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: scripts/run-tests.sh [--no-deps] [--normal-only] [-L|-LE|-R|-E REGEX]..." >&2
  exit 2
}
deps=1
variants=(normal asan)
ctest_args=()
while [ $# -gt 0 ]; do
  case $1 in
    --no-deps) deps=0 ;;
    --normal-only) variants=(normal) ;;
    -L | -LE | -R | -E)
      [ $# -ge 2 ] || usage
      ctest_args+=("$1" "$2")
      shift ;;
    *) usage ;;
  esac
  shift
done

step_start=$SECONDS
step_done() { echo "-- $1: $((SECONDS - step_start)) s"; step_start=$SECONDS; }

if [ $deps = 1 ]; then
  scripts/install-deps.sh test
  step_done "packages"
fi
jobs=$(nproc)
status=0
echo "== format"
scripts/check-format.sh || status=1
for variant in "${variants[@]}"; do
  dir=build-ci-$variant
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
  [ "$variant" = asan ] && flags+=(-DVRZ_SANITIZE=ON)
  echo "== $variant build"
  mkdir -p "$dir"
  if ! cmake -S . -B "$dir" "${flags[@]}" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    exit 1
  fi
  build_status=0
  cmake --build "$dir" -j"$jobs" >"$dir/build.log" 2>&1 || build_status=$?
  # The configure step's own warnings as well as the compiler's and the linker's.
  warnings=$(grep -hE 'warning:|CMake Warning' "$dir/configure.log" "$dir/build.log" || true)
  if [ $build_status != 0 ]; then
    cat "$dir/build.log"
    echo "-- the $variant build failed; the errors (a warning counts as one):"
    grep -E 'error:|warning:' "$dir/build.log" || true
    exit 1
  fi
  if [ -n "$warnings" ]; then
    echo "$warnings"
    echo "-- the $variant build warns (see $dir/build.log); a warning fails the run"
    exit 1
  fi
  step_done "$variant build"
  echo "== $variant tests"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" "${ctest_args[@]}") || status=1
  step_done "$variant tests"
done
exit $status
