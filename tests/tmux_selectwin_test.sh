#!/usr/bin/env bash
# The selection window on a real terminal: tmux runs the test driver in an 80 x 25 pane
# (a private server), send-keys types as a person would and capture-pane reads the screen.
# Usage: tmux_selectwin_test.sh PATH/TO/selectwin_driver [SCENARIO...]
# (tests/shell_lib.sh says more)
set -u
. "$(dirname "$0")/shell_lib.sh"
driver=$(realpath "${1:?usage: tmux_selectwin_test.sh SELECTWIN_DRIVER [SCENARIO...]}")
shift
if ! command -v tmux >/dev/null; then
    echo "tmux is required for this test (apt-get install tmux)"
    exit 1
fi
socket="vrz-selectwin-$$"
. "$(dirname "$0")/tmux_lib.sh"
line() { screen "$1" | sed -n "${2}p"; }
coloured_line() { tm capture-pane -e -p -t "$1" | sed -n "${2}p"; }
state() { tm display -p -t "$1" '#{cursor_x},#{cursor_y} cursor=#{cursor_flag} alternate=#{alternate_on}'; }
# highlighted NAME LINE TEXT: the text on that line in bright white on black.
highlighted() { grep -qF -- $'\e[97m\e[40m'"$3" <<<"$(coloured_line "$1" "$2")"; }
not_highlighted() { ! grep -qF -- $'\e[97m' <<<"$(coloured_line "$1" "$2")"; }

# The pane's shell prints some lines and leaves the cursor behind a prompt, then waits
# for GO; the driver's pid, standard error and exit code go to files in the scenario's
# directory, and the terminal's modes before and after it too. Signals sent to the
# driver reach it with their default action, not ignored.
cat >"$work/wrapper.sh" <<'EOF'
trap ':' INT
printf 'Zeile eins\nZeile zwei mit \303\274\nprompt> '
while [ ! -e GO ]; do sleep 0.05; done
stty -g >MODES.before
sh -c 'echo $$ > PID; exec "$0" "$@"' "$@" 2>ERR
code=$?
stty -g >MODES.after
echo $code >CODE.tmp && mv CODE.tmp CODE
exec sleep 600
EOF

# A server whose panes have no status line, so that they are exactly the size asked for.
tm new-session -d -s keep -x 80 -y 25 sleep 600 \; set -g status off

# start NAME HEIGHT [driver options]: a pane of 80 x HEIGHT, the list from NAME/LIST.
start() {
    local name=$1 height=$2
    shift 2
    tm new-session -d -s "$name" -x 80 -y "$height" -c "$work/$name" \
        sh "$work/wrapper.sh" "$driver" RESULT "$@" -f LIST
}
make_list() {  # name, then the list's lines
    local name=$1
    shift
    mkdir -p "$work/$name"
    printf '%s\n' "$@" >"$work/$name/LIST"
}
# Takes the screen as it is before the window, then lets the driver open it.
before=""
before_state=""
open_window() {
    wait_until 10 shows "$1" 'prompt>' || return 1
    before=$(screen "$1")
    before_state=$(state "$1")
    touch "$work/$1/GO"
    wait_until 10 shows "$1" 'Verzeichnisauswahl'
}
finished() { wait_until 10 test -e "$work/$1/CODE"; }
result() { cat "$work/$1/$2" 2>/dev/null; }
# The screen and the cursor as they were before the window.
screen_and_cursor_as_before() { as_before "$1" && equals "$(state "$1")" "$before_state"; }
restored() { wait_until 5 screen_and_cursor_as_before "$1"; }

pad=$(printf '%23s' '')
top="$pad┌──── Verzeichnisauswahl ──────┐"
bottom="$pad└──────────────────────────────┘"

# The framed list, Down and Enter.
scenario_enter() {
    make_list enter 'C:\EINS' 'C:\ZWEI' 'C:\DREI'
    start enter 25
    open_window enter; check "the window opens" 0 $?
    check "the frame top with its title" "$top" "$(line enter 10)"
    check "the first line" "$pad│C:\\EINS                       │" "$(line enter 11)"
    check "the third line" "$pad│C:\\DREI                       │" "$(line enter 13)"
    check "the frame bottom" "$bottom" "$(line enter 14)"
    check "the lines above the window are blank" "" "$(screen enter | sed -n 1,9p | tr -d '\n')"
    check "the alternate screen with the cursor hidden" \
        "cursor=0 alternate=1" "$(state enter | cut -d' ' -f2-)"
    check "the first entry highlighted" 0 "$(status_of highlighted enter 11 'C:\EINS' )"
    check "the other entries in black on light grey" \
        0 "$(status_of grep -qF $'\e[30m\e[47m│C:\\ZWEI' <<<"$(coloured_line enter 12)")"
    tm send-keys -t enter Down
    check "Down moves the highlight" 0 "$(status_of wait_until 5 highlighted enter 12 'C:\ZWEI')"
    check "the old line is normal again" 0 "$(status_of not_highlighted enter 11)"
    tm send-keys -t enter Enter
    check "Enter ends the driver" 0 "$(status_of finished enter)"
    check "exit code 0" 0 "$(result enter CODE)"
    check "the second path is chosen" 'C:\ZWEI' "$(result enter RESULT)"
    check "after Enter the terminal is as before" 0 "$(status_of restored enter)"
}

# Esc, Ctrl-C and Ctrl-\: the terminal as before, message 1, exit code 1.
scenario_cancel() {
    for way in Escape C-c 'C-\'; do
        make_list "$way" 'C:\EINS' 'C:\ZWEI' 'C:\DREI'
        start "$way" 25
        open_window "$way"; check "$way: the window opens" 0 $?
        tm send-keys -t "$way" Down "$way"
        check "$way ends the driver" 0 "$(status_of finished "$way")"
        check "$way: exit code 1" 1 "$(result "$way" CODE)"
        check "$way: Abbruch durch Benutzer" "Abbruch durch Benutzer" "$(result "$way" ERR)"
        check "$way: nothing chosen" 0 "$(status_of test ! -e "$work/$way/RESULT")"
        check "$way: the terminal is as before" 0 "$(status_of restored "$way")"
        check "$way: its modes as before" \
            0 "$(status_of cmp -s "$work/$way/MODES.before" "$work/$way/MODES.after")"
    done
}

# A path longer than a display line (300 characters) shows as any long line: cut at the
# frame, End shows its end, and Enter takes it whole.
scenario_long_path() {
    long="C:\\$(printf 'x%.0s' {1..990})-das-ende"
    make_list longpath 'C:\EINS' "$long"
    start longpath 25
    open_window longpath; check "long path: the window opens" 0 $?
    check "long path: cut at the frame" "   │C:\\$(printf 'x%.0s' {1..67})│" "$(line longpath 12)"
    tm send-keys -t longpath Down End
    check "long path: End shows its last 70 characters" \
        0 "$(status_of wait_until 5 highlighted longpath 12 "$(printf 'x%.0s' {1..61})-das-ende")"
    tm send-keys -t longpath Enter
    check "long path: Enter ends the driver" 0 "$(status_of finished longpath)"
    check "long path: exit code 0" 0 "$(result longpath CODE)"
    check "long path: the whole path is chosen" "$long" "$(result longpath RESULT)"
    check "long path: the terminal is as before" 0 "$(status_of restored longpath)"
}

# Every signal that ends the driver from outside: the terminal as before (screen,
# cursor, modes), then the signal's own end.
scenario_signals() {
    for signal in TERM HUP INT QUIT PIPE ALRM USR1 USR2 XCPU VTALRM; do
        make_list "$signal" 'C:\EINS' 'C:\ZWEI'
        start "$signal" 25
        open_window "$signal"; check "$signal: the window opens" 0 $?
        kill -"$signal" "$(result "$signal" PID)"
        check "SIG$signal ends the driver" 0 "$(status_of finished "$signal")"
        check "SIG$signal: ended by the signal" \
            "$((128 + $(kill -l "$signal")))" "$(result "$signal" CODE)"
        check "SIG$signal: the terminal is as before" 0 "$(status_of restored "$signal")"
        check "SIG$signal: its modes as before" \
            0 "$(status_of cmp -s "$work/$signal/MODES.before" "$work/$signal/MODES.after")"
    done
}

# A UTF-8 directory name reads as it should, and the right frame stays in line, also
# beside a long line cut at the width.
scenario_utf8() {
    long='D:\'$(printf 'a%.0s' {1..60})'ßüäö-ende'
    make_list utf8 'E:\über' 'E:\Ärger' 'C:\plain' "$long"
    start utf8 25
    open_window utf8; check "utf8: the window opens" 0 $?
    check "utf8: E:\\über reads as it should" 0 "$(status_of shows utf8 '│E:\über ')"
    check "utf8: E:\\Ärger reads as it should" 0 "$(status_of shows utf8 '│E:\Ärger ')"
    utf8_lines=$(screen utf8 | sed -n 9,14p)
    frame_in_line() {
        local l
        while IFS= read -r l; do
            [ "${#l}" -eq 75 ] || { echo "  line of ${#l} characters: $l"; return 1; }
        done <<<"$utf8_lines"
    }
    check "utf8: every line ends in the frame column 75" 0 "$(status_of frame_in_line)"
    tm send-keys -t utf8 Enter
    check "utf8: Enter ends the driver" 0 "$(status_of finished utf8)"
    check "utf8: the UTF-8 path is chosen byte for byte" 'E:\über' "$(result utf8 RESULT)"
    check "utf8: the terminal is as before" 0 "$(status_of restored utf8)"
}

# The screen size: the terminal's lines, or its width by 25 lines (fewer on a lower one).
scenario_sizes() {
    for case in "30 terminal 12" "30 -25 10" "10 -25 2"; do
        read -r height option frame_line <<<"$case"
        name="size$option-$height"
        make_list "$name" 'C:\EINS' 'C:\ZWEI' 'C:\DREI'
        if [ "$option" = terminal ]; then start "$name" "$height"; else start "$name" "$height" "$option"; fi
        open_window "$name"; check "$name: the window opens" 0 $?
        check "$name: frame top on line $frame_line of $height" \
            "$top" "$(line "$name" "$frame_line")"
        tm send-keys -t "$name" Enter
        check "$name: Enter ends the driver" 0 "$(status_of finished "$name")"
    done
}

# Ctrl-Z is no key of the window: nothing stops, nothing moves. SIGTSTP sent from
# outside still stops it with the terminal put back; fg brings the window back, redrawn.
scenario_suspend() {
    mkdir -p "$work/suspend"
    printf '%s\n' 'C:\EINS' 'C:\ZWEI' 'C:\DREI' >"$work/suspend/LIST"
    tm new-session -d -s suspend -x 80 -y 25 -c "$work/suspend" \
        env PS1='$ ' bash --norc --noprofile -i
    wait_until 10 shows suspend '$'
    tm send-keys -t suspend -l "sh -c 'echo \$\$ >PID; exec \"\$0\" \"\$@\"' '$driver' RESULT -f LIST"
    tm send-keys -t suspend Enter
    check "suspend: the window opens" \
        0 "$(status_of wait_until 10 shows suspend 'Verzeichnisauswahl')"
    tm send-keys -t suspend Down C-z
    check "Ctrl-Z: the window stays" 0 "$(status_of wait_until 5 highlighted suspend 12 'C:\ZWEI')"
    sleep 0.3
    check "Ctrl-Z: nothing stopped" 0 "$(status_of eval '! shows suspend Stopped')"
    check "Ctrl-Z: the highlight did not move" 0 "$(status_of highlighted suspend 12 'C:\ZWEI')"
    kill -TSTP "$(cat "$work/suspend/PID")"
    check "SIGTSTP stops the driver" 0 "$(status_of wait_until 10 shows suspend 'Stopped')"
    check "stopped: the window is gone" 0 "$(status_of eval '! shows suspend Verzeichnisauswahl')"
    check "stopped: the normal screen with its cursor" \
        "cursor=1 alternate=0" "$(state suspend | cut -d' ' -f2-)"
    tm send-keys -t suspend fg Enter
    check "fg brings the window back" \
        0 "$(status_of wait_until 10 shows suspend 'Verzeichnisauswahl')"
    check "resumed: the frame redrawn" \
        0 "$(status_of wait_until 5 eval 'equals "$(line suspend 10)" "$top"')"
    check "resumed: the list redrawn" "$pad│C:\\ZWEI                       │" "$(line suspend 12)"
    tm send-keys -t suspend Down Enter
    check "resumed: Down and Enter choose" \
        0 "$(status_of wait_until 10 eval 'equals "$(result suspend RESULT)" "C:\\DREI"')"
}

# Panes smaller than the window: it shrinks to fit. Every line stays within the pane,
# the frame's corners show where a frame fits, no character shows that is not one of
# the frame, the marks or the names, and Down and Enter choose the second entry.
long_name='E:\'$(printf 'lang%.0s' {1..20})'-über'
small_list=('E:\über' "$long_name" 'E:\Ärger\straße' 'C:\plain')
for i in $(seq 1 16); do small_list+=("D:\\dir$i"); done
allowed='┌─┐│└┘▒█↑↓üÄß'
fits_pane() {  # name width: every captured line within the width, and only known glyphs
    local l stray
    while IFS= read -r l; do
        [ "${#l}" -le "$2" ] || { echo "  a line of ${#l} characters: $l"; return 1; }
    done <<<"$(screen "$1")"
    stray=$(screen "$1" | tr -d '\n' | LC_ALL=C.UTF-8 sed "s/[ -~$allowed]//g")
    [ -z "$stray" ] || { echo "  stray characters: $stray"; return 1; }
}
corners() {  # name: the four corners of a frame on the screen, each once
    local s
    s=$(screen "$1")
    for c in ┌ ┐ └ ┘; do
        [ "$(grep -o "$c" <<<"$s" | wc -l)" -eq 1 ] || { echo "  corner $c"; return 1; }
    done
}
scenario_small_panes() {
    for size in 60x25 40x10 20x5 19x5 30x4; do
        width=${size%x*}
        height=${size#*x}
        name="small$size"
        make_list "$name" "${small_list[@]}"
        tm new-session -d -s "$name" -x "$width" -y "$height" -c "$work/$name" \
            sh "$work/wrapper.sh" "$driver" RESULT -f LIST
        wait_until 10 shows "$name" 'prompt>'
        before=$(screen "$name")
        before_state=$(state "$name")
        touch "$work/$name/GO"
        check "$size: the window opens" 0 "$(status_of wait_until 10 shows "$name" 'E:\')"
        check "$size: every line within the pane, no stray glyph" \
            0 "$(status_of fits_pane "$name" "$width")"
        if [ "$width" -ge 20 ] && [ "$height" -ge 5 ]; then
            check "$size: the frame's corners" 0 "$(status_of corners "$name")"
            check "$size: the title" 0 "$(status_of shows "$name" 'Verzeichnisauswahl')"
        fi
        tm send-keys -t "$name" End Down
        check "$size: Down moves the highlight" \
            0 "$(status_of wait_until 5 eval "screen '$name' | grep -q 'lang'")"
        check "$size: still within the pane" 0 "$(status_of fits_pane "$name" "$width")"
        tm send-keys -t "$name" Enter
        check "$size: Enter ends the driver" 0 "$(status_of finished "$name")"
        check "$size: exit code 0" 0 "$(result "$name" CODE)"
        check "$size: the second entry is chosen" "$long_name" "$(result "$name" RESULT)"
        check "$size: the terminal is as before" 0 "$(status_of restored "$name")"
    done
}

# A resize while the window is open: from 80 to 50 columns it shrinks, and back at 80
# it has the geometry of before; the highlight stays on its entry.
scenario_resize() {
    make_list resize 'C:\EINS' "C:\\$(printf 'x%.0s' {1..80})" 'C:\DREI'
    start resize 25
    open_window resize; check "resize: the window opens" 0 $?
    at80=$(screen resize)
    tm send-keys -t resize Down Down
    check "resize: Down Down" 0 "$(status_of wait_until 5 highlighted resize 13 'C:\DREI')"
    at80=$(screen resize)
    tm resize-window -t resize -x 50 -y 25
    check "resize: redrawn at 50 columns" \
        0 "$(status_of wait_until 5 eval "screen resize | grep -q '^┌─.*─┐\$' && [ \"\$(screen resize | grep '^┌' | wc -m)\" -eq 51 ]")"
    check "resize: within 50 columns, no stray glyph" 0 "$(status_of fits_pane resize 50)"
    check "resize: the highlight on its entry" 0 "$(status_of highlighted resize 13 'C:\DREI')"
    tm resize-window -t resize -x 80 -y 25
    check "resize: back at 80 columns as before" \
        0 "$(status_of wait_until 5 eval 'equals "$(screen resize)" "$at80"')"
    tm send-keys -t resize Enter
    check "resize: Enter chooses" 0 "$(status_of finished resize)"
    check "resize: the third entry" 'C:\DREI' "$(result resize RESULT)"
    check "resize: the terminal is as before" 0 "$(status_of restored resize)"
}

# The filter line, as a person sees it: "/" opens it in the frame's bottom border, typed
# words narrow the list, a filter that lets nothing through says so.
filter_list=('C:\Programme\alt\notes' 'C:\home\jq\src\vrz')
for k in $(seq -w 1 30); do filter_list+=("D:\\work\\node_modules\\pkg$k\\src"); done
filter_list+=('E:\Über\Straße' 'E:\daten\src-alt')
pkg() { echo "D:\\work\\node_modules\\pkg$1\\src"; }
filter_pad=$(printf '%23s' '')
bottom_line() {  # the frame's bottom line with the filter field TEXT: 30 columns inside
    local rest=$((30 - 1 - ${#1}))
    printf '%s└─%s%s┘' "$filter_pad" "$1" "$(printf '─%.0s' $(seq 1 "$rest"))"
}
scenario_filter_look() {
    make_list look "${filter_list[@]}"
    start look 25
    open_window look; check "filter: the window opens" 0 $?
    check "filter: the bottom line before /" "$(bottom_line '')" "$(line look 18)"
    tm send-keys -t look /
    check "filter: / opens the filter line in the bottom border" \
        0 "$(status_of wait_until 5 eval 'equals "$(line look 18)" "$(bottom_line "/ ")"')"
    tm send-keys -t look -l alt
    check "filter: the typed word in the border" \
        0 "$(status_of wait_until 5 eval 'equals "$(line look 18)" "$(bottom_line "/alt ")"')"
    check "filter: the field in bright white on black" 0 "$(status_of highlighted look 18 '/alt ')"
    check "filter: the first entry let through, highlighted" \
        0 "$(status_of highlighted look 6 'C:\Programme\alt\notes')"
    check "filter: the second" "$filter_pad│E:\\daten\\src-alt              ▒" "$(line look 7)"
    check "filter: blank lines below them" "$filter_pad│                              ▒" \
        "$(line look 8)"
    tm send-keys -t look -l q
    check "filter: nothing let through says so" \
        0 "$(status_of wait_until 5 shows look '│kein passendes Verzeichnis    ')"
    tm send-keys -t look Enter
    sleep 0.3
    check "filter: Enter on nothing leaves the window open" 0 "$(status_of test ! -e "$work/look/CODE")"
    tm send-keys -t look BSpace Escape
    check "filter: Esc closes the filter line" \
        0 "$(status_of wait_until 5 eval 'equals "$(line look 18)" "$(bottom_line "")"')"
    check "filter: the whole list again" "$filter_pad│C:\\home\\jq\\src\\vrz            █" \
        "$(line look 7)"
    tm send-keys -t look Enter
    check "filter: Enter ends the driver" 0 "$(status_of finished look)"
    check "filter: the highlighted entry is chosen" 'C:\Programme\alt\notes' "$(result look RESULT)"
    check "filter: the terminal is as before" 0 "$(status_of restored look)"
}

# The filter's keys by a table: NAME|COLUMNSxLINES|KEYS|EXPECTED. KEYS are tmux key names,
# "=TEXT" a text typed as it is; EXPECTED is the path Enter takes, or "abandoned" for
# exit code 1 with message 1. Each case checks the terminal afterwards as it was before,
# the colours included.
filter_cases=(
    "word|80x25|=/ =vrz Enter|C:\\home\\jq\\src\\vrz"
    "two words|80x25|=/ =src Space =07 Enter|$(pkg 07)"
    "Backspace widens|80x25|=/ =vrzxx BSpace BSpace Enter|C:\\home\\jq\\src\\vrz"
    "Esc clears the filter|80x25|=/ =pkg07 Escape Down Enter|$(pkg 08)"
    "Esc twice abandons|80x25|=/ =pkg Escape Escape|abandoned"
    "Ctrl-C as Esc|80x25|=/ =pkg07 C-c Down Enter|$(pkg 08)"
    "Ctrl-C twice abandons|80x25|=/ =pkg C-c C-c|abandoned"
    "PgDn on the narrowed list|80x25|=/ =pkg PageDown PageDown Enter|$(pkg 24)"
    "PgUp on the narrowed list|80x25|=/ =pkg PageDown PageDown PageDown PageUp Enter|$(pkg 19)"
    "cursor keys in the filter|80x25|=/ =pkg Down Down Up End Home Left Right Enter|$(pkg 02)"
    "a letter in the filter|80x25|=/ =e Enter|C:\\Programme\\alt\\notes"
    "a letter without it|80x25|=e Enter|E:\\Über\\Straße"
    "a letter after Esc|80x25|=/ =pkg Escape =e Enter|E:\\Über\\Straße"
    "nothing let through|80x25|=/ =xxx Enter BSpace BSpace BSpace Down Enter|C:\\home\\jq\\src\\vrz"
    "UTF-8 folded|80x25|=/ =über Enter|E:\\Über\\Straße"
    "20 x 5|20x5|=/ =vrz Enter|C:\\home\\jq\\src\\vrz"
    "20 x 5, a page of 3|20x5|=/ =pkg PageDown Down Enter|$(pkg 04)"
    "20 x 5, Esc twice|20x5|=/ =pkg Escape Escape|abandoned"
    "300 columns|300x25|=/ =über Space =str Enter|E:\\Über\\Straße"
    "300 columns, nothing, Esc twice|300x25|=/ =xxx Enter Escape Escape|abandoned"
)
coloured_screen() { tm capture-pane -e -p -t "$1"; }
send_keys() {  # name, then the keys of a case
    local name=$1 k
    for k in $2; do
        case $k in
        =*) tm send-keys -t "$name" -l "${k#=}" ;;
        *) tm send-keys -t "$name" "$k" ;;
        esac
        # A lone Esc is the key only when nothing follows it at once.
        case $k in Escape | C-c) sleep 0.3 ;; esac
    done
}
scenario_filter_keys() {
    local n=0 entry case_name size keys expected width height name coloured_before
    for entry in "${filter_cases[@]}"; do
        IFS='|' read -r case_name size keys expected <<<"$entry"
        name="filter$((++n))"
        width=${size%x*}
        height=${size#*x}
        make_list "$name" "${filter_list[@]}"
        tm new-session -d -s "$name" -x "$width" -y "$height" -c "$work/$name" \
            sh "$work/wrapper.sh" "$driver" RESULT -f LIST
        wait_until 10 shows "$name" 'prompt>'
        before=$(screen "$name")
        before_state=$(state "$name")
        coloured_before=$(coloured_screen "$name")
        touch "$work/$name/GO"
        check "$case_name: the window opens" \
            0 "$(status_of wait_until 10 eval "! as_before '$name'")"
        send_keys "$name" "$keys"
        check "$case_name: the driver ends" 0 "$(status_of finished "$name")"
        if [ "$expected" = abandoned ]; then
            check "$case_name: exit code 1" 1 "$(result "$name" CODE)"
            check "$case_name: Abbruch durch Benutzer" "Abbruch durch Benutzer" "$(result "$name" ERR)"
            check "$case_name: nothing chosen" 0 "$(status_of test ! -e "$work/$name/RESULT")"
        else
            check "$case_name: exit code 0" 0 "$(result "$name" CODE)"
            check "$case_name: the entry chosen" "$expected" "$(result "$name" RESULT)"
        fi
        check "$case_name: the terminal is as before" 0 "$(status_of restored "$name")"
        check "$case_name: its colours as before" "$coloured_before" "$(coloured_screen "$name")"
        tm kill-session -t "$name"
    done
}

run_scenarios "$@"
