# vrz and vrzd for bash and zsh: source this file (e.g. from ~/.bashrc or ~/.zshrc).
#   vrz tools      search the current drive and change to the match you pick
#   vrzd tools     the same with vrz_dos, the DOS edition, which keeps to 8.3 names
# Each runs its finder (found along PATH); when that ends with exit code 0, cmd tells the
# host directory to change to: vrz_os2 has written a change-directory script, vrz_dos has
# changed the DOS machine state (VRZ_DOS_STATE, else ~/.local/state/vrz/dos-state), which
# `cmd /c CD` reads. Nothing read from a file is ever evaluated as shell code.
# The script and cmd's answer go to a directory of this shell process alone (mode 700,
# under $XDG_RUNTIME_DIR, else $TMPDIR or /tmp), so that shells jumping at the same moment
# never read each other's; each jump overwrites them, and the directory goes when the
# shell ends. A subshell or command substitution (which runs no exit hook of ours) makes
# one for each jump and removes it afterwards.

# __vrz_go PROGRAM CMD_COMMAND ARGS...: runs the program; on exit code 0 changes to the
# directory that `cmd /c CMD_COMMAND` prints. After message 4 it names the drive without
# an index; when the chosen directory has gone, it says so. The hints name the command
# that fixes it (the caller's name in __vrz_name), or, where no command can, the drive
# table. A run that did what was asked returns 0: the finder ends a run of builds or help
# alone, or one that wrote a results file (-p), with exit code 1. Needs __vrz_dir.
__vrz_go() {
    local prog=$1 command=$2
    shift 2
    # Exported only when unset: each export makes the shell rebuild the environment of
    # the next program it starts.
    # cmd lies beside the finder, or in <prefix>/lib/vrz where a package keeps it off PATH.
    if [ -z "${COMSPEC-}" ]; then
        COMSPEC="${prog%/*}/cmd"
        [ -x "$COMSPEC" ] || COMSPEC="${prog%/*/*}/lib/vrz/cmd"
        export COMSPEC
    fi
    [ -n "${TMP-}" ] || export TMP="${TMPDIR:-/tmp}"
    # A relative COMSPEC would run whatever lies in the current directory: the
    # installation's own cmd instead, as the finder does.
    local __vrz_cmd=$COMSPEC
    case $__vrz_cmd in
        /*) ;;
        *) __vrz_cmd="${prog%/*}/cmd"
           [ -x "$__vrz_cmd" ] || __vrz_cmd="${prog%/*/*}/lib/vrz/cmd" ;;
    esac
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
            if [ "$rc" -ne 0 ]; then
                __vrz_interpreter_failed "$rc" "$command"
                return "$rc"
            fi
            # Ended well and named no directory: that is no cmd of ours.
            if [ -z "$dir" ]; then
                __vrz_interpreter_failed 0 "$command"
                return 1
            fi
            ;;
        *)
            [ "$rc" -eq 4 ] && __vrz_no_index_hint "${prog%/*}" "$@"
            [ "$rc" -eq 13 ] && __vrz_stale_hint "${prog%/*}" "$@"
            [ "$rc" -eq 1 ] && __vrz_asked_no_jump "$@" && return 0
            [ "$rc" -eq 0 ] || return "$rc"
            # cmd's own complaint is English; the hint below says it. The redirection
            # stays outside the substitution, where bash would fork once more to make it.
            { dir=$("$__vrz_cmd" /c "$command"); } 2>/dev/null || {
                rc=$?
                __vrz_interpreter_failed "$rc" "$command"
                return "$rc"
            }
            if [ -z "$dir" ]; then
                __vrz_interpreter_failed 0 "$command"
                return 1
            fi
            ;;
    esac
    cd -- "$dir"
}

# __vrz_interpreter_failed EXIT_CODE SCRIPT: cmd could not be started (126, 127), ended
# well without naming a directory (0: it is no cmd of ours), or failed on the script,
# whose directory is then gone. A run ended by a signal says no more.
__vrz_interpreter_failed() {
    if [ "$1" -eq 0 ]; then
        printf '\nFehler : der Befehlsinterpreter ist gescheitert  (%s)\n' "${__vrz_cmd:-$COMSPEC}" >&2
    elif [ "$1" -eq 126 ] || [ "$1" -eq 127 ]; then
        printf '\nFehler : cmd kann nicht gestartet werden  (%s)\n' "${__vrz_cmd:-$COMSPEC}" >&2
    elif [ "$1" -lt 128 ]; then
        __vrz_gone_hint "$2"
    fi
}

# __vrz_asked_no_jump ARGS...: whether the arguments ask for no jump: no search text
# (builds or help alone), or a results file (-p).
__vrz_asked_no_jump() {
    local arg
    for arg in "$@"; do
        case $arg in
            [-/][pP]*) return 0 ;;
            --*) return 1 ;;
            [-/]*) ;;
            *) return 1 ;;
        esac
    done
}

# __vrz_searched_drives PROGRAM_DIR ARGS...: sets __vrz_drives to the drives the search
# went over, in its order, and __vrz_current to 1 when the last is the current drive. The
# finder searches the drive of an `X:text`; else, with -a, the -d drives and then the
# current one; else the current drive. False for drives named by serial number (-s),
# which are left to the message itself.
__vrz_searched_drives() {
    local dir=$1 arg value letter= all= listed=
    shift
    __vrz_current=
    for arg in "$@"; do
        case $arg in
            [-/][sS]*) return 1 ;;
            [-/][aA]) all=1 ;;
            [-/][dD]*) value=${arg:2}; listed=$listed${value#:} ;;
            [-/]*) ;;
            [A-Za-z]:*) letter=${arg:0:1} ;;
        esac
    done
    if [ -n "$letter" ]; then
        __vrz_drives=$letter
    else
        __vrz_drives=$("${__vrz_cmd:-$dir/cmd}" --current-drive 2>/dev/null) || return 1
        __vrz_current=1
        [ -n "$all" ] && __vrz_drives=$listed$__vrz_drives
    fi
    __vrz_drives=$(printf '%s' "$__vrz_drives" | tr a-z A-Z)
}

# __vrz_table_name: where the drive table comes from, as the hints name it.
__vrz_table_name() {
    if [ -n "${VRZ_DRIVES-}" ]; then
        echo VRZ_DRIVES
    else
        echo "${XDG_CONFIG_HOME:-$HOME/.config}/vrz/drives"
    fi
}

# __vrz_drive_problem LETTER [current]: says why no command can build the
# drive's index, and is false when nothing hinders it: the drive is not in the table
# (left out, as C by "C=-", or never named; for the current drive: the current directory
# lies on no drive), or its directory is away.
__vrz_drive_problem() {
    local table line root= found=
    table=$("${__vrz_cmd:-$COMSPEC}" --drives 2>/dev/null) || return 1
    while IFS= read -r line; do
        case $line in
            "$1="*) root=${line#?=}; found=1; break ;;
        esac
    done <<EOF
$table
EOF
    if [ -z "$found" ]; then
        if [ -n "${2-}" ]; then
            printf 'Hinweis : das aktuelle Verzeichnis liegt auf keinem Laufwerk; die Laufwerke stehen in:  %s\n' \
                "$(__vrz_table_name)" >&2
        elif [ "$1" = C ]; then
            printf 'Hinweis : Laufwerk C ist in der Laufwerkstabelle ausgelassen (C=-):  %s\n' \
                "$(__vrz_table_name)" >&2
        else
            printf 'Hinweis : Laufwerk %s steht nicht in der Laufwerkstabelle:  %s\n' \
                "$1" "$(__vrz_table_name)" >&2
        fi
        return 0
    fi
    if [ ! -d "$root" ]; then
        printf 'Hinweis : Laufwerk %s ist nicht da (%s fehlt)\n' "$1" "$root" >&2
        return 0
    fi
    return 1
}

# __vrz_no_index_hint PROGRAM_DIR ARGS...: the drive whose index the search missed (the
# first searched without one ended the run), and how to build it.
__vrz_no_index_hint() {
    local dir=$1 letter letters current
    __vrz_searched_drives "$@" || return 0
    letters=$__vrz_drives
    # The indexes lie where the finder keeps its files, which cmd knows.
    dir=$("${__vrz_cmd:-$dir/cmd}" --files-directory "$dir" 2>/dev/null) || return 0
    while [ -n "$letters" ]; do
        letter=${letters:0:1}
        letters=${letters:1}
        if [ ! -e "$dir/DRV_$letter.VRZ" ]; then
            current=
            [ -z "$letters" ] && current=$__vrz_current
            __vrz_drive_problem "$letter" $current && return 0
            printf 'Hinweis : Laufwerk %s hat noch keine Datenbank; erstellen mit:  %s -r%s\n' \
                "$letter" "$__vrz_name" "$letter" >&2
            return 0
        fi
    done
}

# __vrz_stale_hint PROGRAM_DIR ARGS...: after a search that found nothing, the searched
# drives whose index is older than the drive table file, which may have moved them.
__vrz_stale_hint() {
    local dir=$1 letter letters table
    [ -z "${VRZ_DRIVES-}" ] || return 0
    table=$(__vrz_table_name)
    [ -f "$table" ] || return 0
    __vrz_searched_drives "$@" || return 0
    letters=$__vrz_drives
    dir=$("${__vrz_cmd:-$dir/cmd}" --files-directory "$dir" 2>/dev/null) || return 0
    while [ -n "$letters" ]; do
        letter=${letters:0:1}
        letters=${letters:1}
        if [ -e "$dir/DRV_$letter.VRZ" ] && [ "$table" -nt "$dir/DRV_$letter.VRZ" ]; then
            printf 'Hinweis : die Laufwerkstabelle ist neuer als die Datenbank von Laufwerk %s; neu erstellen mit:  %s -r%s\n' \
                "$letter" "$__vrz_name" "$letter" >&2
        fi
    done
}

# __vrz_gone_hint SCRIPT: the script's directory (line 3, `CD "path"`) no longer exists.
__vrz_gone_hint() {
    local line dos_path=
    if { read -r line && read -r line && read -r line; } 2>/dev/null <"$1"; then
        line=${line%$'\r'}
        dos_path=${line#CD \"}
        dos_path=${dos_path%\"}
    fi
    if [ -n "$dos_path" ]; then
        printf '\nFehler : das Verzeichnis gibt es nicht mehr  (%s)\n' "$dos_path" >&2
        # A drive whose directory is away is not rebuilt: that would find it empty.
        __vrz_drive_problem "$(printf '%.1s' "$dos_path" | tr a-z A-Z)" && return
        printf 'Hinweis : die Datenbank von Laufwerk %.1s neu erstellen mit:  %s -r%.1s\n' \
            "$dos_path" "$__vrz_name" "$dos_path" >&2
    else
        printf '\nFehler : das Verzeichnis gibt es nicht mehr\n' >&2
    fi
}

# __vrz_self: sets __vrz_pid to the pid of this very shell process (a subshell's own,
# which $$ is not); empty where the shell cannot tell it.
if [ -n "${ZSH_VERSION-}" ]; then
    zmodload zsh/system 2>/dev/null
    __vrz_self() { __vrz_pid=${sysparams[pid]-}; }
else
    __vrz_self() { __vrz_pid=${BASHPID-}; }
fi

# __vrz_private_dir: sets __vrz_dir to this shell process's own directory, made when
# missing. Taken again only when this very process made it and it is still a directory
# of the user's own and no link (mktemp -d made it with mode 700). __vrz_transient is
# set when nothing would remove it at exit: in a subshell, or without our exit hook.
__vrz_private_dir() {
    local __vrz_pid
    __vrz_self
    if [ -n "${__vrz_dir-}" ] && [ -n "$__vrz_pid" ] && [ "${__vrz_dir_pid-}" = "$__vrz_pid" ] &&
        [ -d "$__vrz_dir" ] && [ ! -L "$__vrz_dir" ] && [ -O "$__vrz_dir" ]; then
        return 0
    fi
    __vrz_dir=$(umask 077 && mktemp -d "${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/vrz.XXXXXXXX") || {
        __vrz_dir=
        echo "vrz: no private directory for the change-directory script" >&2
        return 1
    }
    __vrz_dir_pid=$__vrz_pid
    __vrz_transient=
    [ -n "${__vrz_exit_hook-}" ] && [ -n "$__vrz_pid" ] && [ "$__vrz_pid" = "$$" ] ||
        __vrz_transient=1
}

# Removes the private directory, when this very process made it.
__vrz_cleanup() {
    local __vrz_pid
    __vrz_self
    [ -n "${__vrz_dir-}" ] && [ "${__vrz_dir_pid-}" = "$__vrz_pid" ] && rm -rf -- "$__vrz_dir"
    __vrz_dir=
}

# __vrz_done EXIT_CODE: the private directory goes when nothing else would remove it.
__vrz_done() {
    [ -z "${__vrz_transient-}" ] || __vrz_cleanup
    return "$1"
}

# The directory goes with the shell: zsh has a list of exit functions; bash has one EXIT
# trap, taken only when the user has set none (else each jump removes its own).
__vrz_exit_hook=
if [ -n "${ZSH_VERSION-}" ]; then
    zshexit_functions+=(__vrz_cleanup)
    __vrz_exit_hook=1
elif [ -z "$(trap -p EXIT)" ]; then
    trap __vrz_cleanup EXIT
    __vrz_exit_hook=1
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
    else
        __vrz_go "$__vrz_prog" "$__vrz_dir/vrz_temp.cmd" "-t=$__vrz_dir" "$@"
    fi
    __vrz_done $?
}

vrzd() {
    local __vrz_prog
    __vrz_find vrz_dos vrzd || return
    local __vrz_name=vrzd
    __vrz_private_dir || return
    __vrz_go "$__vrz_prog" CD "$@"
    __vrz_done $?
}

# In zsh the words reach vrz unglobbed, as a search text should: `vrz *notiz`.
if [ -n "${ZSH_VERSION-}" ]; then
    alias vrz='noglob vrz' vrzd='noglob vrzd'
fi

# Tab completion: the file beside this one.
. "$(dirname -- "${BASH_SOURCE[0]:-${(%):-%x}}")/vrz_complete.sh"
