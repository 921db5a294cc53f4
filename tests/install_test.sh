#!/usr/bin/env bash
# `cmake --install` puts the programs, the shell files, the man pages, the timer and the
# desktop entry in place, and the installed vrz works from there: its database lives
# beside the installed program, vrz-update rebuilds every drive of the per-user table,
# systemd accepts the units, and the desktop entry starts pm-vrz where it finds things.
# Usage: install_test.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL install"; exit 1; }
fail=0
for f in bin/vrz_os2 lib/vrz/cmd bin/vrz-update share/vrz/vrz.sh share/fish/vendor_conf.d/vrz.fish \
         share/vrz/vrz_complete.sh share/vrz/vrz_complete.fish \
         share/man/man1/vrz_os2.1 share/man/man1/vrz.1 share/man/man1/cmd.1 \
         share/man/man1/vrz-update.1 share/systemd/user/vrz-update.service \
         share/systemd/user/vrz-update.timer; do
  [ -e "$prefix/$f" ] || { echo "FAIL missing $f"; fail=1; }
done
for f in bin/vrz_dos bin/pm-vrz share/man/man1/vrz_dos.1 share/man/man1/pm-vrz.1 \
         share/applications/pm-vrz.desktop share/icons/hicolor/scalable/apps/vrz-folder-search.svg; do
  # Built only where their parts are configured; installed whenever built.
  program=$f
  case $f in *vrz_dos*) program=bin/vrz_dos ;; *pm-vrz* | *vrz-folder*) program=bin/pm-vrz ;; esac
  [ -e "$build/bin/${program#bin/}" ] && { [ -e "$prefix/$f" ] || { echo "FAIL missing $f"; fail=1; }; }
done
# cmd stays off PATH; the finders, the functions and vrz-update find it in lib/vrz.
[ ! -e "$prefix/bin/cmd" ] || { echo "FAIL cmd installed on PATH"; fail=1; }
mkdir -p "$prefix/tree/projects/vrz"
out=$(cd "$prefix/tree" && VRZ_DRIVES="E=$prefix/tree" PATH="$prefix/bin:$PATH" bash -c \
  ". '$prefix/share/vrz/vrz.sh'; vrz -u E:proj >/dev/null; pwd")
[ "$out" = "$prefix/tree/projects" ] || { echo "FAIL installed vrz ended in '$out'"; fail=1; }
[ -e "$prefix/bin/DRV_E.VRZ" ] || { echo "FAIL no database beside the installed program"; fail=1; }
rm -f "$prefix"/bin/*.VRZ

# Man pages read without complaint.
for page in "$prefix"/share/man/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "FAIL ${page##*/}: $warnings"; fail=1; }
done

# vrz-update: the per-user file alone names the drives; every one of them, C included,
# is rebuilt, a new directory is found afterwards, and "C=-" leaves C out. The programs
# lie on drive P, as they must lie on some drive.
home=$prefix/home
mkdir -p "$home/.config/vrz" "$prefix/c/etc" "$prefix/d/docs" "$prefix/e dir/projects"
printf '# drives of the test\nC=%s\nD=%s ; E=%s\nP=%s  # the programs\n' "$prefix/c" \
  "$prefix/d" "$prefix/e dir" "$prefix/bin" >"$home/.config/vrz/drives"
user_env=(env -u VRZ_DRIVES -u XDG_CONFIG_HOME HOME="$home")
"${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null || { echo "FAIL vrz-update ended with $?"; fail=1; }
for d in C D E P; do
  [ -e "$prefix/bin/DRV_$d.VRZ" ] || { echo "FAIL vrz-update did not build drive $d"; fail=1; }
done
mkdir "$prefix/d/newproj"
"${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
found=$("${user_env[@]}" "$prefix/bin/vrz_os2" -p=/dev/stdout D:newproj)
[ "$found" = 'D:\newproj' ] || { echo "FAIL after vrz-update D:newproj gives '$found'"; fail=1; }
rm -f "$prefix"/bin/*.VRZ
printf 'C=-\nD=%s\nP=%s\n' "$prefix/d" "$prefix/bin" >"$home/.config/vrz/drives"
"${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
[ -e "$prefix/bin/DRV_D.VRZ" ] && [ ! -e "$prefix/bin/DRV_C.VRZ" ] ||
  { echo "FAIL with C=- vrz-update built: $(cd "$prefix/bin" && echo *.VRZ)"; fail=1; }
# A drive whose root has gone keeps its index, the others are still rebuilt, one line
# names the drive that is away, and the run succeeds. Its output is UTF-8.
printf 'C=-\nD=%s\nE=%s\nP=%s\n' "$prefix/d" "$prefix/e dir" "$prefix/bin" \
  >"$home/.config/vrz/drives"
"${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
rm -f "$prefix/bin/DRV_E.VRZ"
mv "$prefix/d" "$prefix/d-away"
out=$("${user_env[@]}" "$prefix/bin/vrz-update" 2>&1)
code=$?
[ $code -eq 0 ] && [ -e "$prefix/bin/DRV_D.VRZ" ] && [ -e "$prefix/bin/DRV_E.VRZ" ] ||
  { echo "FAIL a drive away: exit code $code, $(cd "$prefix/bin" && echo *.VRZ)"; fail=1; }
[ "$(grep -c 'drive D' <<<"$out")" = 1 ] && grep -qx "vrz-update: drive D ($prefix/d) is away; its index is kept" <<<"$out" ||
  { echo "FAIL a drive away is not named in one line: '$out'"; fail=1; }
grep -q "$(printf 'Datenbank f\303\274r Laufwerk E')" <<<"$out" ||
  { echo "FAIL vrz-update's output is not UTF-8: '$out'"; fail=1; }
! grep -q "$(printf '\201')" <<<"$out" || { echo "FAIL code page 850 in '$out'"; fail=1; }
mv "$prefix/d-away" "$prefix/d"
# An unplugged medium leaves an empty directory: an index that lists directories is not
# replaced by one that lists none. A drive that was empty before is rebuilt as ever.
mkdir -p "$prefix/stick/docs" "$prefix/empty"
printf 'C=-\nF=%s\nG=%s\nP=%s\n' "$prefix/stick" "$prefix/empty" "$prefix/bin" \
  >"$home/.config/vrz/drives"
"${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null || { echo "FAIL the stick's first update"; fail=1; }
cp "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ"
rmdir "$prefix/stick/docs"
out=$("${user_env[@]}" "$prefix/bin/vrz-update" 2>&1)
code=$?
[ $code -eq 0 ] && cmp -s "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ" &&
  grep -qx "vrz-update: drive F ($prefix/stick) is away; its index is kept" <<<"$out" ||
  { echo "FAIL an emptied stick: exit code $code, '$out'"; fail=1; }
# By hand, vrz_os2 -rF still rebuilds it empty: only the unattended rebuild guards it.
"${user_env[@]}" "$prefix/bin/vrz_os2" -rF >/dev/null
cmp -s "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ" && { echo "FAIL vrz_os2 -rF kept the index"; fail=1; }
# A root that /etc/fstab names as a mount point, with nothing mounted on it, is away.
mkdir -p "$prefix/stick/docs"
"${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
cp "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ"
mkdir -p "$prefix/stick/left-behind"
printf '# <file system> <mount point> <type> <options> <dump> <pass>\nLABEL=STICK %s vfat noauto,user 0 0\n' \
  "$(sed 's/ /\\040/g' <<<"$prefix/stick")" >"$prefix/fstab"
out=$("${user_env[@]}" VRZ_FSTAB="$prefix/fstab" "$prefix/bin/vrz-update" 2>&1)
code=$?
[ $code -eq 0 ] && cmp -s "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ" &&
  grep -qx "vrz-update: drive F ($prefix/stick) is away; its index is kept" <<<"$out" ||
  { echo "FAIL an unmounted fstab mount point: exit code $code, '$out'"; fail=1; }
out=$("${user_env[@]}" VRZ_FSTAB="$prefix/fstab" "$prefix/bin/vrz_os2" -rF 2>&1)
[ $? -eq 5 ] && cmp -s "$prefix/bin/DRV_F.VRZ" "$prefix/stick.VRZ" ||
  { echo "FAIL vrz_os2 -rF on an unmounted fstab mount point: '$out'"; fail=1; }
printf 'D=relative\n' >"$home/.config/vrz/drives"
out=$("${user_env[@]}" "$prefix/bin/vrz-update" 2>&1)
[ $? -ne 0 ] && [ "$out" = "cmd: malformed drive table entry: $home/.config/vrz/drives:1: D=relative" ] ||
  { echo "FAIL a malformed table: '$out'"; fail=1; }

# The units name the installed vrz-update, and systemd accepts them.
grep -qx "ExecStart=\"$prefix/bin/vrz-update\"" "$prefix/share/systemd/user/vrz-update.service" ||
  { echo "FAIL the service does not start $prefix/bin/vrz-update"; fail=1; }
if ! command -v systemd-analyze >/dev/null; then
  echo "SKIP systemd-analyze verify: systemd-analyze is not installed"
else
  out=$(MANPATH="$prefix/share/man" systemd-analyze verify \
    "$prefix/share/systemd/user/vrz-update.service" "$prefix/share/systemd/user/vrz-update.timer" 2>&1)
  code=$?
  if [ $code -ne 0 ] && grep -qi 'failed to initialize manager\|chroot\|not booted' <<<"$out"; then
    echo "SKIP systemd-analyze verify cannot run here: $out"
  elif [ $code -ne 0 ] || [ -n "$out" ]; then
    echo "FAIL systemd-analyze verify: $out"; fail=1
  fi
fi

# The desktop entry validates and, run as its Exec line says from $HOME, searches the
# drives of the per-user table that have an index: typing "proj" opens E:\projects.
desktop=$prefix/share/applications/pm-vrz.desktop
if [ -e "$desktop" ]; then
  if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$desktop" 2>&1) || fail=1
    [ -z "$out" ] || { echo "FAIL desktop-file-validate: $out"; fail=1; }
  else
    echo "FAIL desktop-file-validate is not installed (desktop-file-utils)"; fail=1
  fi
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  [ "$exec_line" = "env VRZ_PM_DESKTOP=1 $prefix/bin/pm-vrz" ] ||
    { echo "FAIL Exec=$exec_line"; fail=1; }
  read -r -a exec_words <<<"$exec_line"
  Xvfb -displayfd 6 -screen 0 1024x768x24 -nolisten tcp 6>"$prefix/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$prefix/display" ] && break; sleep 0.1; done
  display=:$(cat "$prefix/display")
  trap 'kill $xvfb 2>/dev/null; rm -rf "$prefix"' EXIT
  printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$1" "$2" >>"%s/opened"\n' "$prefix" >"$prefix/opener"
  chmod +x "$prefix/opener"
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
  printf 'C=-\nD=%s\nE=%s\nP=%s\n' "$prefix/d" "$prefix/e dir" "$prefix/bin" \
    >"$home/.config/vrz/drives"
  "${user_env[@]}" "$prefix/bin/vrz-update" >/dev/null
  start_desktop
  w=$(window VRZ-Eingabe)
  if [ -z "$w" ]; then
    echo "FAIL the desktop entry shows no search dialog"; fail=1
  else
    DISPLAY=$display xdotool windowfocus --sync "$w" type --delay 10 proj
    DISPLAY=$display xdotool windowfocus --sync "$w" key Return
    for _ in $(seq 100); do [ -s "$prefix/opened" ] && break; sleep 0.1; done
    # How often one folder is opened is the window layer's business, not the launcher's.
    sleep 1
    [ "$(sort -u "$prefix/opened" 2>/dev/null)" = "$prefix/e dir/projects|DEFAULT" ] ||
      { echo "FAIL the desktop start opened '$(cat "$prefix/opened" 2>/dev/null)'"; fail=1; }
  fi
  wait $pm
  # Without any index the box says what to do.
  rm -f "$prefix"/bin/*.VRZ
  start_desktop
  w=$(window "PM-VRZ kann nicht suchen")
  [ -n "$w" ] || { echo "FAIL no box when no drive has an index"; fail=1; }
  [ -n "$w" ] && DISPLAY=$display xdotool windowfocus --sync "$w" key Return
  wait $pm
  [ $? -eq 1 ] || { echo "FAIL the box's start does not end with 1"; fail=1; }
fi

# The uninstall removes every installed file and the project's own directories, and
# says how to remove the indexes. No user's session bus is reached: the tester's own
# timer stays as it is.
rm -f "$prefix"/bin/*.VRZ
out=$(env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS \
  cmake -DMANIFEST="$build/install_manifest.txt" -P "$(dirname "$0")/../scripts/uninstall.cmake" 2>&1)
while IFS= read -r f; do
  [ -e "$f" ] && { echo "FAIL uninstall left $f"; fail=1; }
done <"$build/install_manifest.txt"
for d in share/vrz lib/vrz; do
  [ ! -e "$prefix/$d" ] || { echo "FAIL uninstall left $d"; fail=1; }
done
grep -q 'rm -r ~/.local/state/vrz' <<<"$out" || { echo "FAIL uninstall names no index removal: $out"; fail=1; }

[ $fail = 0 ] && echo "install ok"
exit $fail
