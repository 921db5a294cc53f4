#!/usr/bin/env bash
# What a new user meets first: --help and --version of every program, a bare switch, the
# package script without root or sudo, the README's set-up lines on a new account, and
# UTF-8 names found by any case of ü, ä, ö through the real programs.
# Usage: first_hour_test.sh BIN_DIR SOURCE_DIR BUILD_DIR VERSION [SCENARIO...]
# (tests/shell_lib.sh says more)
set -u
. "$(dirname "$0")/shell_lib.sh"
usage="usage: first_hour_test.sh BIN_DIR SOURCE_DIR BUILD_DIR VERSION [SCENARIO...]"
bin=$(realpath "${1:?$usage}")
src=$(realpath "${2:?$usage}")
build=$(realpath "${3:?$usage}")
version=${4:?$usage}
shift 4

# --help and --version: exit code 0, the version one line "NAME VERSION", and no display
# needed (pm-vrz answers before it opens one). A drive table that would stop every other
# run stops neither.
scenario_version_and_help() {
  programs=("$bin/vrz_os2" "$bin/vrz_dos" "$bin/cmd" "$build/update/vrz-update")
  [ -x "$bin/pm-vrz" ] && programs+=("$bin/pm-vrz")
  for program in "${programs[@]}"; do
    name=${program##*/}
    check "$name --version" "$(printf '%s %s\n:0' "$name" "$version")" \
      "$(env -u DISPLAY -u WAYLAND_DISPLAY VRZ_DRIVES='bad entry' "$program" --version 2>&1; echo ":$?")"
    check "$name --version is one line" "1" "$(env -u DISPLAY "$program" --version | wc -l)"
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY VRZ_DRIVES='bad entry' "$program" --help 2>&1)
    check "$name --help" "0 text" "$?$([ -n "$help" ] && echo ' text')"
  done
  check "vrz_os2 --help is the help of -h" "$("$bin/vrz_os2" -h 2>/dev/null)" "$("$bin/vrz_os2" --help)"
  check "vrz_dos --help is the help of -h" "$("$bin/vrz_dos" -h 2>/dev/null)" "$("$bin/vrz_dos" --help)"
  check "vrz_os2 --help beside a search text is still help" "0" \
    "$("$bin/vrz_os2" tools --help >/dev/null 2>&1; echo $?)"
  cmd_help=$("$bin/cmd" --help)
  for form in '/c VOL' '/c CD' '/c SCRIPT.cmd' '--drives' '--current-drive' '--help' '--version'; do
    case $cmd_help in
      *"cmd $form"* | *"| $form"*) check "cmd --help lists $form" yes yes ;;
      *) check "cmd --help lists $form" yes no ;;
    esac
  done
}

# A bare "-" or "/" is an unknown switch; its note holds no NUL byte.
scenario_bare_switch() {
  mkdir -p "$tmp/prog" "$tmp/e"
  for program in vrz_os2 vrz_dos; do
    for bare in - /; do
      out=$(cd "$tmp" && VRZ_DRIVES="E=$tmp/e" "$bin/$program" "$bare" 2>&1 | od -An -c | tr -s ' \n' ' ')
      case $out in
        *'\0'*) check "$program $bare prints no NUL" none "a NUL byte" ;;
        *) check "$program $bare prints no NUL" none none ;;
      esac
      check "$program $bare is an unknown switch" "Unbekannter Schalter - wird ignoriert" \
        "$(cd "$tmp" && VRZ_DRIVES="E=$tmp/e" "$bin/$program" "$bare" 2>/dev/null | head -1)"
    done
  done
}

# install-deps.sh as a user who is not root, on a machine without sudo: it says what to
# run as root and installs nothing. Only the tools it calls are on PATH; id says uid
# 1000, dpkg-query finds nothing installed, apt-get notes that it ran.
scenario_install_deps() {
  mkdir -p "$tmp/stubs"
  for tool in grep sed sort; do ln -s "$(command -v "$tool")" "$tmp/stubs/$tool"; done
  printf '#!/bin/sh\necho 1000\n' >"$tmp/stubs/id"
  printf '#!/bin/sh\nexit 1\n' >"$tmp/stubs/dpkg-query"
  printf '#!/bin/sh\ntouch "%s/apt-get-ran"\n' "$tmp" >"$tmp/stubs/apt-get"
  chmod +x "$tmp/stubs/id" "$tmp/stubs/dpkg-query" "$tmp/stubs/apt-get"
  out=$(PATH="$tmp/stubs" "$(command -v bash)" "$src/scripts/install-deps.sh" build gui 2>&1)
  code=$?
  check "install-deps without root or sudo fails" "1" "$code"
  check "install-deps without root or sudo names the line to run as root" \
    "install-deps.sh: installing packages needs root, and sudo is not here. As root, run:
  apt-get update && apt-get install --no-install-recommends g++ cmake make libfltk1.3-dev xdg-utils" "$out"
  check "install-deps without root or sudo runs no apt-get" "no" "$([ -e "$tmp/apt-get-ran" ] && echo yes || echo no)"
}

# The README's set-up lines, as written there, on a new account whose home holds nothing.
readme_line() {  # a line of the README that begins with the text
  grep -m1 -F -- "$1" "$src/README.md" | sed 's/  *# .*$//'
}
scenario_readme_setup() {
  home="$tmp/newhome"
  mkdir -p "$home" "$tmp/e"
  for start in "echo '. ~/.local/share/vrz/vrz.sh' >> ~/.bashrc"; do
    line=$(readme_line "$start")
    check "README line '$start' is there" yes "$([ -n "$line" ] && echo yes || echo no)"
    (cd "$home" && HOME="$home" bash -c "$line") || check "README line runs on a new account" "exit 0" "exit $?"
  done
  check "the bash start file sources vrz.sh" ". ~/.local/share/vrz/vrz.sh" "$(cat "$home/.bashrc")"
  # fish needs no line: an install below ~/.local puts vrz.fish where fish looks on its own
  # (install_layout checks the install puts it there; a second `cmake --install` of the
  # build here would overwrite the manifest that test uninstalls from).
  mkdir -p "$home/.local/share/fish/vendor_conf.d" "$home/.local/share/vrz"
  cp "$src/shell/vrz.fish" "$home/.local/share/fish/vendor_conf.d/"
  cp "$src/shell/vrz_complete.fish" "$home/.local/share/vrz/"
  check "fish on a new account has vrz without a set-up line" yes \
    "$(cd "$home" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" fish -c 'functions -q vrz vrzd && echo yes' 2>&1)"
  grep -q -F 'mkdir -p ~/.config/vrz' "$src/README.md" || check "README makes ~/.config/vrz" yes no
  (HOME="$home" bash -c 'mkdir -p ~/.config/vrz && printf "C=-\nE=%s\n" "$0" >~/.config/vrz/drives' "$tmp/e")
  check "the drive table file of a new account is read" "E=$tmp/e" \
    "$(env -u VRZ_DRIVES -u XDG_CONFIG_HOME HOME="$home" "$bin/cmd" --drives)"
  grep -q -F -- '-DVRZ_BUILD_GUI=ON' "$src/README.md" || check "README builds the GUI explicitly" yes no
}

# UTF-8 names through the real programs: ü, ä, ö in either case find both, other
# letters keep their case, code-page-850 names fold as code page 850.
found() {  # ARGS: the names found, sorted, one line
  rm -f "$t/found"
  (cd "$t/e" && "$t/prog/${finder:-vrz_os2}" "-p=$t/found" "$@" >/dev/null 2>&1)
  [ -e "$t/found" ] && sed 's/^E:\\//' "$t/found" | sort | paste -sd ' '
}
scenario_utf8_names() {
  t="$tmp/utf8"
  mkdir -p "$t/prog" "$t/e"
  cp "$bin/vrz_os2" "$bin/vrz_dos" "$bin/cmd" "$t/prog/"
  for name in "Übersicht" "übermorgen" "Ärmel" "bär" "Îsland" "café" "CAFÉ" "Straße" \
              $'gr\x81n' $'GR\x9aN' "notizen" "alte-notiz" "menü"; do
    mkdir -p "$t/e/$name"
  done
  export VRZ_DRIVES="E=$t/e;P=$t/prog"
  "$t/prog/vrz_os2" -rE >/dev/null
  check "über finds both cases" "Übersicht übermorgen" "$(found über)"
  check "ÜBER finds both cases" "Übersicht übermorgen" "$(found ÜBER)"
  check "*ä* finds Ä and ä, not Î" "bär Ärmel" "$(found '*ä*')"
  check "Ä finds not Îsland" "Ärmel" "$(found Ä)"
  check "*é finds é only" "café" "$(found -x '*é')"
  check "*ß* finds ß" "Straße" "$(found '*ß*')"
  check "code page 850 ü finds both cases" "$(printf 'GR\x9aN gr\x81n')" "$(found $'GR\x81')"
  check "? is one byte" "" "$(found -x '?bersicht')"
  check "?? takes a two-byte letter" "Übersicht" "$(found -x '??bersicht')"
  check "*notiz with -x" "alte-notiz" "$(found -x '*notiz')"
  check "*Ü with -x" "menü" "$(found -x '*Ü')"
  check "E: and a star across a letter" "Übersicht" "$(found 'E:*b*rs*')"
  check "E: and a question mark" "übermorgen" "$(found 'E:*b?rm*')"
  check "a question mark across a two-byte letter" "bär" "$(found -x 'b??r')"
  # The DOS edition folds alike (and keeps the names of at most 8 bytes).
  finder=vrz_dos
  check "vrz_dos: *ä* finds Ä and ä, not Î" "bär Ärmel" "$(found '*ä*')"
  check "vrz_dos: Ä finds not Îsland" "Ärmel" "$(found Ä)"
  check "vrz_dos: *Ü with -x" "menü" "$(found -x '*Ü')"
  check "vrz_dos: code page 850 ü finds both cases" "$(printf 'GR\x9aN gr\x81n')" "$(found $'GR\x81')"
}

run_scenarios "$@"
