# vrz and vrzd for fish: source this file (e.g. from ~/.config/fish/config.fish).
#   vrz tools      search the current drive and change to the match you pick
#   vrzd tools     the same with vrz_dos, the DOS edition, which keeps to 8.3 names
# vrz runs vrz_os2 (found along PATH); when it ends with exit code 0 it has written a
# change-directory script, which cmd turns into the host directory to change to. Nothing
# read from a file is ever evaluated as shell code.

function vrz --description 'change to a directory found by part of its name'
    set -l prog (command -s vrz_os2)
    if test -z "$prog"
        echo "vrz: vrz_os2 is not on PATH" >&2
        return 127
    end
    set -l bindir (path dirname -- $prog 2>/dev/null; or dirname -- $prog)
    set -q COMSPEC; or set -gx COMSPEC $bindir/cmd
    if not set -q TMP
        if set -q TMPDIR
            set -gx TMP $TMPDIR
        else
            set -gx TMP /tmp
        end
    end

    # The script lies beside the program, or in the directory of the last -t.
    set -l script $bindir/vrz_temp.cmd
    set -l value
    for arg in $argv
        if string match -qr '^[-/][tT]' -- $arg
            set value (string sub -s 3 -- $arg | string replace -r '^=' '')
            if not string match -q '*\\' -- "$value"
                set value "$value\\"
            end
            set script "$value"vrz_temp.cmd
        end
    end

    $prog $argv
    set -l rc $status
    test $rc -eq 0; or return $rc
    set -l dir ($COMSPEC /c $script); or return $status
    builtin cd $dir
end

# vrzd runs vrz_dos (found along PATH); when it ends with exit code 0 it has changed the
# DOS machine state (VRZ_DOS_STATE, else ~/.local/state/vrz/dos-state), and cmd /c CD
# prints the host directory of its current drive's current directory.
function vrzd --description 'change to a directory found by part of its 8.3 name'
    set -l prog (command -s vrz_dos)
    if test -z "$prog"
        echo "vrzd: vrz_dos is not on PATH" >&2
        return 127
    end
    set -l bindir (path dirname -- $prog 2>/dev/null; or dirname -- $prog)
    set -q COMSPEC; or set -gx COMSPEC $bindir/cmd
    if not set -q TMP
        if set -q TMPDIR
            set -gx TMP $TMPDIR
        else
            set -gx TMP /tmp
        end
    end

    $prog $argv
    set -l rc $status
    test $rc -eq 0; or return $rc
    set -l dir ($COMSPEC /c CD); or return $status
    builtin cd $dir
end
