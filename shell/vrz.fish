# vrz and vrzd for fish: source this file (e.g. from ~/.config/fish/config.fish).
#   vrz tools      search the current drive and change to the match you pick
#   vrzd tools     the same with vrz_dos, the DOS edition, which keeps to 8.3 names
# Each runs its finder (found along PATH); when that ends with exit code 0, cmd tells the
# host directory to change to: vrz_os2 has written a change-directory script, vrz_dos has
# changed the DOS machine state (VRZ_DOS_STATE, else ~/.local/state/vrz/dos-state), which
# `cmd /c CD` reads. Nothing read from a file is ever evaluated as shell code.
# The script and cmd's answer go to a directory of this fish process alone (mode 700,
# under $XDG_RUNTIME_DIR, else $TMPDIR or /tmp), so that shells jumping at the same moment
# never read each other's; each jump overwrites them, and the directory goes when the
# shell ends (fish runs command substitutions and blocks in the same process).

# __vrz_go NAME PROGRAM CMD_COMMAND ARGS...: runs the program; on exit code 0 changes to
# the directory that `cmd /c CMD_COMMAND` prints. After message 4 it names the drive
# without an index; when the chosen directory has gone, it says so. The hints name the
# command NAME that fixes it, or, where no command can, the drive table. A run that did
# what was asked returns 0: the finder ends a run of builds or help alone, or one that
# wrote a results file (-p), with exit code 1. Needs __vrz_dir.
function __vrz_go
    set -l name $argv[1]
    set -l prog $argv[2]
    set -l command $argv[3]
    # cmd lies beside the finder, or in <prefix>/lib/vrz where a package keeps it off PATH.
    if not set -q COMSPEC
        set -gx COMSPEC (dirname -- $prog)/cmd
        test -x $COMSPEC; or set -gx COMSPEC (dirname -- (dirname -- $prog))/lib/vrz/cmd
    end
    # A relative COMSPEC would run whatever lies in the current directory: the
    # installation's own cmd instead, as the finder does.
    set -g __vrz_cmd $COMSPEC
    if not string match -q -- '/*' "$__vrz_cmd"
        set __vrz_cmd (dirname -- $prog)/cmd
        test -x $__vrz_cmd; or set __vrz_cmd (dirname -- (dirname -- $prog))/lib/vrz/cmd
    end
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
        if test $rc -ne 0
            __vrz_interpreter_failed $name $rc $command $__vrz_cmd
            return $rc
        end
        # Ended well and named no directory: that is no cmd of ours.
        if test -z "$dir"
            __vrz_interpreter_failed $name 0 $command $__vrz_cmd
            return 1
        end
    else
        if test $rc -eq 4
            __vrz_no_index_hint $name (dirname -- $prog) $argv[4..-1]
        else if test $rc -eq 13
            __vrz_stale_hint $name (dirname -- $prog) $argv[4..-1]
        else if test $rc -eq 1; and __vrz_asked_no_jump $argv[4..-1]
            return 0
        end
        test $rc -eq 0; or return $rc
        # fish itself would complain, in English, of a command it cannot start.
        if not test -x "$__vrz_cmd"; or test -d "$__vrz_cmd"
            __vrz_interpreter_failed $name 127 $command $__vrz_cmd
            return 127
        end
        set dir ($__vrz_cmd /c $command 2>/dev/null)
        set rc $status
        if test $rc -ne 0
            __vrz_interpreter_failed $name $rc $command $__vrz_cmd
            return $rc
        end
        if test -z "$dir"
            __vrz_interpreter_failed $name 0 $command $__vrz_cmd
            return 1
        end
    end
    builtin cd $dir
end

# __vrz_interpreter_failed NAME EXIT_CODE SCRIPT INTERPRETER: cmd could not be started
# (126, 127), ended well without naming a directory (0: it is no cmd of ours), or failed
# on the script, whose directory is then gone. A run ended by a signal says no more.
function __vrz_interpreter_failed
    if test $argv[2] -eq 0
        printf '\nFehler : der Befehlsinterpreter ist gescheitert  (%s)\n' $argv[4] >&2
    else if test $argv[2] -eq 126; or test $argv[2] -eq 127
        printf '\nFehler : cmd kann nicht gestartet werden  (%s)\n' $argv[4] >&2
    else if test $argv[2] -lt 128
        __vrz_gone_hint $argv[1] $argv[3]
    end
end

# __vrz_asked_no_jump ARGS...: whether the arguments ask for no jump: no search text
# (builds or help alone), or a results file (-p).
function __vrz_asked_no_jump
    for arg in $argv
        if string match -qr '^[-/][pP]' -- $arg
            return 0
        else if string match -qr '^--|^[^-/]|^$' -- $arg
            return 1
        end
    end
    return 0
end

# __vrz_searched_drives PROGRAM_DIR ARGS...: the drives the search went over, in its
# order, one a line, the current drive marked by a "+" behind it. The finder searches the
# drive of an `X:text`; else, with -a, the -d drives and then the current one; else the
# current drive. False for drives named by serial number (-s), which are left to the
# message itself.
function __vrz_searched_drives
    set -l letter
    set -l all
    set -l listed
    for arg in $argv[2..-1]
        if string match -qr '^[-/][sS]' -- $arg
            return 1
        else if string match -qr '^[-/][aA]$' -- $arg
            set all 1
        else if string match -qr '^[-/][dD]' -- $arg
            set listed "$listed"(string sub -s 3 -- $arg | string replace -r '^:' '')
        else if string match -qr '^[A-Za-z]:' -- $arg
            set letter (string sub -l 1 -- $arg)
        end
    end
    if test -n "$letter"
        string upper -- $letter
        return 0
    end
    set -l current ($__vrz_cmd --current-drive 2>/dev/null); or return 1
    if test -n "$all"; and test -n "$listed"
        string upper -- $listed | string split ''
    end
    echo (string upper -- $current)+
end

# __vrz_table_name: where the drive table comes from, as the hints name it.
function __vrz_table_name
    if set -q VRZ_DRIVES; and test -n "$VRZ_DRIVES"
        echo VRZ_DRIVES
    else if set -q XDG_CONFIG_HOME; and test -n "$XDG_CONFIG_HOME"
        echo $XDG_CONFIG_HOME/vrz/drives
    else
        echo $HOME/.config/vrz/drives
    end
end

# __vrz_drive_problem LETTER [current]: says why no command can build the drive's index,
# and is false when nothing hinders it: the drive is not in the table (left out, as C by
# "C=-", or never named; for the current drive: the current directory lies on no drive),
# or its directory is away.
function __vrz_drive_problem
    set -l table ($__vrz_cmd --drives 2>/dev/null); or return 1
    set -l line (string match -- "$argv[1]=*" $table)[1]
    if test -z "$line"
        if test (count $argv) -gt 1
            printf 'Hinweis : das aktuelle Verzeichnis liegt auf keinem Laufwerk; die Laufwerke stehen in:  %s\n' \
                (__vrz_table_name) >&2
        else if test $argv[1] = C
            printf 'Hinweis : Laufwerk C ist in der Laufwerkstabelle ausgelassen (C=-):  %s\n' \
                (__vrz_table_name) >&2
        else
            printf 'Hinweis : Laufwerk %s steht nicht in der Laufwerkstabelle:  %s\n' \
                $argv[1] (__vrz_table_name) >&2
        end
        return 0
    end
    set -l root (string sub -s 3 -- $line)
    if not test -d "$root"
        printf 'Hinweis : Laufwerk %s ist nicht da (%s fehlt)\n' $argv[1] $root >&2
        return 0
    end
    return 1
end

# __vrz_no_index_hint NAME PROGRAM_DIR ARGS...: the drive whose index the search missed
# (the first searched without one ended the run), and how to build it.
function __vrz_no_index_hint
    set -l name $argv[1]
    set -l dir $argv[2]
    set -l drives (__vrz_searched_drives $argv[2..-1]); or return 0
    # The indexes lie where the finder keeps its files, which cmd knows.
    set dir ($__vrz_cmd --files-directory $dir 2>/dev/null); or return 0
    for drive in $drives
        set -l l (string sub -l 1 -- $drive)
        if not test -e "$dir/DRV_$l.VRZ"
            if string match -q -- '*+' $drive
                __vrz_drive_problem $l current; and return 0
            else
                __vrz_drive_problem $l; and return 0
            end
            printf 'Hinweis : Laufwerk %s hat noch keine Datenbank; erstellen mit:  %s -r%s\n' \
                $l $name $l >&2
            return 0
        end
    end
end

# __vrz_stale_hint NAME PROGRAM_DIR ARGS...: after a search that found nothing, the
# searched drives whose index is older than the drive table file, which may have moved
# them.
function __vrz_stale_hint
    set -q VRZ_DRIVES; and test -n "$VRZ_DRIVES"; and return 0
    set -l table (__vrz_table_name)
    test -f "$table"; or return 0
    set -l changed (stat -c %Y -- $table)
    set -l drives (__vrz_searched_drives $argv[2..-1]); or return 0
    set -l dir ($__vrz_cmd --files-directory $argv[2] 2>/dev/null); or return 0
    for drive in $drives
        set -l l (string sub -l 1 -- $drive)
        set -l index $dir/DRV_$l.VRZ
        if test -e $index; and test $changed -gt (stat -c %Y -- $index)
            printf 'Hinweis : die Laufwerkstabelle ist neuer als die Datenbank von Laufwerk %s; neu erstellen mit:  %s -r%s\n' \
                $l $argv[1] $l >&2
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
        set -l drive (string upper -- (string sub -l 1 -- $path))
        # A drive whose directory is away is not rebuilt: that would find it empty.
        __vrz_drive_problem $drive; and return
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

# __vrz_private_dir: sets __vrz_dir to this fish process's own directory, made when
# missing. Taken again only when this very process made it and it is still a directory of
# the user's own and no link (mktemp -d made it with mode 700).
function __vrz_private_dir
    if set -q __vrz_dir; and test "$__vrz_dir_pid" = "$fish_pid"; and test -d "$__vrz_dir"
        and not test -L "$__vrz_dir"; and test -O "$__vrz_dir"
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
    set -g __vrz_dir_pid $fish_pid
end

function __vrz_cleanup --on-event fish_exit
    set -q __vrz_dir; and test "$__vrz_dir_pid" = "$fish_pid"; and rm -rf -- $__vrz_dir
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

# Tab completion: the file beside this one, or in share/vrz where an installation puts
# this file into fish's own vendor_conf.d.
for __vrz_complete in (dirname -- (status filename))/{,../../vrz/}vrz_complete.fish
    if test -f $__vrz_complete
        source $__vrz_complete
        break
    end
end
set -e __vrz_complete
