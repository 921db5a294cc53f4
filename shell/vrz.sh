# vrz and vrzd for bash and zsh: source this file (e.g. from ~/.bashrc or ~/.zshrc).
#   vrz tools      search the current drive and change to the match you pick
#   vrzd tools     the same with vrz_dos, the DOS edition, which keeps to 8.3 names
# vrz runs vrz_os2 (found along PATH); when it ends with exit code 0 it has written a
# change-directory script, which cmd turns into the host directory to change to. Nothing
# read from a file is ever evaluated as shell code.

vrz() {
    local prog
    prog=$(command -v vrz_os2) || { echo "vrz: vrz_os2 is not on PATH" >&2; return 127; }
    local bindir=${prog%/*}
    export COMSPEC="${COMSPEC:-$bindir/cmd}"
    export TMP="${TMP:-${TMPDIR:-/tmp}}"

    # The script lies beside the program, or in the directory of the last -t.
    local script="$bindir/vrz_temp.cmd" arg value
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

    "$prog" "$@"
    local rc=$?
    [ "$rc" -eq 0 ] || return "$rc"
    local dir
    dir=$("$COMSPEC" /c "$script") || return
    cd -- "$dir"
}

# vrzd runs vrz_dos (found along PATH); when it ends with exit code 0 it has changed the
# DOS machine state (VRZ_DOS_STATE, else ~/.local/state/vrz/dos-state), and cmd /c CD
# prints the host directory of its current drive's current directory.
vrzd() {
    local prog
    prog=$(command -v vrz_dos) || { echo "vrzd: vrz_dos is not on PATH" >&2; return 127; }
    local bindir=${prog%/*}
    export COMSPEC="${COMSPEC:-$bindir/cmd}"
    export TMP="${TMP:-${TMPDIR:-/tmp}}"

    "$prog" "$@"
    local rc=$?
    [ "$rc" -eq 0 ] || return "$rc"
    local dir
    dir=$("$COMSPEC" /c CD) || return
    cd -- "$dir"
}
