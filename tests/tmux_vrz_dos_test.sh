#!/usr/bin/env bash
# vrz_dos in a real terminal: tmux runs it in panes of a fixed size on a private server,
# send-keys types as a person would and capture-pane reads the screen.
#  - the long-names question before a rebuild of a database vrz_os2 wrote: J and y go on,
#    N, Enter, Esc and Ctrl-C end with "Abbruch durch Benutzer" and the file byte for byte
#    as it was; Ctrl-Z answers nothing; a signal gives the terminal's modes back; a piped
#    standard input answers in place of the terminal;
#  - the selection window on a screen of the terminal's width by 25 lines.
# Usage: tmux_vrz_dos_test.sh BIN_DIR [SCENARIO...]  (tests/shell_lib.sh says more)
set -u
. "$(dirname "$0")/shell_lib.sh"
bin=$(realpath "${1:?usage: tmux_vrz_dos_test.sh BIN_DIR [SCENARIO...]}")
shift
socket="vrz-dos-$$"
. "$(dirname "$0")/tmux_lib.sh"
lacks() { ! shows "$1" "$2"; }
header() { od -An -tx1 -N1 "$1" | tr -d ' '; }

mkdir -p "$work/prog" "$work/e/Program Files/tools" "$work/e/tools" "$work/e/toolbox" \
    "$work/e/src/tool2" "$work/f/Long Names Here"
cp "$bin/vrz_os2" "$bin/vrz_dos" "$bin/cmd" "$work/prog/"
export VRZ_DRIVES="E=$work/e;F=$work/f;P=$work/prog"
export VRZ_DOS_STATE="$work/dos-state"
"$work/prog/vrz_os2" -rEF >/dev/null
cp "$work/prog/DRV_E.VRZ" "$work/os2_e"
cp "$work/prog/DRV_F.VRZ" "$work/os2_f"
check "vrz_os2 wrote the long-names bit" 02 "$(header "$work/os2_e")"

tm new-session -d -s keep -x 80 -y 25 sleep 600 \; set -g status off

# run NAME LINES ARGS...: a pane of 80 columns and LINES lines prints a line, waits for
# GO, runs vrz_dos with the arguments (standard error to ERR) and keeps its exit code.
run() {
    local name=$1 lines=$2
    shift 2
    mkdir -p "$work/$name"
    printf '%q ' "$work/prog/vrz_dos" "$@" >"$work/$name/cmdline"
    tm new-session -d -s "$name" -x 80 -y "$lines" -c "$work/$name" sh -c \
        "echo 'vorher \$ '; while [ ! -e GO ]; do sleep 0.05; done;
         $(cat "$work/$name/cmdline") 2>ERR; echo \$? >CODE; exec sleep 600"
    wait_until 10 shows "$name" 'vorher'
    before=$(screen "$name")
    touch "$work/$name/GO"
}
cursor() { tm display -p -t "$1" '#{cursor_x} #{cursor_y}'; }
line_of() { screen "$1" | grep -nF -- "$2" | head -1 | cut -d: -f1; }

# The question: two lines, and the cursor on the N (column 22, counted from 1).
scenario_question_yes() {
    for key in J y; do
        cp "$work/os2_e" "$work/prog/DRV_E.VRZ"
        run "$key" 25 -rE
        check "$key: the question shows" \
            0 "$(status_of wait_until 10 shows "$key" 'Fortfahren ?  [J/N]  N')"
        check "$key: its first line" \
            0 "$(status_of shows "$key" 'Eine Datenbank für Laufwerk E: existiert und enthält lange Namen !')"
        asked=$(line_of "$key" 'Fortfahren')
        check "$key: the cursor stands on the N" "21 $((asked - 1))" "$(cursor "$key")"
        tm send-keys -t "$key" "$key"
        check "$key: exit code 1 (builds only)" 1 "$(code "$key")"
        check "$key: the key shows over the N" \
            0 "$(status_of shows "$key" "Fortfahren ?  [J/N]  $key")"
        check "$key: the build goes on" \
            0 "$(status_of shows "$key" 'Aktualisiere Datenbank für Laufwerk E ....')"
        check "$key: it follows on the next line" \
            "$((asked + 1))" "$(line_of "$key" 'Aktualisiere')"
        check "$key: the new file has the bit 0" 00 "$(header "$work/prog/DRV_E.VRZ")"
        check "$key: nothing on standard error" "" "$(cat "$work/$key/ERR")"
    done
}

scenario_question_no() {
    for key in N Enter Escape C-c; do
        cp "$work/os2_e" "$work/prog/DRV_E.VRZ"
        run "no-$key" 25 -rE
        check "$key: the question shows" \
            0 "$(status_of wait_until 10 shows "no-$key" 'Fortfahren ?  [J/N]  N')"
        tm send-keys -t "no-$key" "$key"
        check "$key: exit code 1" 1 "$(code "no-$key")"
        check "$key: Abbruch durch Benutzer" "Abbruch durch Benutzer" "$(cat "$work/no-$key/ERR")"
        check "$key: the file is unchanged" \
            0 "$(status_of cmp -s "$work/os2_e" "$work/prog/DRV_E.VRZ")"
        check "$key: no build was announced" 0 "$(status_of lacks "no-$key" 'Aktualisiere')"
    done
    check "N: it shows where it was typed" 0 "$(status_of shows no-N 'Fortfahren ?  [J/N]  N')"
}

# Ctrl-Z answers nothing: the question waits on (nothing is stopped), and J still goes on.
scenario_ctrl_z() {
    cp "$work/os2_e" "$work/prog/DRV_E.VRZ"
    run ctrl-z 25 -rE
    check "Ctrl-Z: the question shows" \
        0 "$(status_of wait_until 10 shows ctrl-z 'Fortfahren ?  [J/N]  N')"
    tm send-keys -t ctrl-z C-z
    sleep 0.5
    check "Ctrl-Z: still waiting" 0 "$(status_of test ! -e "$work/ctrl-z/CODE")"
    check "Ctrl-Z: nothing shows over the N" 0 "$(status_of shows ctrl-z 'Fortfahren ?  [J/N]  N')"
    tm send-keys -t ctrl-z J
    check "Ctrl-Z: then J goes on, exit code 1 (builds only)" 1 "$(code ctrl-z)"
    check "Ctrl-Z: the build went on" \
        0 "$(status_of shows ctrl-z 'Aktualisiere Datenbank für Laufwerk E ....')"
}

# A signal while the question waits: the terminal's modes back, then the signal's end.
scenario_signals() {
    for signal in TERM USR1 ALRM PIPE; do
        name="question-$signal"
        cp "$work/os2_e" "$work/prog/DRV_E.VRZ"
        mkdir -p "$work/$name"
        tm new-session -d -s "$name" -x 80 -y 25 -c "$work/$name" sh -c \
            "stty -g >MODES.before; sh -c 'echo \$\$ >PID; exec \"\$0\" -rE' '$work/prog/vrz_dos';
             echo \$? >CODE.tmp; stty -g >MODES.after; mv CODE.tmp CODE; exec sleep 600"
        check "$signal: the question shows" \
            0 "$(status_of wait_until 10 shows "$name" 'Fortfahren ?  [J/N]  N')"
        kill -"$signal" "$(cat "$work/$name/PID")"
        check "$signal: ended by the signal" "$((128 + $(kill -l "$signal")))" "$(code "$name")"
        check "$signal: the modes as before" \
            0 "$(status_of cmp -s "$work/$name/MODES.before" "$work/$name/MODES.after")"
        check "$signal: the file is unchanged" \
            0 "$(status_of cmp -s "$work/os2_e" "$work/prog/DRV_E.VRZ")"
    done
}

# Standard input that is not the terminal answers the question, on a terminal too:
# echo J goes on (the J shows over the N), an empty input is the answer N.
scenario_piped() {
    for case in "J J" "empty N"; do
        read -r name answer <<<"$case"
        name="piped-$name"
        cp "$work/os2_e" "$work/prog/DRV_E.VRZ"
        if [ "$answer" = J ]; then feed="echo J"; else feed="printf ''"; fi
        mkdir -p "$work/$name"
        tm new-session -d -s "$name" -x 80 -y 25 -c "$work/$name" sh -c \
            "$feed | '$work/prog/vrz_dos' -rE 2>ERR; echo \$? >CODE; exec sleep 600"
        check "$name: exit code 1" 1 "$(code "$name")"
        check "$name: the answer shows over the N" \
            0 "$(status_of shows "$name" "Fortfahren ?  [J/N]  $answer")"
        if [ "$answer" = J ]; then
            check "$name: the build goes on" \
                0 "$(status_of shows "$name" 'Aktualisiere Datenbank für Laufwerk E ....')"
            check "$name: the new file has the bit 0" 00 "$(header "$work/prog/DRV_E.VRZ")"
        else
            check "$name: Abbruch durch Benutzer" \
                "Abbruch durch Benutzer" "$(cat "$work/$name/ERR")"
            check "$name: the file is unchanged" \
                0 "$(status_of cmp -s "$work/os2_e" "$work/prog/DRV_E.VRZ")"
        fi
    done
}

# Each drive is asked for before it is walked: yes for E, no for F.
scenario_two_drives() {
    cp "$work/os2_e" "$work/prog/DRV_E.VRZ"
    run two 25 -rEF
    check "two: E is asked first" 0 "$(status_of wait_until 10 shows two 'Laufwerk E: existiert')"
    tm send-keys -t two j
    check "two: then F" 0 "$(status_of wait_until 10 shows two 'Laufwerk F: existiert')"
    check "two: E was rebuilt before F was asked" \
        0 "$(status_of shows two 'Aktualisiere Datenbank für Laufwerk E')"
    tm send-keys -t two n
    check "two: exit code 1" 1 "$(code two)"
    check "two: E has the bit 0" 00 "$(header "$work/prog/DRV_E.VRZ")"
    check "two: F is unchanged" 0 "$(status_of cmp -s "$work/os2_f" "$work/prog/DRV_F.VRZ")"
}

# The selection window on a 40-line terminal takes the screen as 25 lines: three matches
# (toolbox, tools, src\tool2; the one below Program Files is left out) give rows 3,
# top (25 - 3) / 2 = 11, so the frame's top line is line 10.
scenario_window() {
    rm -f "$VRZ_DOS_STATE"
    "$work/prog/vrz_dos" -p="$work/order" E:tool
    second=$(sed -n 2p "$work/order")
    check "the long-name match is left out" 3 "$(wc -l <"$work/order")"
    run window 40 E:tool
    check "window: the frame shows" 0 "$(status_of wait_until 10 shows window 'Verzeichnisauswahl')"
    check "window: centred in the top 25 lines" 10 "$(line_of window 'Verzeichnisauswahl')"
    tm send-keys -t window Down Enter
    check "window: exit code 0" 0 "$(code window)"
    check "window: the terminal is as before" 0 "$(status_of wait_until 5 as_before window)"
    check "window: the state holds the second match" \
        0 "$(status_of grep -qxF -- "$second" "$VRZ_DOS_STATE")"
    check "window: and its drive" "E:" "$(sed -n 2p "$VRZ_DOS_STATE")"
}

scenario_window_esc() {
    rm -f "$VRZ_DOS_STATE"
    run window-esc 40 E:tool
    check "Esc: the frame shows" \
        0 "$(status_of wait_until 10 shows window-esc 'Verzeichnisauswahl')"
    tm send-keys -t window-esc Escape
    check "Esc: exit code 1" 1 "$(code window-esc)"
    check "Esc: no state written" 0 "$(status_of test ! -e "$VRZ_DOS_STATE")"
}

run_scenarios "$@"
