#!/usr/bin/env bash
# The vrz and vrzd shell functions in real bash, zsh and fish: after one match the shell
# stands in that directory; with none it stays where it was and shows the message.
# Usage: shell_test.sh BIN_DIR SOURCE_DIR
set -u
bin=$(realpath "$1")
src=$(realpath "$2")
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/prog" "$tmp/e/tools" "$tmp/e/it's my \$dir "$'\xc3\xbc' "$tmp/e/other/deep" "$tmp/home"
# An 8.3 name with a quote, a dollar, a blank and UTF-8, for vrzd; and one that will go.
mkdir -p "$tmp/e/q'\$ "$'\xc3\xbc' "$tmp/e/gone"
cp "$bin/vrz_os2" "$bin/vrz_dos" "$bin/cmd" "$tmp/prog/"
export VRZ_DRIVES="E=$tmp/e;P=$tmp/prog;H=$tmp/home"
export VRZ_DOS_STATE="$tmp/state/dos-state"
export PATH="$tmp/prog:$PATH"
unset COMSPEC TMP
"$tmp/prog/vrz_os2" -rE >/dev/null
rmdir "$tmp/e/gone"

weird="$tmp/e/it's my \$dir "$'\xc3\xbc'
short_weird="$tmp/e/q'\$ "$'\xc3\xbc'
no_match=$'\nFehler : Keine passenden Verzeichnisse gefunden'

check() {  # name expected actual
  if [ "$2" = "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    echo "     expected: $2"
    echo "     actual:   $3"
    fail=1
  fi
}

for sh in bash zsh fish; do
  if [ "$sh" = fish ]; then
    run() { (cd "$tmp/home" && fish --no-config -c "source '$src/shell/vrz.fish'; $1; echo \"status=\$status\"; pwd" 2>&1); }
  else
    run() { (cd "$tmp/home" && $sh -c ". '$src/shell/vrz.sh'; $1; echo \"status=\$?\"; pwd" 2>&1); }
  fi
  check "$sh: one match" "$(printf 'status=0\n%s' "$tmp/e/tools")" "$(run 'vrz E:tools')"
  check "$sh: blanks, quote, dollar and UTF-8" "$(printf 'status=0\n%s' "$weird")" "$(run 'vrz E:it')"
  check "$sh: no match stays" \
    "$(printf '\nFehler : Keine passenden Verzeichnisse gefunden\nstatus=13\n%s' "$tmp/home")" \
    "$(run 'vrz E:nothing')"
  check "$sh: script in a -t directory" "$(printf 'status=0\n%s' "$tmp/e/other/deep")" \
    "$(run 'vrz -t=H: E:deep')"

  check "$sh: vrzd one match" "$(printf 'status=0\n%s' "$tmp/e/tools")" "$(run 'vrzd E:tools')"
  check "$sh: vrzd blanks, quote, dollar and UTF-8" "$(printf 'status=0\n%s' "$short_weird")" \
    "$(run 'vrzd E:q')"
  check "$sh: vrzd leaves out long names and stays" \
    "$(printf '%s\nstatus=13\n%s' "$no_match" "$tmp/home")" "$(run 'vrzd E:it')"
  check "$sh: vrzd takes -t for an unknown switch" \
    "$(printf 'Unbekannter Schalter -t wird ignoriert\n\nstatus=0\n%s' "$tmp/e/other/deep")" \
    "$(run 'vrzd -t=H: E:deep')"
  # From drive H: E becomes the current drive, and E's directory stays the one of before.
  check "$sh: vrzd to a directory that has gone changes only the drive" \
    "$(printf 'status=0\n%s' "$tmp/e/tools")" "$(run "vrzd E:tools; cd '$tmp/home'; vrzd E:gone")"
done
exit $fail
