# Shared by the tmux tests, on top of tests/shell_lib.sh: a private tmux server, screen
# reads, a pane run's exit code and whether its screen is back as it was.
# Source it after shell_lib.sh and after setting `socket`; `work` is the scratch folder,
# and the server ends with the script.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset TMUX
work=$tmp
tm() { tmux -u -L "$socket" -f /dev/null "$@"; }
at_exit 'tm kill-server 2>/dev/null'

wait_until() {  # seconds, then a command; polls it until it succeeds
    local tries=$(($1 * 20))
    shift
    while ((tries-- > 0)); do "$@" && return 0; sleep 0.05; done
    return 1
}
screen() { tm capture-pane -p -t "$1"; }
shows() { screen "$1" | grep -qF -- "$2"; }
equals() { [ "$1" = "$2" ]; }
# The exit code a pane's run keeps in $work/NAME/CODE, once it is there.
code() { wait_until 10 test -s "$work/$1/CODE" && cat "$work/$1/CODE"; }
# Whether the pane shows the screen the test kept in `before`.
as_before() { equals "$(screen "$1")" "$before"; }
# shell_session NAME SHELL COLUMNS ROWS DIR: a tmux session NAME running an interactive
# bash, zsh or fish without start files, in DIR, with $work/prog first on PATH and
# $work/NAME as HOME; `functions` is then the file of vrz's functions for that shell.
shell_session() {
    local name=$1 sh=$2 start_shell
    local src
    src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    case $sh in
    bash) start_shell=(bash --norc --noprofile -i) functions="$src/shell/vrz.sh" ;;
    zsh) start_shell=(zsh -f -i) functions="$src/shell/vrz.sh" ;;
    fish) start_shell=(fish --no-config -i) functions="$src/shell/vrz.fish" ;;
    esac
    tm new-session -d -s "$name" -x "$3" -y "$4" -c "$5" \
        env PATH="$work/prog:$PATH" HOME="$work/$name" PS1='$ ' "${start_shell[@]}"
}
