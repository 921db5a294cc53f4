# Tab completion of vrz and vrzd for bash and zsh; vrz.sh loads it, and it uses that
# file's helpers (__vrz_find, __vrz_private_dir).
#   vrz -<Tab>       the switches (zsh shows what each does)
#   vrz -r<Tab>      -rC -rD ...: the drive letters of the table, after -r, -d and -s
#   vrz <Tab>        C: D: ...: a drive to search
#   vrz tool<Tab>    the names of the directories that `vrz tool` would find: the same
#                    drives (the current one, E: of E:tool, the -d drives with -a), each
#                    name once, sorted; of many, the first __vrz_complete_max and how many.
# The names come from the finder's results file (-p), written to this shell's private
# directory: completion never builds an index, never writes a change-directory script
# and never changes the directory.

# Fewer than the 100 at which bash first asks whether to show them all.
__vrz_complete_max=90

# __vrz_switches NAME: "switch<Tab>what it does" lines for vrz or vrzd.
__vrz_switches() {
    printf '%s\t%s\n' -h 'kurze Hilfe' -h2 'erweiterte Hilfe' \
        -r 'Datenbank erzeugen oder aktualisieren (-rDE: Laufwerke D und E)' \
        -d 'Laufwerke für die Suche mit -a' -a 'auf den mit -d genannten Laufwerken suchen' \
        -u 'fehlende Datenbanken erzeugen' -x 'genaue Suche (kein * angehängt)' \
        -s 'Laufwerke, deren Datenbank nach der Datenträgernummer heißt' \
        -p 'Suchergebnisse in die Datei schreiben (-p=Datei)'
    [ "$1" = vrz ] && printf '%s\t%s\n' -t 'Verzeichnis für vrz_temp.cmd (-t=Pfad)'
    printf '%s\t%s\n' --help Hilfe --version Version
}

# __vrz_drive_letters PROGRAM: the letters of the drive table, as cmd lists them.
__vrz_drive_letters() {
    local line letters=
    while IFS= read -r line; do
        case $line in [A-Z]=/*) letters=$letters${line%%=*} ;; esac
    done < <("${COMSPEC:-${1%/*}/cmd}" --drives 2>/dev/null)
    printf '%s' "$letters"
}

# __vrz_names PROGRAM WORD SWITCHES...: the distinct last names of the directories the
# finder finds for WORD with those switches, sorted bytewise, one a line, each behind the
# drive of an "X:word"; of more than __vrz_complete_max the first ones and then a line
# "+COUNT". Four processes in all, as each costs a millisecond or more.
__vrz_names() {
    local prog=$1 word=$2 results drive=
    shift 2
    __vrz_private_dir 2>/dev/null || return 0
    results=$__vrz_dir/names
    : >"$results"  # the finder writes nothing where it finds nothing
    case $word in [A-Za-z]:*) drive=${word:0:2} ;; esac
    # TMP: a drive named by serial number (-s) has its volume read through a file there.
    TMP=$__vrz_dir COMSPEC=${COMSPEC:-${prog%/*}/cmd} VRZ_CD_FD= \
        "$prog" "-p=$results" "$@" "$word" </dev/null >/dev/null 2>&1
    [ -s "$results" ] || return 0
    # Bytes, not characters: the C locale is several times faster on long UTF-8 paths.
    LC_ALL=C awk -F'\\' '{ print $NF }' "$results" | LC_ALL=C sort -u |
        LC_ALL=C awk -v max="$__vrz_complete_max" -v drive="$drive" \
            'NR <= max { print drive $0 } END { if (NR > max) print "+" NR }'
    : >"$results"
}

# __vrz_candidates NAME WORD WORDS_BEFORE...: what WORD completes to, one a line:
# switches as "switch<Tab>description", names plain with a last line "+COUNT" when cut.
__vrz_candidates() {
    local name=$1 word=$2 prog arg letters letter typed
    local -a switches
    shift 2
    case $name in
        vrzd) __vrz_find vrz_dos vrzd 2>/dev/null ;;
        *) __vrz_find vrz_os2 vrz 2>/dev/null ;;
    esac
    prog=${__vrz_prog-}
    case $word in
        [-/][rRdDsS]*)
            # The letters not given yet.
            letters=$(__vrz_drive_letters "$prog")
            typed=$(printf '%s' "${word:2}" | tr a-z A-Z)
            while [ -n "$letters" ]; do
                letter=${letters:0:1}
                letters=${letters:1}
                case $typed in *"$letter"*) ;; *) printf '%s\n' "$word$letter" ;; esac
            done
            [ ${#word} -gt 2 ] || __vrz_switches "$name" | grep -i -- "^${word:0:2}"$'\t'
            ;;
        [-/]*) __vrz_switches "$name" ;;
        '')
            letters=$(__vrz_drive_letters "$prog")
            while [ -n "$letters" ]; do
                printf '%s:\n' "${letters:0:1}"
                letters=${letters:1}
            done
            ;;
        *)
            [ -n "$prog" ] || return 0
            for arg in "$@"; do
                case $arg in [-/][aAdDsS]*) switches+=("$arg") ;; esac
            done
            __vrz_names "$prog" "$word" "${switches[@]}"
            ;;
    esac
}

if [ -n "${ZSH_VERSION-}" ]; then
    # zsh: switches with their descriptions; names matched without regard to case, or
    # not at all for a word with wildcards, whose matches need not begin with it.
    __vrz_zsh_complete() {
        local word=$PREFIX line count=
        local -a lines names descriptions
        lines=("${(@f)$(__vrz_candidates "${words[1]}" "$word" "${(@)words[2,CURRENT-1]}")}")
        case $word in
            [-/]*)
                for line in "${lines[@]}"; do
                    [ -n "$line" ] || continue
                    names+=("${line%%$'\t'*}")
                    case $line in
                        *$'\t'*) descriptions+=("${line%%$'\t'*}  -- ${line#*$'\t'}") ;;
                        *) descriptions+=("$line") ;;
                    esac
                done
                compadd -V switches -l -d descriptions -a names
                ;;
            '') compadd -S '' -a lines ;;
            *)
                for line in "${lines[@]}"; do
                    case $line in '') ;; +*) count=${line#+} ;; *) names+=("$line") ;; esac
                done
                if [ -n "$count" ]; then
                    compadd -x "$count Namen, hier die ersten ${#names}"
                    # The word itself, not listed, keeps zsh from filling in what only
                    # the first names have in common.
                    compadd -n -U -- "$word"
                fi
                case $word in
                    *[*?]*) compadd -U -V names -a names ;;
                    *) compadd -V names -M 'm:{[:lower:]}={[:upper:]} m:{[:upper:]}={[:lower:]}' -a names ;;
                esac
                ;;
        esac
    }
    if (($+functions[compdef])); then
        compdef __vrz_zsh_complete vrz vrzd
    elif [[ -o interactive ]]; then
        # No completion system yet: start it, since completion is wanted.
        autoload -Uz compinit && compinit -i && compdef __vrz_zsh_complete vrz vrzd
    fi
else
    # bash: the word is taken up to the cursor as typed and split at blanks alone (bash
    # splits "E:tool" at its colon); names go back quoted, and to a word that bash split
    # at a colon the part behind it.
    __vrz_bash_complete() {
        local line=${COMP_LINE:0:COMP_POINT} word cut= candidate count=
        local -a before
        word=${line##*[[:blank:]]}
        read -ra before <<<"${line%"$word"}"
        COMPREPLY=()
        case $COMP_WORDBREAKS in *:*) case $word in *:*) cut=${word%"${word##*:}"} ;; esac ;; esac
        while IFS= read -r candidate; do
            case $word in
                [-/]*)
                    candidate=${candidate%%$'\t'*}
                    [[ $candidate == "$word"* ]] || continue
                    ;;
                '') ;;
                *)
                    case $candidate in +*) count=${candidate#+} && continue ;; esac
                    printf -v candidate '%q' "$candidate"
                    ;;
            esac
            [ -n "$candidate" ] && COMPREPLY+=("${candidate#"$cut"}")
        done < <(__vrz_candidates "${before[0]}" "$word" "${before[@]:1}")
        # Said as one entry more, which also keeps bash from filling in what only the
        # first names have in common.
        [ -n "$count" ] && COMPREPLY+=("($count Namen, hier die ersten ${#COMPREPLY[@]})")
        [ -n "$word" ] || compopt -o nospace
        compopt -o nosort 2>/dev/null
        return 0
    }
    complete -F __vrz_bash_complete vrz vrzd
fi
