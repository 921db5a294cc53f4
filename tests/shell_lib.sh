# Shared by every shell test (tests/*_test.sh): the checks, a scratch folder, the summary,
# and the scenarios a script's cases are grouped in.
#
# Running the scenarios
#   Each script takes its fixed arguments (see its Usage line), then the names of the
#   scenarios to run; with none it runs them all, in the order the script defines them.
#     tests/shell_test.sh build/bin . --list          the script's scenarios, one a line
#     tests/shell_test.sh build/bin . hand_off fish   these two alone
#   `--list` needs no other argument: tests/shell_test.sh --list works as well.
#   ctest runs every scenario of every script (tests/shell.cmake and its neighbours).
#
# Writing a script
#   Source this file first (tmux tests source tests/tmux_lib.sh on top of it), set up what
#   every scenario needs, drop the fixed arguments with `shift`, define each scenario as a
#   function `scenario_NAME`, and end with `run_scenarios "$@"`. A scenario sets up what it
#   alone needs, so that it runs alone as well as among the others.
#
#   check NAME EXPECTED ACTUAL   the one check: passes when the two strings are equal;
#                                a failure shows both.
#   status_of COMMAND...         prints the command's exit status (its output goes to
#                                standard error), for `check NAME 0 "$(status_of ...)"`.
#                                A command that must set variables runs first, then
#                                `check NAME 0 $?`.
#   skip NAME REASON             a case that cannot run here; it does not fail the run.
#   at_exit COMMAND              runs when the script ends, before $tmp is removed.
#   $tmp                         a scratch folder, removed when the script ends.

# The scenarios of the running script, in the order it defines them.
list_scenarios() { sed -n 's/^scenario_\([A-Za-z0-9_]*\)() *{.*$/\1/p' "$0"; }

for arg in "$@"; do
    if [ "$arg" = --list ]; then
        list_scenarios
        exit 0
    fi
done
unset arg

tmp=$(mktemp -d)
exit_commands=()
at_exit() { exit_commands+=("$1"); }
run_exit_commands() {
    local c
    for c in "${exit_commands[@]}"; do eval "$c"; done
    rm -rf "$tmp"
}
trap run_exit_commands EXIT

passed=0
failed=0
skipped=0
check() {  # NAME EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        passed=$((passed + 1))
        echo "ok   $1"
    else
        failed=$((failed + 1))
        echo "FAIL $1"
        echo "     expected: $2"
        echo "     actual:   $3"
    fi
}
status_of() {  # COMMAND...: its exit status; what it prints goes to standard error
    "$@" >&2
    echo $?
}
skip() {  # NAME REASON
    skipped=$((skipped + 1))
    echo "SKIP $1: $2"
}

# run_scenarios [NAME...]: the named scenarios, or all; then the summary, and the exit
# status 1 when a check failed (2 for a name that is no scenario).
run_scenarios() {
    local names=("$@") name
    [ $# -gt 0 ] || mapfile -t names < <(list_scenarios)
    for name in "${names[@]}"; do
        if ! declare -F "scenario_$name" >/dev/null; then
            echo "no scenario $name; there are: $(list_scenarios | paste -sd ' ')" >&2
            exit 2
        fi
    done
    for name in "${names[@]}"; do
        echo "== $name"
        "scenario_$name"
    done
    echo "$passed passed, $failed failed, $skipped skipped"
    [ "$failed" -eq 0 ] || exit 1
    exit 0
}
