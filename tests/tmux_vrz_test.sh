#!/usr/bin/env bash
# vrz_os2 with several matches in a real terminal: tmux runs it in an 80 x 25 pane,
# send-keys types as a person would and capture-pane reads the screen.
# Usage: tmux_vrz_test.sh BIN_DIR [SCENARIO...]  (tests/shell_lib.sh says more)
set -u
. "$(dirname "$0")/shell_lib.sh"
bin=$(realpath "${1:?usage: tmux_vrz_test.sh BIN_DIR [SCENARIO...]}")
shift
socket="vrz-e2e-$$"
. "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$work/prog" "$work/e/tools" "$work/e/toolbox" "$work/e/tool über" "$work/e/src/toolchain"
cp "$bin/vrz_os2" "$bin/cmd" "$work/prog/"
export VRZ_DRIVES="E=$work/e;P=$work/prog"
"$work/prog/vrz_os2" -rE >/dev/null
# The order the window shows is the order of the results file.
"$work/prog/vrz_os2" -p="$work/order" E:tool
second=$(sed -n 2p "$work/order")

tm new-session -d -s keep -x 80 -y 25 sleep 600 \; set -g status off

# run NAME: the pane prints a line, waits for GO, runs the finder and keeps its code.
run() {
    mkdir -p "$work/$1"
    tm new-session -d -s "$1" -x 80 -y 25 -c "$work/$1" sh -c \
        "trap : INT; echo 'vorher \$ '; while [ ! -e GO ]; do sleep 0.05; done;
         '$work/prog/vrz_os2' E:tool 2>ERR; echo \$? >CODE; exec sleep 600"
    wait_until 10 shows "$1" 'vorher'
    before=$(screen "$1")
    touch "$work/$1/GO"
    wait_until 10 shows "$1" 'Verzeichnisauswahl'
}

# Down and Enter choose the second match.
scenario_enter() {
    run enter; check "the framed list shows" 0 $?
    frame=$(screen enter)
    check "all four matches are listed" 4 "$(grep -c '│E:\\' <<<"$frame")"
    chars() { grep -F -- "$1" <<<"$frame" | head -1 | wc -m; }
    check "the UTF-8 name reads as it should" 0 "$(status_of shows enter '│E:\tool über ')"
    check "its frame stays in line" "$(chars 'E:\tools')" "$(chars 'E:\tool über')"
    tm send-keys -t enter Down Enter
    check "Down and Enter end with exit code 0" 0 "$(code enter)"
    check "the script holds the second path" \
        "CD \"$second\""$'\r' "$(sed -n 3p "$work/prog/vrz_temp.cmd")"
    check "the terminal is as before" 0 "$(status_of wait_until 5 as_before enter)"
    rm -f "$work/prog/vrz_temp.cmd"
}

# Esc and Ctrl-C cancel.
scenario_cancel() {
    for key in Escape C-c; do
        run "$key"; check "$key: the framed list shows" 0 $?
        tm send-keys -t "$key" Down "$key"
        check "$key: exit code 1" 1 "$(code "$key")"
        check "$key: Abbruch durch Benutzer" "Abbruch durch Benutzer" "$(cat "$work/$key/ERR")"
        check "$key: the terminal is as before" 0 "$(status_of wait_until 5 as_before "$key")"
        check "$key: no script written" 0 "$(status_of test ! -e "$work/prog/vrz_temp.cmd")"
    done
}

# A #!/bin/sh script that runs vrz_os2 and then goes on: Ctrl-C in the window is Esc
# to vrz_os2 alone, and the script is not hit by it.
scenario_script() {
    cat >"$work/caller.sh" <<EOF
#!/bin/sh
while [ ! -e GO ]; do sleep 0.05; done
'$work/prog/vrz_os2' E:tool
echo "code \$?"
echo after
EOF
    chmod +x "$work/caller.sh"
    mkdir -p "$work/script"
    tm new-session -d -s script -x 80 -y 25 -c "$work/script" \
        sh -c "'$work/caller.sh' >OUT 2>ERR; echo \$? >CODE; exec sleep 600"
    touch "$work/script/GO"
    check "script: the framed list shows" \
        0 "$(status_of wait_until 10 shows script 'Verzeichnisauswahl')"
    tm send-keys -t script Down C-c
    check "script: it ends with its last command's code" 0 "$(code script)"
    check "script: Abbruch durch Benutzer" "Abbruch durch Benutzer" "$(cat "$work/script/ERR")"
    check "script: vrz_os2 ended with 1, then the script went on" \
        $'code 1\nafter' "$(cat "$work/script/OUT")"
}

# The vrz function in interactive bash, zsh and fish: Ctrl-Z in the window does
# nothing (the job is not stopped, the change of directory not lost), then Down and
# Enter change the shell's directory.
scenario_functions() {
    second_host="$work/e/$(cut -c4- <<<"$second" | tr '\\' /)"
    for sh in bash zsh fish; do
        name="fn-$sh"
        mkdir -p "$work/$name"
        shell_session "$name" "$sh" 80 25 "$work/$name"
        sleep 1
        tm send-keys -t "$name" -l "source '$functions'; vrz E:tool"
        tm send-keys -t "$name" Enter
        check "$sh: the framed list shows" \
            0 "$(status_of wait_until 10 shows "$name" 'Verzeichnisauswahl')"
        tm send-keys -t "$name" C-z
        sleep 0.5
        check "$sh: Ctrl-Z stops nothing" 0 "$(status_of shows "$name" 'Verzeichnisauswahl')"
        tm send-keys -t "$name" Down Enter
        check "$sh: the window closes" \
            0 "$(status_of wait_until 10 eval "! shows '$name' Verzeichnisauswahl")"
        tm send-keys -t "$name" -l "pwd >'$work/$name/PWD'"
        tm send-keys -t "$name" Enter
        check "$sh: the shell stands in the second match" \
            0 "$(status_of wait_until 10 eval 'equals "$(cat "$work/$name/PWD" 2>/dev/null)" "$second_host"')"
        check "$sh: no job was stopped" \
            0 "$(status_of eval "! screen '$name' | grep -qi -e stopped -e suspended")"
    done
}

# Two matches, one of them a path of more than 1,000 characters (a deep tree on the host
# has them): the window opens, End shows the long path's end, and Enter jumps there.
scenario_long_path() {
    local deep="$work/long" part level dos='L:'
    part=$(printf 'x%.0s' {1..250})
    mkdir -p "$work/long/kurz/tiefziel" "$work/longrun" "$work/prog3"
    for level in 1 2 3 4; do
        deep="$deep/$level$part"
        dos="$dos\\$level$part"
    done
    mkdir -p "$deep/tiefziel"
    dos="$dos\\tiefziel"
    cp "$bin/vrz_os2" "$bin/cmd" "$work/prog3/"
    longrun() { env VRZ_DRIVES="L=$work/long;P=$work/prog3" "$work/prog3/vrz_os2" "$@"; }
    longrun -rL >/dev/null
    check "long path: a path of more than 1,000 characters" 1 "$(( ${#dos} > 1000 ))"
    tm new-session -d -s longrun -x 80 -y 25 -c "$work/longrun" sh -c \
        "trap : INT; echo 'vorher \$ '; while [ ! -e GO ]; do sleep 0.05; done;
         VRZ_DRIVES='L=$work/long;P=$work/prog3' '$work/prog3/vrz_os2' L:tiefziel 2>ERR;
         echo \$? >CODE; exec sleep 600"
    wait_until 10 shows longrun 'vorher'
    before=$(screen longrun)
    touch "$work/longrun/GO"
    check "long path: the window opens" 0 "$(status_of wait_until 10 shows longrun 'Verzeichnisauswahl')"
    # The two matches on lines 11 and 12, in the index's order.
    line=$(screen longrun | grep -n '│L:\\1xxx*│' | cut -d: -f1)
    check "long path: listed, cut at the frame" 0 "$(status_of test -n "$line")"
    [ "$line" = 12 ] && tm send-keys -t longrun Down
    tm send-keys -t longrun End
    check "long path: End shows its end" \
        0 "$(status_of wait_until 5 eval "screen longrun | grep -qF 'xxxxxx\\tiefziel│'")"
    tm send-keys -t longrun Enter
    check "long path: Enter jumps" 0 "$(code longrun)"
    check "long path: the script holds the whole path" "CD \"$dos\""$'\r' \
        "$(sed -n 3p "$work/prog3/vrz_temp.cmd")"
    check "long path: the terminal is as before" 0 "$(status_of wait_until 5 as_before longrun)"
}

# "order recent" in the drive table file: the directories jumped to come first in the
# window, the most recent first, the others after them in the index's order; a choice
# made through the filter line is remembered as well.
scenario_order_recent() {
    mkdir -p "$work/cfg/vrz" "$work/prog2" "$work/r/x/zielC" "$work/r/zielB" "$work/r/y/zielA" \
        "$work/recent"
    cp "$bin/vrz_os2" "$bin/cmd" "$work/prog2/"
    printf 'R=%s\nP=%s\norder recent\n' "$work/r" "$work/prog2" >"$work/cfg/vrz/drives"
    finder() { env -u VRZ_DRIVES XDG_CONFIG_HOME="$work/cfg" "$work/prog2/vrz_os2" "$@"; }
    finder -rR >/dev/null
    finder -p="$work/index-order" R:ziel
    finder -x R:zielB >/dev/null
    finder -x R:zielA >/dev/null
    check "order: the jumps are remembered, the latest first" \
        $'R:\\y\\zielA\nR:\\zielB' "$(cat "$work/prog2/recent-choices")"
    tm new-session -d -s recent -x 80 -y 25 -c "$work/recent" sh -c \
        "trap : INT; echo 'vorher \$ '; while [ ! -e GO ]; do sleep 0.05; done;
         env -u VRZ_DRIVES XDG_CONFIG_HOME='$work/cfg' '$work/prog2/vrz_os2' R:ziel 2>ERR;
         echo \$? >CODE; exec sleep 600"
    wait_until 10 shows recent 'vorher'
    before=$(screen recent)
    touch "$work/recent/GO"
    check "order: the window opens" 0 "$(status_of wait_until 10 shows recent 'Verzeichnisauswahl')"
    shown=$(screen recent | grep -o 'R:\\[^ ]*' | paste -sd ' ')
    check "order: A, B, then C" 'R:\y\zielA R:\zielB R:\x\zielC' "$shown"
    tm send-keys -t recent /
    tm send-keys -t recent -l zielc
    tm send-keys -t recent Enter
    check "order: the filter's choice ends the finder" 0 "$(code recent)"
    check "order: its script holds C" 'CD "R:\x\zielC"'$'\r' \
        "$(sed -n 3p "$work/prog2/vrz_temp.cmd")"
    check "order: C is remembered first" $'R:\\x\\zielC\nR:\\y\\zielA\nR:\\zielB' \
        "$(cat "$work/prog2/recent-choices")"
    check "order: the terminal is as before" 0 "$(status_of wait_until 5 as_before recent)"
    finder -p="$work/recent/results" R:ziel
    check "order: the results file keeps the index's order" \
        "$(cat "$work/index-order")" "$(cat "$work/recent/results")"
}

run_scenarios "$@"
