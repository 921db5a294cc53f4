#!/usr/bin/env bash
# The vrz shell function in real bash, zsh and fish: after one match the shell stands in
# that directory; with none it stays where it was and shows the message.
# Usage: shell_test.sh BIN_DIR SOURCE_DIR
set -u
bin=$1
src=$2
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/prog" "$tmp/e/tools" "$tmp/e/it's my \$dir "$'\xc3\xbc' "$tmp/e/other/deep" "$tmp/home"
cp "$bin/vrz_os2" "$bin/cmd" "$tmp/prog/"
export VRZ_DRIVES="E=$tmp/e;P=$tmp/prog;H=$tmp/home"
export PATH="$tmp/prog:$PATH"
unset COMSPEC TMP
"$tmp/prog/vrz_os2" -rE >/dev/null

weird="$tmp/e/it's my \$dir "$'\xc3\xbc'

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
done
exit $fail
