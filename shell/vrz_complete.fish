# Tab completion of vrz and vrzd for fish; vrz.fish loads it, and it uses that file's
# helpers (__vrz_private_dir).
#   vrz -<Tab>       the switches, with what each does
#   vrz -r<Tab>      -rC -rD ...: the drive letters of the table, after -r, -d and -s
#   vrz <Tab>        C: D: ...: a drive to search
#   vrz tool<Tab>    the names of the directories that `vrz tool` would find: the same
#                    drives (the current one, E: of E:tool, the -d drives with -a), each
#                    name once, sorted; of many, the first __vrz_complete_max and how many.
# The names come from the finder's results file (-p), written to this shell's private
# directory: completion never builds an index, never writes a change-directory script
# and never changes the directory.

set -g __vrz_complete_max 90

# __vrz_switches NAME: "switch<Tab>what it does" lines for vrz or vrzd.
function __vrz_switches
    printf '%s\t%s\n' -h 'kurze Hilfe' -h2 'erweiterte Hilfe' \
        -r 'Datenbank erzeugen oder aktualisieren (-rDE: Laufwerke D und E)' \
        -d 'Laufwerke für die Suche mit -a' -a 'auf den mit -d genannten Laufwerken suchen' \
        -u 'fehlende Datenbanken erzeugen' -x 'genaue Suche (kein * angehängt)' \
        -s 'Laufwerke, deren Datenbank nach der Datenträgernummer heißt' \
        -p 'Suchergebnisse in die Datei schreiben (-p=Datei)'
    test "$argv[1]" = vrz; and printf '%s\t%s\n' -t 'Verzeichnis für vrz_temp.cmd (-t=Pfad)'
    printf '%s\t%s\n' --help Hilfe --version Version
end

# __vrz_interpreter PROGRAM: cmd, as the functions find it.
function __vrz_interpreter
    if set -q COMSPEC; and test -n "$COMSPEC"
        echo $COMSPEC
    else
        echo (dirname -- $argv[1])/cmd
    end
end

# __vrz_drive_letters PROGRAM: the letters of the drive table, one a line, as cmd lists them.
function __vrz_drive_letters
    set -l interpreter (__vrz_interpreter $argv[1])
    for line in ($interpreter --drives 2>/dev/null)
        string match -qr '^[A-Z]=/' -- $line; and string sub -l 1 -- $line
    end
end

# __vrz_names PROGRAM WORD SWITCHES...: the distinct last names of the directories the
# finder finds for WORD with those switches, sorted bytewise, one a line; of more than
# __vrz_complete_max the first ones and then a line "+COUNT".
function __vrz_names
    __vrz_private_dir 2>/dev/null; or return 0
    set -l results $__vrz_dir/names
    printf '' >$results  # the finder writes nothing where it finds nothing
    # TMP: a drive named by serial number (-s) has its volume read through a file there.
    TMP=$__vrz_dir COMSPEC=(__vrz_interpreter $argv[1]) VRZ_CD_FD= \
        $argv[1] -p=$results $argv[3..-1] $argv[2] </dev/null >/dev/null 2>&1
    test -s $results; or return 0
    # Bytes, not characters: the C locale is several times faster on long UTF-8 paths.
    LC_ALL=C awk -F'\\' '{ print $NF }' $results | LC_ALL=C sort -u |
        LC_ALL=C awk -v max=$__vrz_complete_max 'NR <= max { print } END { if (NR > max) print "+" NR }'
    printf '' >$results
end

function __vrz_complete
    set -l before (commandline -opc)
    set -l word (commandline -ct)
    set -l program vrz_os2
    test "$before[1]" = vrzd; and set program vrz_dos
    set -l prog (command -s $program)
    if string match -qr '^[-/][rRdDsS]' -- $word
        # The letters not given yet.
        set -l typed (string sub -s 3 -- $word | string upper)
        for letter in (__vrz_drive_letters $prog)
            string match -q -- "*$letter*" "$typed"; or echo $word$letter
        end
        test (string length -- $word) -gt 2
        or __vrz_switches $before[1] | string match -ir -- '^'(string sub -l 2 -- $word)'\t'
    else if string match -qr '^[-/]' -- $word
        __vrz_switches $before[1]
    else if test -z "$word"
        for letter in (__vrz_drive_letters $prog)
            echo $letter:
        end
    else if test -n "$prog"
        set -l switches (string match -r '^[-/][aAdDsS].*' -- $before[2..-1])
        set -l names (__vrz_names $prog $word $switches)
        set -l drive
        string match -qr '^[A-Za-z]:' -- $word; and set drive (string sub -l 2 -- $word)
        if string match -q -- '+*' "$names[-1]"
            # Said on the word itself, which also keeps fish from filling in what only
            # the first names have in common.
            printf '%s\t%s Namen, hier die ersten %s\n' $word (string sub -s 2 -- $names[-1]) \
                (math (count $names) - 1)
            set -e names[-1]
        end
        for name in $names
            printf '%s%s\tVerzeichnis\n' "$drive" $name
        end
    end
end

complete -c vrz -f -k -a '(__vrz_complete)'
complete -c vrzd -f -k -a '(__vrz_complete)'
