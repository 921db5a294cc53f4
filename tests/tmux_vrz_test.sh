#!/usr/bin/env bash
# vrz_os2 with several matches in a real terminal: tmux runs it in an 80 x 25 pane,
# send-keys types as a person would and capture-pane reads the screen.
# Usage: tmux_vrz_test.sh BIN_DIR
set -u
bin=$(realpath "${1:?usage: tmux_vrz_test.sh BIN_DIR}")
socket="vrz-e2e-$$"
. "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$work/prog" "$work/e/tools" "$work/e/toolbox" "$work/e/tool über" "$work/e/src/toolchain"
cp "$bin/vrz_os2" "$work/prog/"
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

check "the framed list shows" run enter
frame=$(screen enter)
check "all four matches are listed" equals "$(grep -c '│E:\\' <<<"$frame")" 4
chars() { grep -F -- "$1" <<<"$frame" | head -1 | wc -m; }
check "the UTF-8 name reads as it should" shows enter '│E:\tool über '
check "its frame stays in line" equals "$(chars 'E:\tool über')" "$(chars 'E:\tools')"
tm send-keys -t enter Down Enter
check "Down and Enter end with exit code 0" equals "$(code enter)" 0
check "the script holds the second path" \
    equals "$(sed -n 3p "$work/prog/vrz_temp.cmd")" "CD \"$second\""$'\r'
check "the terminal is as before" wait_until 5 as_before enter
rm -f "$work/prog/vrz_temp.cmd"

for key in Escape C-c; do
    check "$key: the framed list shows" run "$key"
    tm send-keys -t "$key" Down "$key"
    check "$key: exit code 1" equals "$(code "$key")" 1
    check "$key: Abbruch durch Benutzer" equals "$(cat "$work/$key/ERR")" "Abbruch durch Benutzer"
    check "$key: the terminal is as before" wait_until 5 as_before "$key"
    check "$key: no script written" test ! -e "$work/prog/vrz_temp.cmd"
done
exit $failed
