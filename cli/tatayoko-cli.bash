# Bash completion for tatayoko-cli: its commands, their options, the fixed values of those
# options, board files, and the board numbers of the file named before the board. The moves
# of review, after the board, are the user's own.

_tatayoko_cli() {
  local cur prev words cword
  cur=${COMP_WORDS[COMP_CWORD]}
  words=("${COMP_WORDS[@]}")
  cword=$COMP_CWORD
  # "--rule=fr": bash splits at '=' by default, so the option stands two words back.
  prev=""
  if ((cword > 0)); then prev=${words[cword - 1]}; fi
  if [[ $cur == "=" ]]; then
    prev=${words[cword - 1]}
    cur=""
  elif ((cword > 1)) && [[ $prev == "=" ]]; then
    prev=${words[cword - 2]}
  fi
  COMPREPLY=()

  if ((cword == 1)); then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W "check moves play review solve" -- "$cur")
    fi
    return
  fi

  local command=${words[1]} options values=""
  case $command in
    check) options="--json --help" ;;
    moves) options="--turn --rule --colors --json --help" ;;
    play) options="--first --second --rule --chips --colors --games --seed --limit --threads --moves --json --quiet --help" ;;
    review) options="--rule --limit --threads --json --quiet --help" ;;
    solve) options="--rule --turn --limit --threads --chips --all --json --quiet --help" ;;
    *) return ;;
  esac

  case $prev in
    --rule) values="fixed free" ;;
    --colors) values="red-blue brown" ;;
    --turn) values="1 2" ;;
    --first | --second) values="1 2 3 perfect" ;;
    --chips) if [[ $command == solve ]]; then values="1 2"; else values="0 1 2"; fi ;;
    --limit | --threads | --games | --seed) return ;;  # a number of the user's own
  esac
  if [[ -n $values ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
    return
  fi

  # Which argument the word is: options and their values do not count, nor does "--".
  local i word arg=0 file="" ended=false
  for ((i = 2; i < cword; i++)); do
    word=${words[i]}
    if $ended; then
      ((arg++)); [[ $arg == 1 ]] && file=$word
      continue
    fi
    case $word in
      --) ended=true ;;
      --rule | --colors | --turn | --first | --second | --chips | --limit | --threads | --games | --seed)
        [[ ${words[i + 1]} == "=" ]] && ((i++))
        ((i++)) ;;
      -*) ;;
      =) ((i++)) ;;
      *)
        ((arg++)); [[ $arg == 1 ]] && file=$word ;;
    esac
  done

  if ! $ended && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  if ((arg == 0)); then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return
  fi
  # The board: 1 to the count on the first line of the file.
  if ((arg == 1)) && [[ $command != check ]]; then
    local count=""
    file=${file/#\~/$HOME}
    [[ -r $file ]] && read -r count _ <"$file" 2>/dev/null
    if [[ $count =~ ^[0-9]+$ ]] && ((count >= 1 && count <= 100)); then
      mapfile -t COMPREPLY < <(compgen -W "$(seq 1 "$count")" -- "$cur")
    fi
  fi
}

complete -F _tatayoko_cli tatayoko-cli
