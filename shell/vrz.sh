# vrz and vrzd for bash and zsh: source this file (e.g. from ~/.bashrc or ~/.zshrc).
#   vrz tools      search the current drive and change to the match you pick
#   vrzd tools     the same with vrz_dos, the DOS edition, which keeps to 8.3 names
# Each runs its finder (found along PATH); when that ends with exit code 0, cmd tells the
# host directory to change to: vrz_os2 has written a change-directory script, vrz_dos has
# changed the DOS machine state (VRZ_DOS_STATE, else ~/.local/state/vrz/dos-state), which
# `cmd /c CD` reads. Nothing read from a file is ever evaluated as shell code.
# The script and cmd's answer go to a directory of this shell alone (mode 700, under
# $XDG_RUNTIME_DIR, else $TMPDIR or /tmp), so that shells jumping at the same moment never
# read each other's; each jump overwrites them, and the directory goes when the shell ends.

# __vrz_go PROGRAM CMD_COMMAND ARGS...: runs the program; on exit code 0 changes to the
# directory that `cmd /c CMD_COMMAND` prints. After message 4 it names the drive without
# an index; when the chosen directory has gone, it says so. The hints name the command
# that fixes it: the caller's name in __vrz_name. Needs __vrz_dir.
__vrz_go() {
    local prog=$1 command=$2
    shift 2
    # Exported only when unset: each export makes the shell rebuild the environment of
    # the next program it starts.
    [ -n "${COMSPEC-}" ] || export COMSPEC="${prog%/*}/cmd"
    [ -n "${TMP-}" ] || export TMP="${TMPDIR:-/tmp}"
    # With VRZ_CD_FD, the finder hands the change of directory to cmd itself: it writes
    # "+" on that descriptor and becomes `cmd /c SCRIPT` (vrz_os2) or `cmd /c CD`
    # (vrz_dos), which prints the directory after it. That is one process started where
    # there were two. The answer goes to a file of our own directory and is read back
    # without starting anything. Where nothing is handed over, cmd is run here.
    local answer="$__vrz_dir/answer" dir= rc
    VRZ_CD_FD=9 "$prog" "$@" 9>|"$answer"
    rc=$?
    IFS= read -r dir <"$answer" || :
    case $dir in
        +*)
            dir=${dir#+}
            if [ "$rc" -ne 0 ] || [ -z "$dir" ]; then
                [ "$rc" -ne 0 ] || rc=1
                __vrz_interpreter_failed "$rc" "$command"
                return "$rc"
            fi
            ;;
        *)
            [ "$rc" -eq 4 ] && __vrz_no_index_hint "${prog%/*}" "$@"
            [ "$rc" -eq 0 ] || return "$rc"
            # cmd's own complaint is English; the hint below says it. The redirection
            # stays outside the substitution, where bash would fork once more to make it.
            { dir=$("$COMSPEC" /c "$command"); } 2>/dev/null || {
                rc=$?
                __vrz_interpreter_failed "$rc" "$command"
                return "$rc"
            }
            ;;
    esac
    cd -- "$dir"
}

# __vrz_interpreter_failed EXIT_CODE SCRIPT: cmd could not be started (126, 127), or it
# failed on the script, whose directory is then gone. A run ended by a signal says no more.
__vrz_interpreter_failed() {
    if [ "$1" -eq 126 ] || [ "$1" -eq 127 ]; then
        printf '\nFehler : cmd kann nicht gestartet werden  (%s)\n' "$COMSPEC" >&2
    elif [ "$1" -lt 128 ]; then
        __vrz_gone_hint "$2"
    fi
}

# __vrz_no_index_hint PROGRAM_DIR ARGS...: the drive whose index the search missed, and
# how to build it. The finder searches the drive of an `X:text`; else, with -a, the -d
# drives and then the current one; else the current drive; the first without an index
# ended the run. Drives named by serial number (-s) are left to the message itself.
__vrz_no_index_hint() {
    local dir=$1 arg value letter= all= listed= drives letters
    shift
    for arg in "$@"; do
        case $arg in
            [-/][sS]*) return 0 ;;
            [-/][aA]) all=1 ;;
            [-/][dD]*) value=${arg:2}; listed=$listed${value#:} ;;
            [-/]*) ;;
            [A-Za-z]:*) letter=${arg:0:1} ;;
        esac
    done
    if [ -n "$letter" ]; then
        drives=$letter
    else
        drives=$("${COMSPEC:-$dir/cmd}" --current-drive 2>/dev/null) || return 0
        [ -n "$all" ] && drives=$listed$drives
    fi
    letters=$(printf '%s' "$drives" | tr a-z A-Z)
    while [ -n "$letters" ]; do
        letter=${letters:0:1}
        letters=${letters:1}
        if [ ! -e "$dir/DRV_$letter.VRZ" ]; then
            printf 'Hinweis : Laufwerk %s hat noch keine Datenbank; erstellen mit:  %s -r%s\n' \
                "$letter" "$__vrz_name" "$letter" >&2
            return 0
        fi
    done
}

# __vrz_gone_hint SCRIPT: the script's directory (line 3, `CD "path"`) no longer exists.
__vrz_gone_hint() {
    local line path=
    if { read -r line && read -r line && read -r line; } 2>/dev/null <"$1"; then
        line=${line%$'\r'}
        path=${line#CD \"}
        path=${path%\"}
    fi
    if [ -n "$path" ]; then
        printf '\nFehler : das Verzeichnis gibt es nicht mehr  (%s)\n' "$path" >&2
        printf 'Hinweis : die Datenbank von Laufwerk %.1s neu erstellen mit:  %s -r%.1s\n' \
            "$path" "$__vrz_name" "$path" >&2
    else
        printf '\nFehler : das Verzeichnis gibt es nicht mehr\n' >&2
    fi
}

# __vrz_private_dir: sets __vrz_dir to this shell's own directory, made when missing.
__vrz_private_dir() {
    [ -n "${__vrz_dir-}" ] && [ -d "$__vrz_dir" ] && [ -O "$__vrz_dir" ] && return 0
    __vrz_dir=$(umask 077 && mktemp -d "${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/vrz.XXXXXXXX") || {
        __vrz_dir=
        echo "vrz: no private directory for the change-directory script" >&2
        return 1
    }
}

__vrz_cleanup() {
    [ -n "${__vrz_dir-}" ] && rm -rf -- "$__vrz_dir"
    __vrz_dir=
}

# The directory goes with the shell: zsh has a list of exit functions; bash has one EXIT
# trap, taken only when the user has set none.
if [ -n "${ZSH_VERSION-}" ]; then
    zshexit_functions+=(__vrz_cleanup)
elif [ -z "$(trap -p EXIT)" ]; then
    trap __vrz_cleanup EXIT
fi

# __vrz_find NAME: sets __vrz_prog to the program's path along PATH, from the shell's
# own table of commands: a jump starts no process beyond the finder and cmd.
__vrz_find() {
    if [ -n "${ZSH_VERSION-}" ]; then
        __vrz_prog=${commands[$1]-}
    else
        # What bash found last time, unless it has gone; PATH is searched again only then.
        __vrz_prog=${BASH_CMDS[$1]-}
        if [ -z "$__vrz_prog" ] || [ ! -x "$__vrz_prog" ]; then
            __vrz_prog=
            hash "$1" 2>/dev/null && __vrz_prog=${BASH_CMDS[$1]-}
        fi
    fi
    [ -n "$__vrz_prog" ] || { echo "$2: $1 is not on PATH" >&2; return 127; }
}

vrz() {
    local __vrz_prog
    __vrz_find vrz_os2 vrz || return
    # The script lies in the directory of the last -t the user gave, else in our own.
    local script= arg value
    for arg in "$@"; do
        case $arg in
            [-/][tT]*)
                value=${arg:2}
                value=${value#=}
                case $value in *\\) ;; *) value="$value\\" ;; esac
                script="${value}vrz_temp.cmd"
                ;;
        esac
    done
    local __vrz_name=vrz
    __vrz_private_dir || return
    if [ -n "$script" ]; then
        __vrz_go "$__vrz_prog" "$script" "$@"
        return
    fi
    __vrz_go "$__vrz_prog" "$__vrz_dir/vrz_temp.cmd" "-t=$__vrz_dir" "$@"
}

vrzd() {
    local __vrz_prog
    __vrz_find vrz_dos vrzd || return
    local __vrz_name=vrzd
    __vrz_private_dir || return
    __vrz_go "$__vrz_prog" CD "$@"
}

# Tab completion: the file beside this one.
. "$(dirname -- "${BASH_SOURCE[0]:-${(%):-%x}}")/vrz_complete.sh"
