#!/usr/bin/env bash
# Installs the Debian packages that building and testing vrz need; does nothing when
# they are all there already.
set -euo pipefail
packages=(
  g++ cmake make pkg-config          # the build
  libgtest-dev libgmock-dev          # unit tests
  libfltk1.3-dev                     # pm-vrz
  clang libclang-rt-14-dev           # fuzz targets (libFuzzer)
  tmux zsh fish                      # terminal and shell tests
  xvfb xdotool x11-apps imagemagick  # GUI tests and screenshots
  plocate                            # peer in the benchmark
  desktop-file-utils systemd         # the desktop entry and the timer units are checked
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
