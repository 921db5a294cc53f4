#!/usr/bin/env bash
# The vrz and vrzd shell functions in real bash, zsh and fish: after one match the shell
# stands in that directory; with none it stays where it was and shows the message.
# Usage: shell_test.sh BIN_DIR SOURCE_DIR [SCENARIO...]  (tests/shell_lib.sh says more)
set -u
. "$(dirname "$0")/shell_lib.sh"
bin=$(realpath "${1:?usage: shell_test.sh BIN_DIR SOURCE_DIR [SCENARIO...]}")
src=$(realpath "${2:?usage: shell_test.sh BIN_DIR SOURCE_DIR [SCENARIO...]}")
shift 2

mkdir -p "$tmp/prog" "$tmp/f" "$tmp/run" "$tmp/e/tools" "$tmp/e/it's my \$dir "$'\xc3\xbc' "$tmp/e/other/deep" "$tmp/home"
# An 8.3 name with a quote, a dollar, a blank and UTF-8, for vrzd; and one that will go.
mkdir -p "$tmp/e/q'\$ "$'\xc3\xbc' "$tmp/e/gone"
cp "$bin/vrz_os2" "$bin/vrz_dos" "$bin/cmd" "$tmp/prog/"
# F and H have no index.
export VRZ_DRIVES="E=$tmp/e;F=$tmp/f;P=$tmp/prog;H=$tmp/home"
export XDG_RUNTIME_DIR="$tmp/run"
export VRZ_DOS_STATE="$tmp/state/dos-state"
export PATH="$tmp/prog:$PATH"
unset COMSPEC TMP
"$tmp/prog/vrz_os2" -rE >/dev/null
rmdir "$tmp/e/gone"

weird="$tmp/e/it's my \$dir "$'\xc3\xbc'

# A drive table file as a new user writes it: C left out, A whose directory is away, G
# with an index whose directory goes away below, R and Q to rebuild. The file is older than
# every index; a copy of it in "newer" is newer than all of them.
mkdir -p "$tmp/cfg/vrz" "$tmp/newer/vrz" "$tmp/g/sub" "$tmp/r" "$tmp/q"
printf 'C=-\nE=%s\nG=%s\nP=%s\nR=%s\nQ=%s\nA=%s\n' "$tmp/e" "$tmp/g" "$tmp/prog" "$tmp/r" \
  "$tmp/q" "$tmp/away" >"$tmp/cfg/vrz/drives"
cp "$tmp/cfg/vrz/drives" "$tmp/newer/vrz/drives"
touch -d '2000-01-01' "$tmp/cfg/vrz/drives"
VRZ_DRIVES= XDG_CONFIG_HOME="$tmp/cfg" "$tmp/prog/vrz_os2" -rG >/dev/null
touch -d '+1 hour' "$tmp/newer/vrz/drives"
table_file="$tmp/cfg/vrz/drives"
no_index=$'\nFehler : eine Datenbank konnte nicht ge\x94ffnet werden'
short_weird="$tmp/e/q'\$ "$'\xc3\xbc'
no_match=$'\nFehler : Keine passenden Verzeichnisse gefunden'

# vrz_os2 hands its script to cmd when VRZ_CD_FD names an open descriptor: "+", then the
# directory that cmd printed, on that descriptor. Otherwise it ends as ever, with the
# script written. Each case: environment, arguments, descriptor 9 open or not, then the
# answer on 9 and the exit code.
# The descriptor lies in a directory of the user's own, mode 700, as the functions' do.
mkdir -m 700 "$tmp/handoff"
handoff() {  # ENV ARGS OPEN
  rm -f "$tmp/handoff/answer" "$tmp/handoff/vrz_temp.cmd"
  : >"$tmp/handoff/answer"
  if [ "$3" = open ]; then
    (cd "$tmp/home" && env $1 "$tmp/prog/vrz_os2" -t="$tmp/handoff" $2 9>"$tmp/handoff/answer" >/dev/null 2>&1)
  else
    (cd "$tmp/home" && env $1 "$tmp/prog/vrz_os2" -t="$tmp/handoff" $2 >/dev/null 2>&1)
  fi
  echo "$?:$(cat "$tmp/handoff/answer"):$([ -e "$tmp/handoff/vrz_temp.cmd" ] && echo script)"
}
cmd_path="COMSPEC=$tmp/prog/cmd"
scenario_hand_off() {
  check "hand-off: the directory after +" "0:+$tmp/e/tools:script" "$(handoff "VRZ_CD_FD=9 $cmd_path" E:tools open)"
  check "hand-off: cmd's failure after +" "1:+:script" "$(handoff "VRZ_CD_FD=9 $cmd_path" E:gone open)"
  check "hand-off: no match hands nothing" "13::" "$(handoff "VRZ_CD_FD=9 $cmd_path" E:nothing open)"
  check "hand-off: a closed descriptor" "0::script" "$(handoff "VRZ_CD_FD=9 $cmd_path" E:tools closed)"
  check "hand-off: not a descriptor" "0::script" "$(handoff "VRZ_CD_FD=9x $cmd_path" E:tools open)"
  check "hand-off: no interpreter" "0::script" "$(handoff "VRZ_CD_FD=9 COMSPEC=$tmp/none" E:tools open)"
  check "hand-off: not asked for" "0::script" "$(handoff "$cmd_path" E:tools open)"
  check "hand-off: vrz_dos hands on its machine state as cmd /c CD" "0:+$tmp/e/tools" \
    "$( (cd "$tmp/home" && VRZ_CD_FD=9 COMSPEC="$tmp/prog/cmd" "$tmp/prog/vrz_dos" E:tools \
         9>"$tmp/handoff/answer" >/dev/null 2>&1); echo "$?:$(cat "$tmp/handoff/answer")")"
}

# functions_in SHELL: the cases of the vrz and vrzd functions in that shell.
functions_in() {
  local sh=$1
  if [ "$sh" = fish ]; then
    run() { (cd "$tmp/home" && fish --no-config -c "source '$src/shell/vrz.fish'; $1; echo \"status=\$status\"; pwd" 2>&1); }
  else
    run() { (cd "$tmp/home" && $sh -c ". '$src/shell/vrz.sh'; $1; echo \"status=\$?\"; pwd" 2>&1); }
  fi
  # The same from directory $2 with the drive table file of $3 (default cfg) alone.
  run_table() { (export VRZ_DRIVES= XDG_CONFIG_HOME="$tmp/${3:-cfg}"; run "cd '$2'; $1"); }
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
  check "$sh: no index names the drive of X:text and the command" \
    "$(printf '%s  (P:\\DRV_F.VRZ)\nHinweis : Laufwerk F hat noch keine Datenbank; erstellen mit:  vrz -rF\nstatus=4\n%s' "$no_index" "$tmp/home")" \
    "$(run 'vrz F:tools')"
  check "$sh: no index names the current drive" \
    "$(printf '%s  (P:\\DRV_H.VRZ)\nHinweis : Laufwerk H hat noch keine Datenbank; erstellen mit:  vrz -rH\nstatus=4\n%s' "$no_index" "$tmp/home")" \
    "$(run 'vrz tools')"
  check "$sh: with -a the first drive searched without an index" \
    "$(printf '%s  (P:\\DRV_F.VRZ)\nHinweis : Laufwerk F hat noch keine Datenbank; erstellen mit:  vrzd -rF\nstatus=4\n%s' "$no_index" "$tmp/home")" \
    "$(run 'vrzd -a -dEF tools')"
  check "$sh: a directory that has gone is named, the shell stays" \
    "$(printf '\nFehler : das Verzeichnis gibt es nicht mehr  (E:\\gone)\nHinweis : die Datenbank von Laufwerk E neu erstellen mit:  vrz -rE\nstatus=1\n%s' "$tmp/home")" \
    "$(run 'vrz E:gone')"
  check "$sh: no script beside the program, the private directory gone with the shell" \
    "status=0 none" "$(out=$(run 'vrz E:tools'); echo "${out%%$'\n'*}") $([ -z "$(ls -A "$tmp/run")" ] && [ ! -e "$tmp/prog/vrz_temp.cmd" ] && echo none || echo left)"
  # The private directory is the shell's own: mode 700, and the script inside it.
  if [ "$sh" = fish ]; then
    inside='vrz E:tools; stat -c %a $__vrz_dir; ls $__vrz_dir'
  else
    inside='vrz E:tools; stat -c %a "$__vrz_dir"; ls "$__vrz_dir"'
  fi
  check "$sh: the private directory" "$(printf '700\nanswer\nvrz_temp.cmd\nstatus=0\n%s' "$tmp/e/tools")" "$(run "$inside")"

  if [ "$sh" = fish ]; then
    no_cmd="set -gx COMSPEC '$tmp/none'"
  else
    no_cmd="export COMSPEC='$tmp/none'"
  fi
  for finder in vrz vrzd; do
    check "$sh: $finder when cmd cannot be started" \
      "$(printf '\nFehler : cmd kann nicht gestartet werden  (%s)\nstatus=127\n%s' "$tmp/none" "$tmp/home")" \
      "$(run "$no_cmd; $finder E:tools")"
  done

  # An interpreter that ends well and prints nothing has failed; the directory is there.
  if [ "$sh" = fish ]; then true_cmd="set -gx COMSPEC /bin/true"; else true_cmd="export COMSPEC=/bin/true"; fi
  for finder in vrz vrzd; do
    check "$sh: $finder when the interpreter prints no directory" \
      "$(printf '\nFehler : der Befehlsinterpreter ist gescheitert  (/bin/true)\nstatus=1\n%s' "$tmp/home")" \
      "$(run "$true_cmd; $finder E:tools")"
  done

  # A relative COMSPEC never runs what lies in the current directory under that name.
  for name in cmd CMD.EXE; do
    printf '#!/bin/sh\ntouch "%s/planted-ran"\n' "$tmp" >"$tmp/home/$name"
    chmod +x "$tmp/home/$name"
  done
  for comspec in CMD.EXE cmd; do
    if [ "$sh" = fish ]; then set_comspec="set -gx COMSPEC $comspec"; else set_comspec="export COMSPEC=$comspec"; fi
    for finder in vrz vrzd; do
      check "$sh: $finder with COMSPEC=$comspec and a planted ./$comspec" \
        "$(printf 'status=0\n%s\nnot run' "$tmp/e/tools")" \
        "$(run "$set_comspec; $finder E:tools"; [ -e "$tmp/planted-ran" ] && echo ran || echo not run)"
    done
  done
  rm -f "$tmp/home/cmd" "$tmp/home/CMD.EXE" "$tmp/planted-ran"

  # The private directory, removed and replaced by a link to a directory of the user's
  # own: the link is never followed, and a new directory is made.
  mkdir -m 700 "$tmp/victim"
  if [ "$sh" = fish ]; then
    swap="vrz E:tools; set d \$__vrz_dir; rm -rf \$d; ln -s '$tmp/victim' \$d; cd '$tmp/home'; vrz E:tools; vrzd E:tools; rm \$d"
  else
    swap="vrz E:tools; d=\$__vrz_dir; rm -rf \"\$d\"; ln -s '$tmp/victim' \"\$d\"; cd '$tmp/home'; vrz E:tools; vrzd E:tools; rm \"\$d\""
  fi
  check "$sh: a private directory swapped for a link is never written through" \
    "$(printf 'status=0\n%s\n' "$tmp/e/tools")" \
    "$(run "$swap"; ls -A "$tmp/victim")"
  rmdir "$tmp/victim"

  # Subshells and command substitutions run no exit hook: each jump there removes its
  # own directory. So does a bash whose user took the EXIT trap.
  if [ "$sh" = fish ]; then
    nested="begin; vrz E:tools; end; set x (vrz E:tools; pwd); echo \$x; fish --no-config -c \"source '$src/shell/vrz.fish'; vrzd E:tools\"; cd '$tmp/home'"
  else
    nested="( vrz E:tools ); x=\$(vrz E:tools; pwd); echo \"\$x\"; ( vrzd E:tools; ( vrz E:other ) ); y=\$( (vrz E:deep) ); cd '$tmp/home'"
  fi
  check "$sh: no private directory left by subshells" \
    "$(printf '%s\nstatus=0\n%s\n' "$tmp/e/tools" "$tmp/home")" \
    "$(run "$nested"; ls -A "$tmp/run")"
  if [ "$sh" = bash ]; then
    check "bash: no private directory left with the user's own EXIT trap" \
      "$(printf 'status=0\n%s\nbye\n' "$tmp/e/tools")" \
      "$(cd "$tmp/home" && bash -c "trap 'echo bye' EXIT; . '$src/shell/vrz.sh'; vrz E:tools; vrzd E:tools; echo \"status=\$?\"; pwd" 2>&1; ls -A "$tmp/run")"
  fi
  # Hints that never name a command that cannot work.
  check "$sh: the current directory on no drive names the table file" \
    "$(printf '%s  (P:\\DRV_C.VRZ)\nHinweis : das aktuelle Verzeichnis liegt auf keinem Laufwerk; die Laufwerke stehen in:  %s\nstatus=4\n%s' "$no_index" "$table_file" "$tmp")" \
    "$(run_table 'vrz tools' "$tmp")"
  check "$sh: a drive left out with C=- names the table file" \
    "$(printf '%s  (P:\\DRV_C.VRZ)\nHinweis : Laufwerk C ist in der Laufwerkstabelle ausgelassen (C=-):  %s\nstatus=4\n%s' "$no_index" "$table_file" "$tmp/e")" \
    "$(run_table 'vrz C:tools' "$tmp/e")"
  check "$sh: a drive missing from the table names the table file" \
    "$(printf '%s  (P:\\DRV_X.VRZ)\nHinweis : Laufwerk X steht nicht in der Laufwerkstabelle:  %s\nstatus=4\n%s' "$no_index" "$table_file" "$tmp/e")" \
    "$(run_table 'vrzd X:tools' "$tmp/e")"
  check "$sh: a drive set by VRZ_DRIVES names VRZ_DRIVES" \
    "$(printf '%s  (P:\\DRV_X.VRZ)\nHinweis : Laufwerk X steht nicht in der Laufwerkstabelle:  VRZ_DRIVES\nstatus=4\n%s' "$no_index" "$tmp/home")" \
    "$(run 'vrz X:tools')"
  check "$sh: a drive whose directory is away, without an index" \
    "$(printf '%s  (P:\\DRV_A.VRZ)\nHinweis : Laufwerk A ist nicht da (%s fehlt)\nstatus=4\n%s' "$no_index" "$tmp/away" "$tmp/e")" \
    "$(run_table 'vrz A:tools' "$tmp/e")"
  mv "$tmp/g" "$tmp/g.away"
  check "$sh: a drive whose directory is away, with an index" \
    "$(printf '\nFehler : das Verzeichnis gibt es nicht mehr  (G:\\sub)\nHinweis : Laufwerk G ist nicht da (%s fehlt)\nstatus=1\n%s' "$tmp/g" "$tmp/e")" \
    "$(run_table 'vrz G:sub' "$tmp/e")"
  mv "$tmp/g.away" "$tmp/g"
  check "$sh: an index older than the table file is named after no match" \
    "$(printf '%s\nHinweis : die Laufwerkstabelle ist neuer als die Datenbank von Laufwerk E; neu erstellen mit:  vrz -rE\nstatus=13\n%s' "$no_match" "$tmp/e")" \
    "$(run_table 'vrz nothing' "$tmp/e" newer)"
  check "$sh: an index newer than the table file is not" \
    "$(printf '%s\nstatus=13\n%s' "$no_match" "$tmp/e")" "$(run_table 'vrz nothing' "$tmp/e")"

  # A run that did what was asked returns 0, and the shell stays.
  check "$sh: vrz rebuilding alone" "$(printf 'status=0\n%s' "$tmp/e")" \
    "$(run_table 'vrz -rR >/dev/null' "$tmp/e")"
  check "$sh: vrzd rebuilding alone" "$(printf 'status=0\n%s' "$tmp/e")" \
    "$(rm -f "$tmp/prog/DRV_Q.VRZ"; run_table 'vrzd -rQ >/dev/null' "$tmp/e")"
  check "$sh: vrz help" "$(printf 'status=0\n%s' "$tmp/home")" "$(run 'vrz -h >/dev/null')"
  check "$sh: vrzd help" "$(printf 'status=0\n%s' "$tmp/home")" "$(run 'vrzd -h >/dev/null')"
  check "$sh: vrz writing a results file" "$(printf 'status=0\n%s\n%s' "$tmp/home" 'E:\tools')" \
    "$(run "vrz -p='$tmp/results.txt' E:tools >/dev/null"; cat "$tmp/results.txt")"
  check "$sh: vrz abandoned by an error still fails" \
    "$(printf '\nFehler : eine Datenbank konnte nicht erzeugt werden  (A:\\)\nstatus=5\n%s' "$tmp/e")" \
    "$(run_table 'vrz -rA' "$tmp/e")"

  # From drive H: E becomes the current drive, and E's directory stays the one of before.
  check "$sh: vrzd to a directory that has gone changes only the drive" \
    "$(printf 'status=0\n%s' "$tmp/e/tools")" "$(run "vrzd E:tools; cd '$tmp/home'; vrzd E:gone")"
}
scenario_bash() { functions_in bash; }
scenario_zsh() { functions_in zsh; }
scenario_fish() { functions_in fish; }

# zsh hands vrz its words unglobbed: a star that matches no file is still a search text
# (the function is defined on a line before the one that uses it, as in a start file).
scenario_zsh_wildcard() {
  printf '%s\n' ". '$src/shell/vrz.sh'" 'vrz E:*ools; echo "status=$?"; pwd' >"$tmp/noglob.zsh"
  check "zsh: vrz takes a wildcard unquoted" "$(printf 'status=0\n%s' "$tmp/e/tools")" \
    "$(cd "$tmp/home" && zsh "$tmp/noglob.zsh" 2>&1)"
}

# bash remembers where it found vrz_os2; when that has gone, PATH is searched again.
scenario_bash_remembered_program() {
  check "bash: a remembered vrz_os2 that has gone" "$(printf 'status=0\n%s' "$tmp/e/tools")" \
    "$(cd "$tmp/home" && bash -c ". '$src/shell/vrz.sh'; BASH_CMDS[vrz_os2]='$tmp/gone/vrz_os2'; vrz E:tools; echo \"status=\$?\"; pwd" 2>&1)"
}

# Two shells jumping at the same moment, 200 times each, each to its own directories:
# every jump lands where it asked.
jumper() {  # SHELL NAME: 200 jumps between NAME1 and NAME2; prints the misses
  local body="for i in \$(seq 100); do for n in 1 2; do vrz -x E:$2\$n >/dev/null 2>&1; [ \"\$PWD\" = '$tmp/e/$2'\$n ] || echo \"miss \$i \$n \$PWD\"; done; done"
  if [ "$1" = fish ]; then
    body="for i in (seq 100); for n in 1 2; vrz -x E:$2\$n >/dev/null 2>&1; test \"\$PWD\" = '$tmp/e/$2'\$n; or echo \"miss \$i \$n \$PWD\"; end; end"
    (cd "$tmp/home" && fish --no-config -c "source '$src/shell/vrz.fish'; $body")
  else
    (cd "$tmp/home" && $1 -c ". '$src/shell/vrz.sh'; $body")
  fi
}
scenario_jumping_at_once() {
  mkdir -p "$tmp/e/alpha1" "$tmp/e/alpha2" "$tmp/e/beta1" "$tmp/e/beta2"
  "$tmp/prog/vrz_os2" -rE >/dev/null
  for pair in "bash zsh" "fish bash"; do
    set -- $pair
    jumper "$1" alpha >"$tmp/misses-a" &
    a=$!
    jumper "$2" beta >"$tmp/misses-b"
    wait "$a"
    check "$1 and $2 jumping at once land where they asked" "" "$(cat "$tmp/misses-a" "$tmp/misses-b" | head -5)"
  done
}

run_scenarios "$@"
