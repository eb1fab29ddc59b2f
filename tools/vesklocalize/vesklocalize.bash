# bash completion for vesklocalize(1): its commands, each command's options
# and their values, the kinds of `show`, and file names everywhere else.
# Installed as share/bash-completion/completions/vesklocalize; from another
# place, `source` it. Keep it in step with the tool: tests/vesklocalize_manual_test.cpp
# completes every command and option of --help through it.

_vesklocalize() {
  local cur="${COMP_WORDS[COMP_CWORD]}"
  local prev="${COMP_WORDS[COMP_CWORD - 1]}"
  local commands="check show dump diff stats compile merge export import pseudo"

  # The command is the first word that is no option.
  local command="" i positionals=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    case "${COMP_WORDS[i]}" in
      -*) ;;
      *)
        if [[ -z $command ]]; then
          command="${COMP_WORDS[i]}"
        elif [[ ! ${COMP_WORDS[i - 1]} =~ ^(--codepage|--format|--to|-o|--output|--into|--base|--expand|--source-language|--target-language)$ ]]; then
          positionals=$((positionals + 1))
        fi
        ;;
    esac
  done

  if [[ -z $command ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
    return
  fi

  case "$prev" in
    --codepage)
      # The code pages a host most often runs under.
      mapfile -t COMPREPLY < <(compgen -W "65001 932 936 949 950 1250 1251 1252 1253 1254 1255 1256 1257 1258 874 20932 51949" -- "$cur")
      return
      ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W "text json" -- "$cur")
      return
      ;;
    --to)
      mapfile -t COMPREPLY < <(compgen -W "xliff po" -- "$cur")
      return
      ;;
    --expand|--source-language|--target-language)
      return
      ;;
  esac

  local options
  case "$command" in
    check) options="--codepage --format --werror --base --unchanged --help" ;;
    show) options="--codepage --help" ;;
    dump) options="--codepage --format --help" ;;
    diff) options="--codepage --help" ;;
    stats) options="--base --codepage --format --help" ;;
    compile) options="--codepage -o --output --help" ;;
    merge) options="-o --output --help" ;;
    export) options="--to -o --output --codepage --source-language --target-language --help" ;;
    import) options="--into -o --output --add-missing --base --codepage --help" ;;
    pseudo) options="-o --output --expand --codepage --help" ;;
    *) options="--help" ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi

  # show FILE KIND ID PART: the kind after the file.
  if [[ $command == show && $positionals -eq 1 ]]; then
    mapfile -t COMPREPLY < <(compgen -W "book sheet dialog menu message namedtext" -- "$cur")
    return
  fi
  if [[ $command == show && $positionals -ge 2 ]]; then
    return
  fi

  if declare -F _filedir >/dev/null; then
    _filedir
  else
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -F _vesklocalize vesklocalize
