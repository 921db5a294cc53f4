#!/usr/bin/env bash
# Builds the Debian packages vrz and pm-vrz from this checkout and leaves them in dist/:
#
#   scripts/build-packages.sh          then:  apt install ./dist/*.deb
#
# Run as root, it first installs what the build needs (apt-get: the Build-Depends of
# debian/control, and lintian). Not as root, it builds when all of that is installed and
# otherwise names the command to run as root. The build runs in a copy of the tree, so
# the checkout stays as it was; lintian then checks the packages, and an error fails.
# Works on Debian 12 and 13.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dist=$top/dist

have_build_deps() {
  command -v dpkg-checkbuilddeps >/dev/null && command -v lintian >/dev/null &&
    (cd "$top" && dpkg-checkbuilddeps) 2>/dev/null
}
if ! have_build_deps; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "build-packages.sh: the build needs packages that are not installed; as root run:" >&2
    echo "  apt-get install dpkg-dev lintian && apt-get build-dep '$top'" >&2
    echo "then run this script again (as yourself or as root)." >&2
    exit 1
  fi
  echo "Installing the build dependencies (apt-get)"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends dpkg-dev lintian >/dev/null
  apt-get build-dep -y -qq --no-install-recommends "$top" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The sources without the build trees and old packages.
tar -C "$top" --exclude=./build --exclude='./build-*' --exclude=./dist --exclude=./.git \
  --exclude=./obj-\* -cf - . | { mkdir "$work/vrz" && tar -C "$work/vrz" -xf -; }
(cd "$work/vrz" && DEB_BUILD_OPTIONS="noautodbgsym ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -b -us -uc --no-sign >"$work/build.log" 2>&1) || {
  tail -40 "$work/build.log" >&2
  echo "build-packages.sh: dpkg-buildpackage failed (the last lines are above)" >&2
  exit 1
}

mkdir -p "$dist"
rm -f "$dist"/vrz_*.deb "$dist"/pm-vrz_*.deb
cp "$work"/vrz_*.deb "$work"/pm-vrz_*.deb "$dist"/
echo "Packages:"
ls -1 "$dist"/vrz_*.deb "$dist"/pm-vrz_*.deb

# lintian: warnings are shown, an error fails the build.
lintian_out=$(lintian --tag-display-limit 0 "$dist"/vrz_*.deb "$dist"/pm-vrz_*.deb 2>&1) || true
[ -z "$lintian_out" ] || printf '%s\n' "$lintian_out"
if grep -q '^E: ' <<<"$lintian_out"; then
  echo "build-packages.sh: lintian found errors" >&2
  exit 1
fi
echo "Install with:  apt install ./dist/*.deb"
