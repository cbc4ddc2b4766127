# bash completion for quorvel-cli: commands, options, and port names as
# `quorvel-cli ports` lists them, with the schemes of a serial device server's
# ports (tcp://, rfc2217://) beside them.

_quorvel_cli_schemes=(tcp:// rfc2217://)

# --ports takes a comma-separated list: its last entry is completed, as a path
# when it begins with '/' (as --port), else as one of the ports the list does
# not name yet.
_quorvel_cli_port_list() {
    local named=${cur%"${cur##*,}"} last=${cur##*,} entry
    local IFS=$'\n'
    compopt -o nospace
    if [[ $last == /* ]]; then
        COMPREPLY=($(compgen -f -- "$last"))
        for entry in "${!COMPREPLY[@]}"; do
            [[ -d ${COMPREPLY[entry]} ]] && COMPREPLY[entry]+=/
            COMPREPLY[entry]=$named${COMPREPLY[entry]}
        done
        return
    fi
    local unnamed=("${_quorvel_cli_schemes[@]}")
    for entry in $(quorvel-cli ports 2>/dev/null); do
        [[ ,$named == *,"$entry",* ]] || unnamed+=("$entry")
    done
    COMPREPLY=($(compgen -P "$named" -W "${unnamed[*]}" -- "$last"))
    __ltrim_colon_completions "$cur"
}

_quorvel_cli() {
    local cur prev words cword split
    # A server's port name holds ':'; it is one word here, not three.
    _init_completion -s -n : || return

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
                COMPREPLY=($(compgen -W "$(quorvel-cli ports 2>/dev/null) ${_quorvel_cli_schemes[*]}" -- "$cur"))
                [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *:// ]] && compopt -o nospace
                __ltrim_colon_completions "$cur"
            fi
            return
            ;;
        --ports)
            _quorvel_cli_port_list
            return
            ;;
        --line)
            COMPREPLY=($(compgen -W "9600,8,N,1 9600,8,E,1 19200,8,N,1 19200,8,E,1 115200,8,N,1" -- "$cur"))
            return
            ;;
        --timeout)
            return # milliseconds
            ;;
        --lang)
            COMPREPLY=($(compgen -W "en zh" -- "$cur"))
            return
            ;;
        --baud)
            COMPREPLY=($(compgen -W "1200 2400 4800 9600 19200 38400 57600 115200 230400 460800 921600" \
                -- "$cur"))
            return
            ;;
    esac
    $split && return

    # The commands and options are quorvel-cli's own (a test compares them with its usage).
    local commands="ports connect read write diff provision version restart send modbus help"
    local command="" word
    for word in "${words[@]:1:cword-1}"; do
        if [[ " $commands " == *" $word "* ]]; then
            command=$word
            break
        fi
    done

    if [[ $cur == -* ]]; then
        local options="--config --port --baud --params --fast --lang --help --version"
        case $command in
            ports) options+=" --long --json" ;;
            read) options+=" --json --show-secrets --save" ;;
            write) options+=" --load --defaults --verify" ;;
            diff) options+=" --json --show-secrets" ;;
            provision) options+=" --manifest --ports --audit --no-verify --json --fast --redo" ;;
            send) options+=" --show-secrets" ;;
            modbus) options+=" --json --line --timeout --from-params" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ -z $command || ($command == help && $prev == help) ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
} &&
    complete -F _quorvel_cli quorvel-cli
