# bash completion for quorvel-cli: commands, options, and port names as
# `quorvel-cli ports` lists them.

_quorvel_cli() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --config | --params | --audit)
            _filedir
            return
            ;;
        --manifest)
            _filedir csv
            return
            ;;
        --redo)
            return # a unit's label, as the manifest and the unfinished note name it
            ;;
        --port)
            if [[ $cur == /* ]]; then
                _filedir
            else
                COMPREPLY=($(compgen -W "$(quorvel-cli ports 2>/dev/null)" -- "$cur"))
            fi
            return
            ;;
        --ports)
            # A comma-separated list: complete its last name.
            local done=${cur%"${cur##*,}"}
            COMPREPLY=($(compgen -P "$done" -W "$(quorvel-cli ports 2>/dev/null)" -- "${cur##*,}"))
            compopt -o nospace
            return
            ;;
        --baud)
            COMPREPLY=($(compgen -W "1200 2400 4800 9600 19200 38400 57600 115200 230400 460800 921600" \
                -- "$cur"))
            return
            ;;
    esac
    $split && return

    local commands="ports connect read write diff provision version restart send"
    local command="" word
    for word in "${words[@]:1:cword-1}"; do
        if [[ " $commands " == *" $word "* ]]; then
            command=$word
            break
        fi
    done

    if [[ $cur == -* ]]; then
        local options="--config --port --baud --params --fast --help --version"
        case $command in
            ports) options+=" --long --json" ;;
            read) options+=" --json --show-secrets --save" ;;
            write) options+=" --load --defaults --verify" ;;
            diff) options+=" --json --show-secrets" ;;
            provision) options+=" --manifest --ports --audit --no-verify --json --redo" ;;
            send) options+=" --show-secrets" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
} &&
    complete -F _quorvel_cli quorvel-cli
