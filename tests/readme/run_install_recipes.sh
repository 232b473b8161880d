#!/usr/bin/env bash
# Runs the README's install section as a reader would paste it: in a copy
# of the source tree, with HOME in a fresh directory, its fenced blocks in
# order. A `cpp` or `cmake` block whose first line is a comment naming a
# file ("// myapp.cc", "# CMakeLists.txt") is saved under that name in an
# empty application directory; each `sh` block runs with bash -e, in the
# source copy until a file has been saved and in the application directory
# after.
#   run_install_recipes.sh SOURCE_DIR WORK_DIR
set -euo pipefail

source_dir=$(cd "$1" && pwd)
work=$2
readonly heading='## Installing and using the library from another project'

fail() {
  echo "FAIL [readme.install_recipes]: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/src" "$work/home" "$work/app" "$work/blocks"
# The source tree as a checkout has it: no build trees.
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/src" -xf -

# Splits the section into numbered files: NN.sh, NN.file (with its name in
# NN.name).
awk -v heading="$heading" -v out="$work/blocks" '
  $0 == heading { in_section = 1; next }
  in_section && /^## / { exit }
  !in_section { next }
  !in_block && /^```[a-z]+$/ {
    in_block = 1; kind = substr($0, 4); n++; first = 1
    base = sprintf("%s/%02d", out, n)
    next
  }
  in_block && /^```$/ { in_block = 0; close(target); next }
  in_block {
    if (first) {
      first = 0
      if (kind != "sh" && match($0, /^(\/\/|#) [A-Za-z0-9_.]+$/)) {
        name = $0; sub(/^(\/\/|#) /, "", name)
        print name > (base ".name"); close(base ".name")
      }
      target = base (kind == "sh" ? ".sh" : ".file")
    }
    print > target
  }
' "$source_dir/README.md"

ls "$work/blocks"/*.sh >/dev/null 2>&1 || fail "no sh blocks under '$heading' in README.md"

dir=$work/src
files=0 scripts=0
for block in "$work/blocks"/*; do
  case $block in
    *.name) continue ;;
    *.file)
      [[ -f ${block%.file}.name ]] || fail "a code block without a file name: $(head -n 1 "$block")"
      name=$(cat "${block%.file}.name")
      cp "$block" "$work/app/$name"
      files=$((files + 1))
      dir=$work/app
      ;;
    *.sh)
      scripts=$((scripts + 1))
      echo "== in ${dir#"$work"/}:"
      sed 's/^/   | /' "$block"
      (cd "$dir" && HOME=$work/home bash -e "$block") ||
        fail "the block above failed (in $dir)"
      ;;
  esac
done
[[ $files -ge 1 && $scripts -ge 3 ]] ||
  fail "expected the install block, the files and the build blocks; found $files files, $scripts sh blocks"
echo "readme.install_recipes: passed ($scripts sh blocks, $files files)"
