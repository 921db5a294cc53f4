#!/usr/bin/env bash
# Tab completion of vrz and vrzd in interactive bash, zsh and fish under tmux: the names
# of the indexed directories that the word would find (not the files of the directory
# the shell stands in), the switches, the drive letters, and a long list cut short.
# Usage: tmux_complete_test.sh BIN_DIR [SCENARIO...]  (tests/shell_lib.sh says more)
set -u
. "$(dirname "$0")/shell_lib.sh"
bin=$(realpath "${1:?usage: tmux_complete_test.sh BIN_DIR [SCENARIO...]}")
shift
socket="vrz-complete-$$"
. "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$work/prog" "$work/run" "$work/f"
for dir in tools toolbox "tool über" src/toolchain src/Toolkit other/tools work/empty; do
    mkdir -p "$work/e/$dir"
done
for n in $(seq 100 249); do mkdir -p "$work/f/many$n"; done
# What the shell's own directory would offer: none of it may show.
mkdir -p "$work/e/work/empty/toolshed-here"
touch "$work/e/work/empty/toolfile"
cp "$bin/vrz_os2" "$bin/vrz_dos" "$bin/cmd" "$work/prog/"
export VRZ_DRIVES="E=$work/e;F=$work/f;P=$work/prog"
export XDG_RUNTIME_DIR="$work/run"
"$work/prog/vrz_os2" -rEF >/dev/null
rmdir "$work/e/work/empty/toolshed-here"  # the index still lists it
start_dir="$work/e/work/empty"

# completion_in SHELL: every case in an interactive SHELL of its own.
completion_in() {
    local sh=$1
    name="c-$sh"
    shell_session "$name" "$sh" 120 40 "$start_dir"
    sleep 1
    prompt=
    [ "$sh" = fish ] && prompt="; function fish_prompt; printf '\$ '; end"
    tm send-keys -t "$name" -l "source '$functions'$prompt; clear"
    tm send-keys -t "$name" Enter
    sleep 0.5
    # keys TEXT KEYS...: types the text, then the keys, and waits for the shell to settle.
    keys() {
        [ -z "$1" ] || tm send-keys -t "$name" -l "$1"
        shift
        for key in "$@"; do
            tm send-keys -t "$name" "$key"
            sleep 0.4
        done
    }
    line() { screen "$name" | grep -F -- '$ vrz' | tail -1; }

    keys "vrz tool" Tab Tab
    check "$sh: vrz tool<Tab><Tab> offers the names the search finds" \
        0 "$(status_of wait_until 5 eval "shows '$name' toolbox && shows '$name' toolchain")"
    # fish offers names in another case only where none has the word's own.
    [ "$sh" = fish ] || check "$sh: ... in any case" 0 "$(status_of shows "$name" Toolkit)"
    for name_shown in tools "über" toolshed-here; do
        check "$sh: ... among them $name_shown" 0 "$(status_of shows "$name" "$name_shown")"
    done
    check "$sh: ... not the files of the shell's directory" \
        0 "$(status_of eval "! shows '$name' toolfile")"
    tm send-keys -t "$name" C-u C-l
    keys "vrz toolc" Tab
    check "$sh: one name is filled in" \
        0 "$(status_of wait_until 5 eval 'equals "$(line)" "\$ vrz toolchain"')"
    tm send-keys -t "$name" C-u C-l

    keys "vrz E:toolb" Tab
    check "$sh: E:toolb<Tab> fills in E:toolbox" \
        0 "$(status_of wait_until 5 eval 'equals "$(line)" "\$ vrz E:toolbox"')"
    tm send-keys -t "$name" C-u C-l
    keys "vrz toolk" Tab
    check "$sh: toolk<Tab> fills in Toolkit" \
        0 "$(status_of wait_until 5 eval 'equals "$(line)" "\$ vrz Toolkit"')"
    tm send-keys -t "$name" C-u C-l

    keys "vrz -" Tab Tab
    check "$sh: the switches are offered" \
        0 "$(status_of wait_until 5 eval "shows '$name' -h2 && shows '$name' --version")"
    if [ "$sh" != bash ]; then
        check "$sh: ... with what they do" \
            0 "$(status_of shows "$name" "fehlende Datenbanken erzeugen")"
    fi
    tm send-keys -t "$name" C-u C-l
    keys "vrz -r" Tab Tab
    check "$sh: -r<Tab> offers the drive letters" \
        0 "$(status_of wait_until 5 eval "shows '$name' -rE && shows '$name' -rF && shows '$name' -rP")"
    tm send-keys -t "$name" C-u C-l
    keys "vrz F:ma" Tab
    check "$sh: a long list fills in nothing that only its first names share" \
        0 "$(status_of eval '[[ "$(line)" == "\$ vrz F:ma"* && "$(line)" != *many1* ]]')"
    [ "$sh" = bash ] && keys "" Tab  # bash lists at the second Tab
    check "$sh: ... says how many there are" 0 "$(status_of wait_until 5 shows "$name" "150 Namen")"
    check "$sh: ... and offers the first ones" \
        0 "$(status_of eval "shows '$name' many100 && ! shows '$name' many190")"
    tm send-keys -t "$name" C-u C-l
    keys "vrzd -" Tab Tab
    check "$sh: vrzd has no -t" \
        0 "$(status_of eval "shows '$name' -h2 && ! shows '$name' vrz_temp")"
    tm send-keys -t "$name" C-u C-l

    tm send-keys -t "$name" -l "pwd >'$work/$name.pwd'"
    tm send-keys -t "$name" Enter
    check "$sh: completion left the shell where it was" \
        0 "$(status_of wait_until 5 eval 'equals "$(cat "$work/$name.pwd" 2>/dev/null)" "$start_dir"')"
    check "$sh: ... and wrote no change-directory script" \
        0 "$(status_of eval "! find '$work' -iname 'vrz_temp.cmd' | grep -q .")"
}
scenario_bash() { completion_in bash; }
scenario_zsh() { completion_in zsh; }
scenario_fish() { completion_in fish; }

run_scenarios "$@"
