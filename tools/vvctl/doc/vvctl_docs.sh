#!/usr/bin/env bash
# Makes vvctl's man page and its bash completion from vvctl's own help
# texts, the one description of its commands, so that neither can drift
# from --help:
#   vvctl_docs.sh man VVCTL OUT_FILE          (needs help2man)
#   vvctl_docs.sh completion VVCTL OUT_FILE
# The commands are the names under "Commands:" of "vvctl --help"; a
# command's words to complete are the options under its "Options:" and the
# names under its "Fields:", if it has them.
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 man|completion VVCTL OUT_FILE" >&2; exit 2; }
what=$1 vvctl=$2 out=$3

# The first words of the lines of SECTION (a line "SECTION:") that start
# with two spaces and then a word matching PATTERN.
#   listed SECTION PATTERN < help
listed() {
  awk -v section="$1:" -v pattern="^$2\$" '
    $0 == section { inside = 1; next }
    inside && /^[^ ]/ { inside = 0 }
    inside && /^  [^ ]/ && $1 ~ pattern { print $1 }
  '
}

commands=$("$vvctl" --help | listed Commands '[a-z][a-z-]*')
[[ -n $commands ]] || { echo "vvctl_docs.sh: no commands in $vvctl --help" >&2; exit 1; }

words_of() {
  local help
  help=$("$vvctl" "$1" --help)
  { listed Options '--[a-z][a-z-]*' <<<"$help"; listed Fields '[A-Za-z][A-Za-z0-9]*' <<<"$help"
    echo --help; } | sort -u | paste -sd ' ' -
}

case $what in
  completion)
    {
      echo "# bash completion for vvctl, made from its help texts"
      echo "_vvctl() {"
      echo "  local current=\${COMP_WORDS[COMP_CWORD]} words"
      echo "  if ((COMP_CWORD == 1)); then"
      echo "    words=\"$(paste -sd ' ' - <<<"$commands") help --help --version\""
      echo "  else"
      echo "    case \${COMP_WORDS[1]} in"
      for command in $commands; do
        echo "      $command) words=\"$(words_of "$command")\" ;;"
      done
      echo "      help) words=\"$(paste -sd ' ' - <<<"$commands")\" ;;"
      echo "      *) words=\"\" ;;"
      echo "    esac"
      echo "  fi"
      echo "  mapfile -t COMPREPLY < <(compgen -W \"\$words\" -- \"\$current\")"
      echo "}"
      echo "complete -o default -F _vvctl vvctl"
    } >"$out"
    ;;
  man)
    include=$(mktemp)
    trap 'rm -f "$include"' EXIT
    {
      echo "[COMMANDS]"
      for command in $commands; do
        echo ".SS $command"
        echo ".nf"
        # roff: a backslash is \e; a line starting with . or ' is text.
        "$vvctl" "$command" --help | sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
        echo ".fi"
      done
    } >"$include"
    help2man --no-info --section=1 --include="$include" --output="$out" \
      --name="$("$vvctl" --help | sed -n '1s/^vvctl - //p')" "$vvctl"
    ;;
  *) echo "usage: $0 man|completion VVCTL OUT_FILE" >&2; exit 2 ;;
esac
