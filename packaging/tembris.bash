# bash completion for tembris and tembris-diag: commands, options, group counts, matrix
# names and file names. Needs only bash itself.

_tembris_files() {
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

_tembris_words() {
    mapfile -t COMPREPLY < <(compgen -W "$1" -- "$2")
}

_tembris() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="keygen encrypt decrypt attack show report help"
    local phrase="--phrase-file --phrase-fd --phrase-env"
    local matrices="public_key_K key_M key_M_inverse key_I replacement_rows key_T_with_noise
        key_T_replaced key_T_to_be_jumbled key_Jumble A A_inverse A_expanded B
        attack_view_of_public_key_K"
    COMPREPLY=()

    local command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case " $commands " in
            *" ${COMP_WORDS[i]} "*)
                command=${COMP_WORDS[i]}
                break
                ;;
        esac
    done

    # The value of the option just typed.
    case $prev in
        -g | --groups)
            _tembris_words "1 2 3 4 5" "$cur"
            return
            ;;
        --phrase-file | -o | --output | -k | --public-key | --private-key | --private-key-out)
            _tembris_files "$cur"
            return
            ;;
        --phrase-env)
            mapfile -t COMPREPLY < <(compgen -e -- "$cur")
            return
            ;;
        --phrase-fd | --block | -j | --jobs)
            return
            ;;
        --format)
            _tembris_words "text svg" "$cur"
            return
            ;;
    esac

    local options
    case $command in
        "")
            _tembris_words "$commands -h --help --version" "$cur"
            return
            ;;
        keygen) options="-g --groups $phrase -o --output --private-key-out --force" ;;
        encrypt) options="-g --groups $phrase -k --public-key --raw -o --output -q --quiet -j --jobs" ;;
        decrypt) options="-g --groups $phrase --private-key --raw -o --output -q --quiet -j --jobs" ;;
        attack) options="-k --public-key --raw -o --output -q --quiet -j --jobs" ;;
        show) options="-g --groups $phrase -k --public-key --format -o --output" ;;
        report) options="-g --groups $phrase -k --public-key --block -o --output" ;;
        help) options="" ;;
    esac
    if [[ $cur == -* ]]; then
        [ "$command" != help ] && options+=" -h --help"
        _tembris_words "$options" "$cur"
        return
    fi
    case $command in
        encrypt | decrypt | attack) _tembris_files "$cur" ;;
        show) _tembris_words "$matrices" "$cur" ;;
        help) _tembris_words "keygen encrypt decrypt attack show report" "$cur" ;;
    esac
}

_tembris_diag() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    case $COMP_CWORD in
        1) _tembris_words "show test_rw --version" "$cur" ;;
        2)
            case ${COMP_WORDS[1]} in
                show | test_rw) _tembris_words "24 48 72 96 120" "$cur" ;;
            esac
            ;;
    esac
}

complete -F _tembris tembris
complete -F _tembris_diag tembris-diag
