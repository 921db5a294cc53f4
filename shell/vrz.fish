# vrz and vrzd for fish: source this file (e.g. from ~/.config/fish/config.fish).
#   vrz tools      search the current drive and change to the match you pick
#   vrzd tools     the same with vrz_dos, the DOS edition, which keeps to 8.3 names
# Each runs its finder (found along PATH); when that ends with exit code 0, cmd tells the
# host directory to change to: vrz_os2 has written a change-directory script, vrz_dos has
# changed the DOS machine state (VRZ_DOS_STATE, else ~/.local/state/vrz/dos-state), which
# `cmd /c CD` reads. Nothing read from a file is ever evaluated as shell code.
# The script and cmd's answer go to a directory of this shell alone (mode 700, under
# $XDG_RUNTIME_DIR, else $TMPDIR or /tmp), so that shells jumping at the same moment never
# read each other's; each jump overwrites them, and the directory goes when the shell ends.

# __vrz_go NAME PROGRAM CMD_COMMAND ARGS...: runs the program; on exit code 0 changes to
# the directory that `cmd /c CMD_COMMAND` prints. After message 4 it names the drive
# without an index; when the chosen directory has gone, it says so. The hints name the
# command NAME that fixes it. Needs __vrz_dir.
function __vrz_go
    set -l name $argv[1]
    set -l prog $argv[2]
    set -l command $argv[3]
    set -q COMSPEC; or set -gx COMSPEC (dirname -- $prog)/cmd
    if not set -q TMP
        if set -q TMPDIR
            set -gx TMP $TMPDIR
        else
            set -gx TMP /tmp
        end
    end
    # With VRZ_CD_FD, the finder hands the change of directory to cmd itself: it writes
    # "+" on that descriptor and becomes `cmd /c SCRIPT` (vrz_os2) or `cmd /c CD`
    # (vrz_dos), which prints the directory after it. That is one process started where
    # there were two. The answer goes to a file of our own directory and is read back
    # without starting anything. Where nothing is handed over, cmd is run here.
    set -l answer $__vrz_dir/answer
    VRZ_CD_FD=9 $prog $argv[4..-1] 9>$answer
    set -l rc $status
    set -l dir
    read -l line <$answer
    if string match -q -- '+*' "$line"
        set dir (string sub -s 2 -- "$line")
        if test $rc -ne 0; or test -z "$dir"
            test $rc -ne 0; or set rc 1
            __vrz_interpreter_failed $name $rc $command
            return $rc
        end
    else
        if test $rc -eq 4
            __vrz_no_index_hint $name (dirname -- $prog) $argv[4..-1]
        end
        test $rc -eq 0; or return $rc
        # fish itself would complain, in English, of a command it cannot start.
        if not test -x "$COMSPEC"; or test -d "$COMSPEC"
            __vrz_interpreter_failed $name 127 $command
            return 127
        end
        set dir ($COMSPEC /c $command 2>/dev/null)
        set rc $status
        if test $rc -ne 0
            __vrz_interpreter_failed $name $rc $command
            return $rc
        end
    end
    builtin cd $dir
end

# __vrz_interpreter_failed NAME EXIT_CODE SCRIPT: cmd could not be started (126, 127), or
# it failed on the script, whose directory is then gone. A run ended by a signal says no
# more.
function __vrz_interpreter_failed
    if test $argv[2] -eq 126; or test $argv[2] -eq 127
        printf '\nFehler : cmd kann nicht gestartet werden  (%s)\n' $COMSPEC >&2
    else if test $argv[2] -lt 128
        __vrz_gone_hint $argv[1] $argv[3]
    end
end

# __vrz_no_index_hint NAME PROGRAM_DIR ARGS...: the drive whose index the search missed,
# and how to build it. The finder searches the drive of an `X:text`; else, with -a, the
# -d drives and then the current one; else the current drive; the first without an index
# ended the run. Drives named by serial number (-s) are left to the message itself.
function __vrz_no_index_hint
    set -l name $argv[1]
    set -l dir $argv[2]
    set -l letter
    set -l all
    set -l listed
    for arg in $argv[3..-1]
        if string match -qr '^[-/][sS]' -- $arg
            return 0
        else if string match -qr '^[-/][aA]$' -- $arg
            set all 1
        else if string match -qr '^[-/][dD]' -- $arg
            set listed "$listed"(string sub -s 3 -- $arg | string replace -r '^:' '')
        else if string match -qr '^[A-Za-z]:' -- $arg
            set letter (string sub -l 1 -- $arg)
        end
    end
    set -l drives $letter
    if test -z "$letter"
        set drives ($COMSPEC --current-drive 2>/dev/null); or return 0
        test -n "$all"; and set drives "$listed$drives"
    end
    for l in (string upper -- $drives | string split '')
        if not test -e "$dir/DRV_$l.VRZ"
            printf 'Hinweis : Laufwerk %s hat noch keine Datenbank; erstellen mit:  %s -r%s\n' \
                $l $name $l >&2
            return 0
        end
    end
end

# __vrz_gone_hint NAME SCRIPT: the script's directory (line 3, `CD "path"`) no longer exists.
function __vrz_gone_hint
    set -l path
    if test -r $argv[2]
        set -l line (string split -m 3 \n -- (string collect < $argv[2]))[3]
        set path (string replace -r '^CD "(.*)"\r?$' '$1' -- $line)
    end
    if test -n "$path"
        printf '\nFehler : das Verzeichnis gibt es nicht mehr  (%s)\n' $path >&2
        set -l drive (string sub -l 1 -- $path)
        printf 'Hinweis : die Datenbank von Laufwerk %s neu erstellen mit:  %s -r%s\n' \
            $drive $argv[1] $drive >&2
    else
        printf '\nFehler : das Verzeichnis gibt es nicht mehr\n' >&2
    end
end

# __vrz_program CALLER PROGRAM: the program's path along PATH, or a complaint and 127.
function __vrz_program
    if not command -s $argv[2]
        echo "$argv[1]: $argv[2] is not on PATH" >&2
        return 127
    end
end

# __vrz_private_dir: sets __vrz_dir to this shell's own directory, made when missing.
function __vrz_private_dir
    if set -q __vrz_dir; and test -d "$__vrz_dir"; and test -O "$__vrz_dir"
        return 0
    end
    set -l base /tmp
    if set -q XDG_RUNTIME_DIR; and test -n "$XDG_RUNTIME_DIR"
        set base $XDG_RUNTIME_DIR
    else if set -q TMPDIR; and test -n "$TMPDIR"
        set base $TMPDIR
    end
    set -g __vrz_dir (mktemp -d "$base/vrz.XXXXXXXX")
    or begin
        set -e __vrz_dir
        echo "vrz: no private directory for the change-directory script" >&2
        return 1
    end
end

function __vrz_cleanup --on-event fish_exit
    set -q __vrz_dir; and rm -rf -- $__vrz_dir
end

function vrz --description 'change to a directory found by part of its name'
    set -l prog (__vrz_program vrz vrz_os2); or return
    # The script lies in the directory of the last -t the user gave, else in our own.
    set -l script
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
    __vrz_private_dir; or return
    if test -n "$script"
        __vrz_go vrz $prog $script $argv
        return
    end
    __vrz_go vrz $prog $__vrz_dir/vrz_temp.cmd -t=$__vrz_dir $argv
end

function vrzd --description 'change to a directory found by part of its 8.3 name'
    set -l prog (__vrz_program vrzd vrz_dos); or return
    __vrz_private_dir; or return
    __vrz_go vrzd $prog CD $argv
end

# Tab completion: the file beside this one.
source (dirname -- (status filename))/vrz_complete.fish
