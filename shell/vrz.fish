# vrz and vrzd for fish: source this file (e.g. from ~/.config/fish/config.fish).
#   vrz tools      search the current drive and change to the match you pick
#   vrzd tools     the same with vrz_dos, the DOS edition, which keeps to 8.3 names
# Each runs its finder (found along PATH); when that ends with exit code 0, cmd tells the
# host directory to change to: vrz_os2 has written a change-directory script, vrz_dos has
# changed the DOS machine state (VRZ_DOS_STATE, else ~/.local/state/vrz/dos-state), which
# `cmd /c CD` reads. Nothing read from a file is ever evaluated as shell code.

# __vrz_go PROGRAM CMD_COMMAND ARGS...: runs the program; on exit code 0 changes to the
# directory that `cmd /c CMD_COMMAND` prints.
function __vrz_go
    set -l prog $argv[1]
    set -l command $argv[2]
    set -q COMSPEC; or set -gx COMSPEC (dirname -- $prog)/cmd
    if not set -q TMP
        if set -q TMPDIR
            set -gx TMP $TMPDIR
        else
            set -gx TMP /tmp
        end
    end
    $prog $argv[3..-1]
    set -l rc $status
    test $rc -eq 0; or return $rc
    set -l dir ($COMSPEC /c $command); or return $status
    builtin cd $dir
end

# __vrz_program CALLER PROGRAM: the program's path along PATH, or a complaint and 127.
function __vrz_program
    if not command -s $argv[2]
        echo "$argv[1]: $argv[2] is not on PATH" >&2
        return 127
    end
end

function vrz --description 'change to a directory found by part of its name'
    set -l prog (__vrz_program vrz vrz_os2); or return
    # The script lies beside the program, or in the directory of the last -t.
    set -l script (dirname -- $prog)/vrz_temp.cmd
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
    __vrz_go $prog $script $argv
end

function vrzd --description 'change to a directory found by part of its 8.3 name'
    set -l prog (__vrz_program vrzd vrz_dos); or return
    __vrz_go $prog CD $argv
end
