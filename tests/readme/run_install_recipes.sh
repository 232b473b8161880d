#!/usr/bin/env bash
# Runs every example that README.md and docs/*.md mark as runnable, as a
# reader would paste it. The mark is an HTML comment alone on the line
# before a fenced block (docs/testing.md shows it to the writers):
#   <!-- runnable -->
#       a shell block (sh, bash) is run with bash -e; any other block is a
#       file, saved under the name its first line gives in a comment
#       ("// myapp.cc", "# CMakeLists.txt", "/* app.c */")
#   <!-- runnable: background, ready at "TEXT" -->
#       a shell block left running, as in a second terminal: the next block
#       starts once a line of its output holds TEXT; it gets SIGTERM when
#       its page ends
# Pages run in order, README.md first and then docs/ by name, as one reader
# follows them, with HOME in one fresh directory. Each page starts in an
# empty directory of its own, outside the sources, as a newcomer's shell
# would: its files are saved there and its shell blocks run there, with
# LANG and the LC_ variables unset. A page that needs the sources names
# them by VVE_SOURCE, which it defines first for its reader; here it is a
# copy of the source tree without build trees. An example that builds with
# "$(nproc)" jobs gets VVE_JOBS of them here, where the machine is shared.
#   run_install_recipes.sh SOURCE_DIR WORK_DIR
set -euo pipefail

source_dir=$(cd "$1" && pwd)
work=$2
readonly ready_wait_s=120  # a bound for a broken example, not a measure

fail() {
  echo "FAIL [readme.install_recipes]: $*" >&2
  exit 1
}

background=()  # process groups of the running background blocks
stop_background() {
  local pid
  for pid in "${background[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  background=()
}
trap stop_background EXIT

rm -rf "$work"
mkdir -p "$work/src" "$work/home" "$work/pages" "$work/bin"
if [[ -n ${VVE_JOBS:-} ]]; then
  printf '#!/bin/sh\necho %s\n' "$VVE_JOBS" >"$work/bin/nproc"
  chmod +x "$work/bin/nproc"
  export PATH=$work/bin:$PATH
fi
# The source tree as a checkout has it: no build trees.
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/src" -xf -

# Splits a page's marked blocks into numbered files in OUT: NN.sh (with
# NN.ready for a background block), NN.file (with its name in NN.name).
# A mark not followed by a fenced block, or not understood, fails.
split_page() {
  awk -v out="$2" '
    function bad(why) { printf "%s:%d: %s\n", FILENAME, FNR, why > "/dev/stderr"; failed = 1; exit 1 }
    !in_block && mark != "" && !/^```/ { bad("a runnable mark not followed by a fenced block") }
    !in_block && /^<!-- *runnable/ {
      if ($0 ~ /^<!-- runnable -->$/) { mark = "run"; ready = "" }
      else if (match($0, /^<!-- runnable: background, ready at ".+" -->$/)) {
        mark = "background"; ready = $0
        sub(/^<!-- runnable: background, ready at "/, "", ready); sub(/" -->$/, "", ready)
      } else bad("a runnable mark of no known form: " $0)
      next
    }
    !in_block && /^```/ {
      in_block = 1; kind = substr($0, 4); first = 1
      marked = mark != ""; this_mark = mark; mark = ""
      if (!marked) next
      n++; base = sprintf("%s/%02d", out, n)
      shell = kind == "sh" || kind == "bash"
      if (this_mark == "background") {
        if (!shell) bad("only a shell block runs in the background")
        print ready > (base ".ready"); close(base ".ready")
      }
      target = base (shell ? ".sh" : ".file")
      next
    }
    in_block && /^```$/ { in_block = 0; if (marked) close(target); next }
    in_block && marked {
      if (first) {
        first = 0
        if (!shell) {
          name = $0
          if (!sub(/^(\/\/|#) /, "", name) && !(sub(/^\/\* /, "", name) && sub(/ \*\/$/, "", name)) ||
              name !~ /^[A-Za-z0-9_.-]+$/) {
            bad("a runnable " kind " block whose first line names no file: " $0)
          }
          print name > (base ".name"); close(base ".name")
        }
      }
      print > target
    }
    END { if (!failed && mark != "") bad("a runnable mark at the end of the page") }
  ' "$1"
}

# wait_ready LOG TEXT PID: until a line of LOG holds TEXT, failing when PID
# ends first.
wait_ready() {
  local i
  for ((i = 0; i < ready_wait_s * 10; ++i)); do
    grep -qF -- "$2" "$1" && return 0
    if ! kill -0 "$3" 2>/dev/null; then
      grep -qF -- "$2" "$1" && return 0
      sed 's/^/   > /' "$1"
      fail "the background block above ended before printing '$2'"
    fi
    sleep 0.1
  done
  sed 's/^/   > /' "$1"
  fail "no '$2' from the background block above within ${ready_wait_s} s"
}

# in_shell DIR COMMAND...: becomes COMMAND in DIR as a reader's fresh shell
# would run it: no locale chosen, HOME and VVE_SOURCE set. Called in a
# subshell of its own.
in_shell() {
  cd "$1"
  shift
  # shellcheck disable=SC2046  # the names of the LC_ variables set
  unset LANG LANGUAGE $(compgen -e LC_)
  HOME=$work/home VVE_SOURCE=$work/src exec "$@"
}

run_page() {
  local page=$1 blocks=$2 app=$3
  local dir=$3 block name log
  mkdir -p "$app"
  echo "=== $page"
  for block in "$blocks"/*; do
    case $block in
      *.name | *.ready | *.log) continue ;;
      *.file)
        name=$(cat "${block%.file}.name")
        cp "$block" "$app/$name"
        echo "== saved ${app#"$work"/}/$name"
        files=$((files + 1))
        ;;
      *.sh)
        scripts=$((scripts + 1))
        if [[ -f ${block%.sh}.ready ]]; then
          echo "== in ${dir#"$work"/}, in the background:"
          sed 's/^/   | /' "$block"
          log=${block%.sh}.log
          in_shell "$dir" setsid bash -e "$block" >"$log" 2>&1 &
          background+=("$!")
          wait_ready "$log" "$(cat "${block%.sh}.ready")" "$!"
          sed 's/^/   > /' "$log"
        else
          echo "== in ${dir#"$work"/}:"
          sed 's/^/   | /' "$block"
          (in_shell "$dir" bash -e "$block") ||
            fail "the block above failed (in $dir)"
        fi
        ;;
    esac
  done
  stop_background
}

files=0 scripts=0
pages=("$source_dir/README.md")
for page in "$source_dir"/docs/*.md; do pages+=("$page"); done
for page in "${pages[@]}"; do
  relative=${page#"$source_dir"/}
  slug=${relative%.md}
  slug=${slug//\//-}
  mkdir -p "$work/pages/$slug"
  split_page "$page" "$work/pages/$slug" || fail "$relative: the marks above are wrong"
  if [[ $relative == README.md ]] &&
     ! { ls "$work/pages/$slug"/*.sh && ls "$work/pages/$slug"/*.file; } >/dev/null 2>&1; then
    fail "README.md marks no runnable shell block and file"
  fi
  compgen -G "$work/pages/$slug/*" >/dev/null || continue
  run_page "$relative" "$work/pages/$slug" "$work/app/$slug"
done
echo "readme.install_recipes: passed ($scripts shell blocks, $files files, ${#pages[@]} pages read)"
