#!/usr/bin/env bash
# `cmake --install` puts the programs, the shell files, the man pages, the timer and the
# desktop entry in place, and the installed vrz works from there: its database lives
# beside the installed program, vrz-update rebuilds every drive of the per-user table,
# systemd accepts the units, and the desktop entry starts pm-vrz where it finds things.
# Usage: install_test.sh BUILD_DIR [SCENARIO...]  (tests/shell_lib.sh says more)
set -u
. "$(dirname "$0")/shell_lib.sh"
build=${1:?usage: install_test.sh BUILD_DIR [SCENARIO...]}
shift
prefix=$tmp
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL install"; exit 1; }
# The programs lie on drive P, as they must lie on some drive; the per-user table of the
# account in $home names the drives.
home=$prefix/home
mkdir -p "$home/.config/vrz"
user_env=(env -u VRZ_DRIVES -u XDG_CONFIG_HOME HOME="$home")
# The index files beside the installed programs; whether the drive's is there.
indexes() { (cd "$prefix/bin" && echo *.VRZ); }
has_index() { [ -e "$prefix/bin/DRV_$1.VRZ" ] && echo yes || echo no; }

scenario_layout() {
  for f in bin/vrz_os2 lib/vrz/cmd bin/vrz-update share/vrz/vrz.sh share/fish/vendor_conf.d/vrz.fish \
           share/vrz/vrz_complete.sh share/vrz/vrz_complete.fish \
           share/man/man1/vrz_os2.1 share/man/man1/vrz.1 share/man/man1/cmd.1 \
           share/man/man1/vrz-update.1 share/systemd/user/vrz-update.service \
           share/systemd/user/vrz-update.timer; do
    check "installs $f" yes "$([ -e "$prefix/$f" ] && echo yes || echo no)"
  done
  for f in bin/vrz_dos bin/pm-vrz share/man/man1/vrz_dos.1 share/man/man1/pm-vrz.1 \
           share/applications/pm-vrz.desktop share/icons/hicolor/scalable/apps/vrz-folder-search.svg; do
    # Built only where their parts are configured; installed whenever built.
    program=$f
    case $f in *vrz_dos*) program=bin/vrz_dos ;; *pm-vrz* | *vrz-folder*) program=bin/pm-vrz ;; esac
    if [ -e "$build/bin/${program#bin/}" ]; then
      check "installs $f" yes "$([ -e "$prefix/$f" ] && echo yes || echo no)"
    else
      skip "installs $f" "${program#bin/} is not built"
    fi
  done
  # cmd stays off PATH; the finders, the functions and vrz-update find it in lib/vrz.
  check "cmd is not installed on PATH" no "$([ -e "$prefix/bin/cmd" ] && echo yes || echo no)"
}

scenario_installed_vrz() {
  mkdir -p "$prefix/tree/projects/vrz"
  out=$(cd "$prefix/tree" && VRZ_DRIVES="E=$prefix/tree" PATH="$prefix/bin:$PATH" bash -c \
    ". '$prefix/share/vrz/vrz.sh'; vrz -u E:proj >/dev/null; pwd")
  check "the installed vrz changes the directory" "$prefix/tree/projects" "$out"
  check "the database lies beside the installed program" yes \
    "$([ -e "$prefix/bin/DRV_E.VRZ" ] && echo yes || echo no)"
  rm -f "$prefix"/bin/*.VRZ
}

# Man pages read without complaint.
scenario_man_pages() {
  for page in "$prefix"/share/man/man1/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    check "${page##*/} reads without warnings" "" "$warnings"
  done
}

# vrz-update: the per-user file alone names the drives; every one of them, C included,
# is rebuilt, a new directory is found afterwards, and "C=-" leaves C out.
scenario_vrz_update() {
  mkdir -p "$prefix/c/etc" "$prefix/d/docs" "$prefix/e dir/projects"
  printf '# drives of the test\nC=%s\nD=%s ; E=%s\nP=%s  # the programs\n' "$prefix/c" \
    "$prefix/d" "$prefix/e dir" "$prefix/bin" >"$home/.config/vrz/drives"
  "${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
  check "vrz-update ends with 0" 0 $?
  for d in C D E P; do
    check "vrz-update builds drive $d" yes "$(has_index $d)"
  done
  mkdir "$prefix/d/newproj"
  "${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
  check "after vrz-update D:newproj is found" 'D:\newproj' \
    "$("${user_env[@]}" "$prefix/bin/vrz_os2" -p=/dev/stdout D:newproj)"
  rm -f "$prefix"/bin/*.VRZ
  printf 'C=-\nD=%s\nP=%s\n' "$prefix/d" "$prefix/bin" >"$home/.config/vrz/drives"
  "${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
  check "with C=- vrz-update builds D, not C ($(indexes))" "D:yes C:no" "D:$(has_index D) C:$(has_index C)"
  rm -f "$prefix"/bin/*.VRZ
}

# A drive whose root has gone keeps its index, the others are still rebuilt, one line
# names the drive that is away, and the run succeeds. Its output is UTF-8.
scenario_drive_away() {
  mkdir -p "$prefix/d/docs" "$prefix/e dir/projects"
  printf 'C=-\nD=%s\nE=%s\nP=%s\n' "$prefix/d" "$prefix/e dir" "$prefix/bin" \
    >"$home/.config/vrz/drives"
  "${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
  rm -f "$prefix/bin/DRV_E.VRZ"
  mv "$prefix/d" "$prefix/d-away"
  out=$("${user_env[@]}" "$prefix/bin/vrz-update" 2>&1)
  code=$?
  check "a drive away: exit code 0" 0 $code
  check "a drive away: its index kept, the others rebuilt ($(indexes))" "D:yes E:yes" \
    "D:$(has_index D) E:$(has_index E)"
  check "a drive away is named in one line" 1 "$(grep -c 'drive D' <<<"$out")"
  check "a drive away is named so" 0 \
    "$(status_of grep -qx "vrz-update: drive D ($prefix/d) is away; its index is kept" <<<"$out")"
  check "vrz-update's output is UTF-8" 0 \
    "$(status_of grep -q "$(printf 'Datenbank f\303\274r Laufwerk E')" <<<"$out")"
  check "vrz-update's output holds no code page 850" 1 "$(status_of grep -q "$(printf '\201')" <<<"$out")"
  mv "$prefix/d-away" "$prefix/d"
  rm -f "$prefix"/bin/*.VRZ
}

# An unplugged medium leaves an empty directory: an index that lists directories is not
# replaced by one that lists none. A drive that was empty before is rebuilt as ever.
scenario_unplugged_medium() {
  mkdir -p "$prefix/stick/docs" "$prefix/empty"
  printf 'C=-\nF=%s\nG=%s\nP=%s\n' "$prefix/stick" "$prefix/empty" "$prefix/bin" \
    >"$home/.config/vrz/drives"
  "${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
  check "the stick's first update" 0 $?
  cp "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ"
  rmdir "$prefix/stick/docs"
  out=$("${user_env[@]}" "$prefix/bin/vrz-update" 2>&1)
  check "an emptied stick: exit code 0" 0 $?
  check "an emptied stick: its index kept" 0 "$(status_of cmp -s "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ")"
  check "an emptied stick: named as away" 0 \
    "$(status_of grep -qx "vrz-update: drive F ($prefix/stick) is away; its index is kept" <<<"$out")"
  # By hand, vrz_os2 -rF still rebuilds it empty: only the unattended rebuild guards it.
  "${user_env[@]}" "$prefix/bin/vrz_os2" -rF >/dev/null
  check "vrz_os2 -rF rebuilds the emptied stick" 1 \
    "$(status_of cmp -s "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ")"
  # A root that /etc/fstab names as a mount point, with nothing mounted on it, is away.
  mkdir -p "$prefix/stick/docs"
  "${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
  cp "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ"
  mkdir -p "$prefix/stick/left-behind"
  printf '# <file system> <mount point> <type> <options> <dump> <pass>\nLABEL=STICK %s vfat noauto,user 0 0\n' \
    "$(sed 's/ /\\040/g' <<<"$prefix/stick")" >"$prefix/fstab"
  out=$("${user_env[@]}" VRZ_FSTAB="$prefix/fstab" "$prefix/bin/vrz-update" 2>&1)
  check "an unmounted fstab mount point: exit code 0" 0 $?
  check "an unmounted fstab mount point: its index kept" 0 \
    "$(status_of cmp -s "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ")"
  check "an unmounted fstab mount point: named as away" 0 \
    "$(status_of grep -qx "vrz-update: drive F ($prefix/stick) is away; its index is kept" <<<"$out")"
  "${user_env[@]}" VRZ_FSTAB="$prefix/fstab" "$prefix/bin/vrz_os2" -rF >/dev/null 2>&1
  check "vrz_os2 -rF on an unmounted fstab mount point: exit code 5" 5 $?
  check "vrz_os2 -rF on an unmounted fstab mount point: the index kept" 0 \
    "$(status_of cmp -s "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ")"
  rm -rf "$prefix/stick" "$prefix/empty" "$prefix/fstab" "$prefix/stick.VRZ" "$prefix"/bin/*.VRZ
}

scenario_malformed_table() {
  printf 'D=relative\n' >"$home/.config/vrz/drives"
  out=$("${user_env[@]}" "$prefix/bin/vrz-update" 2>&1)
  code=$?
  check "a malformed table fails" yes "$([ $code -ne 0 ] && echo yes || echo no)"
  check "a malformed table is named" "cmd: malformed drive table entry: $home/.config/vrz/drives:1: D=relative" "$out"
}

# The units name the installed vrz-update, and systemd accepts them.
scenario_units() {
  check "the service starts $prefix/bin/vrz-update" 0 \
    "$(status_of grep -qx "ExecStart=\"$prefix/bin/vrz-update\"" "$prefix/share/systemd/user/vrz-update.service")"
  if ! command -v systemd-analyze >/dev/null; then
    skip "systemd-analyze verify" "systemd-analyze is not installed"
    return
  fi
  out=$(MANPATH="$prefix/share/man" systemd-analyze verify \
    "$prefix/share/systemd/user/vrz-update.service" "$prefix/share/systemd/user/vrz-update.timer" 2>&1)
  code=$?
  if [ $code -ne 0 ] && grep -qi 'failed to initialize manager\|chroot\|not booted' <<<"$out"; then
    skip "systemd-analyze verify" "it cannot run here: $out"
  else
    check "systemd-analyze verify" "0:" "$code:$out"
  fi
}

# The desktop entry validates and, run as its Exec line says from $HOME, searches the
# drives of the per-user table that have an index: typing "proj" opens E:\projects.
desktop=$prefix/share/applications/pm-vrz.desktop
# start_desktop: starts the Exec line from $HOME as a desktop would.
start_desktop() {
  (cd "$home" && exec timeout 60 env -u VRZ_DRIVES -u XDG_CONFIG_HOME HOME="$home" DISPLAY="$display" \
    VRZ_FOLDER_OPENER="$prefix/opener" "${exec_words[@]}") &
  pm=$!
}
window() {  # TITLE: the window's id once it shows
  local id
  for _ in $(seq 100); do
    id=$(DISPLAY=$display xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
}
scenario_desktop_entry() {
  if [ ! -e "$desktop" ]; then
    skip "the desktop entry" "pm-vrz is not built"
    return
  fi
  if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$desktop" 2>&1)
    check "desktop-file-validate" "0:" "$?:$out"
  else
    check "desktop-file-validate is installed (desktop-file-utils)" yes no
  fi
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  check "the Exec line" "env VRZ_PM_DESKTOP=1 $prefix/bin/pm-vrz" "$exec_line"
  read -r -a exec_words <<<"$exec_line"
  Xvfb -displayfd 6 -screen 0 1024x768x24 -nolisten tcp 6>"$prefix/display" 2>/dev/null &
  xvfb=$!
  at_exit 'kill $xvfb 2>/dev/null'
  for _ in $(seq 100); do [ -s "$prefix/display" ] && break; sleep 0.1; done
  display=:$(cat "$prefix/display")
  printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$1" "$2" >>"%s/opened"\n' "$prefix" >"$prefix/opener"
  chmod +x "$prefix/opener"
  mkdir -p "$prefix/d" "$prefix/e dir/projects"
  printf 'C=-\nD=%s\nE=%s\nP=%s\n' "$prefix/d" "$prefix/e dir" "$prefix/bin" \
    >"$home/.config/vrz/drives"
  "${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
  start_desktop
  w=$(window VRZ-Eingabe)
  check "the desktop entry shows the search dialog" yes "$([ -n "$w" ] && echo yes || echo no)"
  if [ -n "$w" ]; then
    DISPLAY=$display xdotool windowfocus --sync "$w" type --delay 10 proj
    DISPLAY=$display xdotool windowfocus --sync "$w" key Return
    for _ in $(seq 100); do [ -s "$prefix/opened" ] && break; sleep 0.1; done
    # How often one folder is opened is the window layer's business, not the launcher's.
    sleep 1
    check "the desktop start opens E:\\projects" "$prefix/e dir/projects|DEFAULT" \
      "$(sort -u "$prefix/opened" 2>/dev/null)"
  fi
  wait $pm
  # Without any index the box says what to do.
  rm -f "$prefix"/bin/*.VRZ
  start_desktop
  w=$(window "PM-VRZ kann nicht suchen")
  check "a box when no drive has an index" yes "$([ -n "$w" ] && echo yes || echo no)"
  [ -n "$w" ] && DISPLAY=$display xdotool windowfocus --sync "$w" key Return
  wait $pm
  check "the box's start ends with 1" 1 $?
}

# The uninstall removes every installed file and the project's own directories, and
# says how to remove the indexes. No user's session bus is reached: the tester's own
# timer stays as it is. It takes the install away, so it comes last.
scenario_uninstall() {
  rm -f "$prefix"/bin/*.VRZ
  out=$(env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS \
    cmake -DMANIFEST="$build/install_manifest.txt" -P "$(dirname "$0")/../scripts/uninstall.cmake" 2>&1)
  left=$(while IFS= read -r f; do [ -e "$f" ] && echo "$f"; done <"$build/install_manifest.txt")
  check "uninstall leaves no installed file" "" "$left"
  for d in share/vrz lib/vrz; do
    check "uninstall removes $d" no "$([ -e "$prefix/$d" ] && echo yes || echo no)"
  done
  check "uninstall names the index removal" 0 "$(status_of grep -q 'rm -r ~/.local/state/vrz' <<<"$out")"
}

run_scenarios "$@"
