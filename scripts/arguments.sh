# What every script says of its arguments, in the wording of the game's
# programs: a refused argument is told as one line "SCRIPT: why", then the
# usage and "(SCRIPT --help tells more)", with exit status 2, before
# anything is installed, built or run; --help prints the usage and what the
# script does. A script sets PROGRAM, USAGE and HELP, then reads this file
# (". scripts/arguments.sh").

# Tells why the arguments are refused and ends the script with status 2.
refuse() {
    printf '%s: %s\n%s\n(%s --help tells more)\n' "$PROGRAM" "$1" "$USAGE" "$PROGRAM" >&2
    exit 2
}

# Prints the usage and the help, and ends the script.
help() {
    printf '%s\n%s\n' "$USAGE" "$HELP"
    exit 0
}

# Whether a text is a whole number written plainly: digits only, at most
# nine of them.
whole_number() {
    case "$1" in
        '' | *[!0-9]*) return 1 ;;
    esac
    [ "${#1}" -le 9 ]
}

# Refuses a value of NAME that is no whole number from LEAST up:
# need_number NAME VALUE LEAST
need_number() {
    if ! whole_number "$2" || [ "$2" -lt "$3" ]; then
        if [ "$3" -eq 0 ]; then
            refuse "$1 takes a whole number, not ${2:-nothing}"
        else
            refuse "$1 takes a whole number from $3 up, not ${2:-nothing}"
        fi
    fi
}

# Refuses the first argument that looks like an option, for a script that
# takes none but --help: no_options "$@"
no_options() {
    for argument in "$@"; do
        case "$argument" in
            -*) refuse "$argument is no option of $PROGRAM" ;;
        esac
    done
}

# --help (or -h) anywhere among the arguments asks for the help.
for argument in "$@"; do
    case "$argument" in
        --help | -h) help ;;
    esac
done
