#!/usr/bin/env bash
# Sets up and builds the console finder, then runs vrz_os2 with the given arguments on
# the default drive (C, the host root, unless VRZ_DRIVES says otherwise). Installs only
# the compiler and CMake; the GUI and the test suite are not configured. Each phase says
# what it does before it starts, so that nothing is silent for minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { printf 'quickstart: %s\n' "$*"; }
packages=$(scripts/install-deps.sh --list build | paste -sd ' ')
say "[1/4] installing what is missing of: $packages"
scripts/install-deps.sh build
say "[2/4] configuring the build in build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVRZ_BUILD_GUI=OFF -DVRZ_BUILD_TESTS=OFF >/dev/null
say "[3/4] building vrz_os2 and cmd (log: build/quickstart.log)"
if ! cmake --build build -j"$(nproc)" --target vrz_os2 cmd >build/quickstart.log 2>&1; then
  cat build/quickstart.log
  exit 1
fi
say "[4/4] running vrz_os2 $*: with -u a drive without an index is indexed first (a minute or more for a large disk)"
exec build/bin/vrz_os2 "$@"
