#!/usr/bin/env bash
# Sets up and builds the console finder, then runs vrz_os2 with the given arguments on
# the default drive (C, the host root, unless VRZ_DRIVES says otherwise). Installs only
# the compiler and CMake; the GUI and the test suite are not configured.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVRZ_BUILD_GUI=OFF -DVRZ_BUILD_TESTS=OFF >/dev/null
if ! cmake --build build -j"$(nproc)" --target vrz_os2 cmd >build/quickstart.log 2>&1; then
  cat build/quickstart.log
  exit 1
fi
exec build/bin/vrz_os2 "$@"
