# vrz and vrzd for bash and zsh: source this file (e.g. from ~/.bashrc or ~/.zshrc).
#   vrz tools      search the current drive and change to the match you pick
#   vrzd tools     the same with vrz_dos, the DOS edition, which keeps to 8.3 names
# Each runs its finder (found along PATH); when that ends with exit code 0, cmd tells the
# host directory to change to: vrz_os2 has written a change-directory script, vrz_dos has
# changed the DOS machine state (VRZ_DOS_STATE, else ~/.local/state/vrz/dos-state), which
# `cmd /c CD` reads. Nothing read from a file is ever evaluated as shell code.

# __vrz_go PROGRAM CMD_COMMAND ARGS...: runs the program; on exit code 0 changes to the
# directory that `cmd /c CMD_COMMAND` prints.
__vrz_go() {
    local prog=$1 command=$2
    shift 2
    export COMSPEC="${COMSPEC:-${prog%/*}/cmd}"
    export TMP="${TMP:-${TMPDIR:-/tmp}}"
    "$prog" "$@"
    local rc=$?
    [ "$rc" -eq 0 ] || return "$rc"
    local dir
    dir=$("$COMSPEC" /c "$command") || return
    cd -- "$dir"
}

vrz() {
    local prog
    prog=$(command -v vrz_os2) || { echo "vrz: vrz_os2 is not on PATH" >&2; return 127; }
    # The script lies beside the program, or in the directory of the last -t.
    local script="${prog%/*}/vrz_temp.cmd" arg value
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
    __vrz_go "$prog" "$script" "$@"
}

vrzd() {
    local prog
    prog=$(command -v vrz_dos) || { echo "vrzd: vrz_dos is not on PATH" >&2; return 127; }
    __vrz_go "$prog" CD "$@"
}
