#!/usr/bin/env bash
# The recipe runner on small pages: what it runs, where, and the marks it
# refuses. Each row is a docs/ page (with \n for line feeds) beside a
# README.md that marks a file and a shell block; the runner must pass with
# the given text in its output, or fail with it. '@' in a page stands for
# this test's directory.
#   runner_test.sh REPOSITORY
set -uo pipefail

runner=$1/tests/readme/run_install_recipes.sh
T=$(mktemp -d "${TMPDIR:-/tmp}/recipes-runner-test.XXXXXX")
trap 'rm -rf "$T"' EXIT
status=0

mkdir -p "$T/src/docs"
printf '%s\n' '# t' '<!-- runnable -->' '```python' '# hello.py' 'print("hello")' '```' \
  '<!-- runnable -->' '```sh' 'python3 hello.py && pwd' '```' >"$T/src/README.md"
# A page after every row's: a background block of the row's page has been
# stopped with it.
printf '%s\n' '<!-- runnable -->' '```sh' \
  "if [ -s $T/background.pid ] && kill -0 \"\$(cat $T/background.pid)\"; then echo outlived; exit 1; fi" \
  '```' >"$T/src/docs/zz-after.md"

# passes or fails | page | text the output must hold
while IFS='|' read -r want page text; do
  printf '%b' "${page//@/$T}" >"$T/src/docs/page.md"
  out=$(bash "$runner" "$T/src" "$T/work" 2>&1)
  rc=$?
  case $want in
    passes) [[ $rc == 0 ]] || { echo "FAIL [$page]: exit status $rc: $out"; status=1; } ;;
    fails) [[ $rc != 0 ]] || { echo "FAIL [$page]: passed: $out"; status=1; } ;;
  esac
  grep -qF -- "$text" <<<"$out" || { echo "FAIL [$page]: no '$text' in: $out"; status=1; }
done <<'TABLE'
passes|text only\n|hello
passes|```sh\n<!-- runnable -->\nexit 1\n```\n|/work/app/README
passes|<!-- runnable -->\n```sh\npwd\n```\n|/work/app/docs-page
passes|<!-- runnable -->\n```sh\necho "locale [${LANG-}${LC_ALL-}]"; cat "$VVE_SOURCE/docs/zz-after.md" >/dev/null\n```\n|locale []
passes|<!-- runnable -->\n```c\n/* a.c */\nint main(void) { return 0; }\n```\n<!-- runnable -->\n```sh\ncat a.c && pwd\n```\n|/work/app/docs-page
passes|<!-- runnable -->\n```cmake\n# CMakeLists.txt\n```\n<!-- runnable -->\n```sh\nls\n```\n|CMakeLists.txt
passes|<!-- runnable: background, ready at "up" -->\n```sh\necho $$ >@/background.pid; echo up; exec sleep 1000\n```\n<!-- runnable -->\n```sh\nkill -0 "$(cat @/background.pid)" && echo running\n```\n|running
fails|<!-- runnable -->\n```sh\nfalse\n```\n|the block above failed
fails|<!-- runnable -->\ntext\n|a runnable mark not followed by a fenced block
fails|<!-- runnable: later -->\n```sh\ntrue\n```\n|a runnable mark of no known form
fails|<!-- runnable -->\n```c\nint x;\n```\n|whose first line names no file
fails|<!-- runnable: background, ready at "up" -->\n```c\n// a.c\n```\n|only a shell block runs in the background
fails|<!-- runnable: background, ready at "never" -->\n```sh\necho bye\n```\n|ended before printing 'never'
fails|<!-- runnable -->\n|a runnable mark at the end of the page
TABLE
[[ -s $T/background.pid ]] || { echo "FAIL: the background block did not run"; status=1; }

[[ $status == 0 ]] && echo "PASS [recipes runner]"
exit $status
