#!/usr/bin/env bash
# The one list of the Debian packages vrz needs, in named sets; installs those of the
# given sets that are missing, and does nothing when they are all there.
#
#   install-deps.sh SET...       build | gui | test       (install-deps.sh --list SET... prints them)
#
#   build   what building and running the console programs needs: the compiler and CMake
#   gui     what building pm-vrz adds (FLTK 1.3), and the folder opener it runs (xdg-open)
#   test    everything the test suite needs: build, gui, and the test tools
set -euo pipefail

declare -A sets
sets[build]="g++ cmake make"
sets[gui]="libfltk1.3-dev xdg-utils"
sets[test]="${sets[build]} ${sets[gui]}
  clang-format
  libgtest-dev libgmock-dev
  clang libclang-rt-dev
  tmux zsh fish
  xvfb xdotool x11-apps imagemagick
  openbox x11-utils fonts-dejavu-core
  desktop-file-utils systemd
  strace
  plocate"
# test, line by line: the format check; unit tests; fuzz targets (libFuzzer); terminal
# and shell tests; GUI tests and screenshots; a window manager for both, its fonts and
# xprop; checks of the desktop entry and the timer units; the order of a rebuild's system
# calls; the peer in the benchmark.

list_only=0
if [ "${1:-}" = "--list" ]; then list_only=1; shift; fi
[ $# -gt 0 ] || { sed -n '2,10p' "$0" >&2; exit 2; }
packages=()
for set in "$@"; do
  [ -n "${sets[$set]:-}" ] || { echo "install-deps.sh: no package set '$set' (build, gui, test)" >&2; exit 2; }
  # shellcheck disable=SC2206  # the sets are blank-separated names
  packages+=(${sets[$set]})
done
if ((list_only)); then printf '%s\n' "${packages[@]}" | sort -u; exit 0; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
command -v apt-get >/dev/null || {
  echo "install-deps.sh: no apt-get here; install these by hand: ${missing[*]}" >&2
  exit 1
}
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "install-deps.sh: installing packages needs root, and sudo is not here. As root, run:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  }
  sudo=sudo
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
