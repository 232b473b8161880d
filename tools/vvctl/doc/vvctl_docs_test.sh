#!/usr/bin/env bash
# vvctl's man page and bash completion against its help texts: every
# command and every option that --help names is in the man page and is
# completed, and the completion offers nothing that --help does not name.
#   vvctl_docs_test.sh VVCTL COMPLETION [MAN_PAGE]
set -uo pipefail
vvctl=$1 completion=$2 man=${3:-}
status=0
fail() { echo "FAIL [vvctl.docs]: $*"; status=1; }

# shellcheck source=/dev/null
source "$completion" || fail "the completion does not load"
# complete WORD... : what the completion offers for the last word.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  _vvctl
  printf '%s\n' "${COMPREPLY[@]}"
}

commands=$("$vvctl" --help | awk '/^Commands:/ { on = 1; next } on && /^[^ ]/ { on = 0 } on && /^  [a-z]/ { print $1 }')
[[ -n $commands ]] || fail "no commands in vvctl --help"
[[ $(complete_words vvctl "" | grep -vx -e help -e --help -e --version) == "$commands" ]] ||
  fail "the completed commands are not those of --help: $(complete_words vvctl "" | paste -sd ' ')"
[[ $(complete_words vvctl pu) == publish ]] || fail "'vvctl pu' does not complete to publish"

if [[ -n $man ]]; then
  # The man page as text: roff's escapes and fonts taken out.
  text=$(sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\e/\\/g' -e 's/^\\&//' "$man")
fi
for command in $commands; do
  options=$("$vvctl" "$command" --help |
            awk '/^Options:/ { on = 1; next } on && /^[^ ]/ { on = 0 } on && /^  --/ { print $1 }')
  offered=$(complete_words vvctl "$command" --)
  for option in $options --help; do
    grep -qxF -- "$option" <<<"$offered" || fail "vvctl $command $option is not completed"
  done
  while read -r word; do
    [[ -z $word || $word == --help ]] || "$vvctl" "$command" --help | grep -qF -- "$word" ||
      fail "vvctl $command: the completion offers $word, which --help does not name"
  done <<<"$offered"
  if [[ -n $man ]]; then
    grep -qx "\.SS $command" "$man" || fail "the man page has no section for $command"
    for option in $options; do
      grep -qF -- "$option" <<<"$text" || fail "the man page does not name vvctl $command $option"
    done
  fi
done
if [[ -n $man ]]; then
  grep -q '^\.TH VVCTL "1" .* "vvctl '"$("$vvctl" --version | sed 's/^vvctl //')"'"' "$man" ||
    fail "the man page's heading does not carry vvctl's version: $(grep '^\.TH' "$man")"
  # Every exit status that --help lists.
  while read -r code; do
    grep -qE "^\\.?(TP|IP)?.*\\b$code\\b" <<<"$text" || fail "the man page lacks exit status $code"
  done < <("$vvctl" --help | awk '/^Exit status:/ { on = 1; next } on && /^  [0-9]/ { print $1 }')
fi
[[ $status == 0 ]] && echo "PASS [vvctl.docs]"
exit $status
