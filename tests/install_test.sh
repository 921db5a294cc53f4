#!/usr/bin/env bash
# `cmake --install` puts the programs, the shell files and the man page in place, and the
# installed vrz works from there: its database lives beside the installed program.
# Usage: install_test.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL install"; exit 1; }
fail=0
for f in bin/vrz_os2 bin/cmd share/vrz/vrz.sh share/vrz/vrz.fish share/man/man1/vrz_os2.1; do
  [ -e "$prefix/$f" ] || { echo "FAIL missing $f"; fail=1; }
done
for f in bin/vrz_dos bin/pm-vrz; do
  # Built only where their parts are configured; installed whenever built.
  [ -e "$build/bin/${f#bin/}" ] && { [ -e "$prefix/$f" ] || { echo "FAIL missing $f"; fail=1; }; }
done
mkdir -p "$prefix/tree/projects/vrz"
out=$(cd "$prefix/tree" && VRZ_DRIVES="E=$prefix/tree" PATH="$prefix/bin:$PATH" bash -c \
  ". '$prefix/share/vrz/vrz.sh'; vrz -u E:proj >/dev/null; pwd")
[ "$out" = "$prefix/tree/projects" ] || { echo "FAIL installed vrz ended in '$out'"; fail=1; }
[ -e "$prefix/bin/DRV_E.VRZ" ] || { echo "FAIL no database beside the installed program"; fail=1; }
[ $fail = 0 ] && echo "install ok"
exit $fail
