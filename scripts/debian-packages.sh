#!/usr/bin/env bash
# Builds the Debian binary packages from a native build tree configured for
# /usr, split as Debian splits a library: the runtime package (the soname,
# with shlibs and symbols), the -dev package (headers, the .so link, CMake
# and pkg-config files) and the tool. Used by scripts/package.sh:
#   debian-packages.sh BUILD_DIR STAGE_DIR OUT_DIR VERSION
set -euo pipefail
build=$1 stage=$2 out=$3 version=$4
root=$(cd "$(dirname "$0")/.." && pwd)
arch=$(dpkg --print-architecture)
soversion=${version%%.*}
runtime=libvuvezodeduver$soversion
dev=libvuvezodeduver-dev
# The maintainer: Debian's DEBFULLNAME and DEBEMAIL where the packager sets
# them, else the author of the commit the packages are made from.
if [[ -n ${DEBEMAIL:-} ]]; then
  maintainer="${DEBFULLNAME:-RoRovoviza} <$DEBEMAIL>"
else
  maintainer=$(git -C "$root" log -1 --format='%an <%ae>' 2>/dev/null) || maintainer=""
  [[ -n $maintainer ]] || {
    echo "debian-packages.sh: no maintainer: set DEBEMAIL (and DEBFULLNAME), or build from a git checkout" >&2
    exit 1
  }
fi

rm -rf "$stage"
mkdir -p "$stage"

# install_component PACKAGE COMPONENT [--strip]
install_component() {
  DESTDIR=$stage/$1 cmake --install "$build" --component "$2" --prefix /usr ${3:+"$3"}
  mkdir -p "$stage/$1/DEBIAN" "$stage/$1/usr/share/doc/$1"
  install -m 0644 "$root/LICENSE" "$stage/$1/usr/share/doc/$1/copyright"
  debian_changelog "$1" | gzip -9n >"$stage/$1/usr/share/doc/$1/changelog.Debian.gz"
}

# This version's section of CHANGELOG.md in Debian's changelog format.
debian_changelog() {
  echo "$1 ($version) unstable; urgency=medium"
  echo
  awk -v version="$version" '
    /^## / { this = ($2 == version); next }
    this && /^- / { sub(/^- /, "  * "); print; found = 1; next }
    this && /^  [^ ]/ { print "  " $0 }
    END { if (!found) { print "CHANGELOG.md has no entry for " version > "/dev/stderr"; exit 1 } }
  ' "$root/CHANGELOG.md"
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"
}
install_component "$runtime" Runtime --strip
install_component "$dev" Development
install_component vvctl vvctl --strip
# Man pages as Debian keeps them.
find "$stage" -path '*/usr/share/man/*' -type f -name '*.[1-9]' -exec gzip -9n {} +

library=$(cd "$stage/$runtime" && find usr -name "libVuVezodEduVer.so.$soversion.*" -type f)
soname=$(objdump -p "$stage/$runtime/$library" | sed -n 's/^ *SONAME *//p')
[[ $soname == "libVuVezodEduVer.so.$soversion" ]] || { echo "soname: $soname" >&2; exit 1; }

# Each exported function with the version node that brought it; node
# VUVEZODEDUVER_X.Y came with release X.Y.0, the least version that has it.
nodes=$(objdump -T "$stage/$runtime/$library" | awk '$NF ~ /^VUVEZODEDUVER_/ { print $NF }' | sort -uV)
newest=$(tail -n 1 <<<"$nodes")
{
  echo "$soname $runtime #MINVER#"
  nm -D --defined-only "$stage/$runtime/$library" |
    awk '$3 ~ /@@VUVEZODEDUVER_/ || $2 == "A" { print $3 }' |
    sed 's/@@/@/; /@/!s/.*/&@&/' | sort |
    sed 's/^\(.*@VUVEZODEDUVER_\)\([0-9.]*\)$/ \1\2 \2.0/'
} >"$stage/$runtime/DEBIAN/symbols"
echo "${soname%.so.*} $soversion $runtime (>= ${newest#VUVEZODEDUVER_}.0)" >"$stage/$runtime/DEBIAN/shlibs"
# ldconfig runs once dpkg is done with every package (the soname link).
echo "activate-noawait ldconfig" >"$stage/$runtime/DEBIAN/triggers"

# The dependencies that the binaries' own libraries need, from the
# shlibs and symbols files of what is installed and of the runtime package.
depends() {
  local files
  files=$(cd "$stage/$1" && find usr -type f \( -name '*.so.*' -o -path 'usr/bin/*' \))
  (cd "$stage" && mkdir -p debian && : >debian/control &&
   dpkg-shlibdeps -O -S"$stage/$runtime" -l"$stage/$runtime/${library%/*}" \
     $(sed "s|^|$1/|" <<<"$files") 2>/dev/null) | sed -n 's/^shlibs:Depends=//p'
}

# The installed size in KiB as dpkg-gencontrol counts it: each file's size
# rounded up to KiB, one for each other entry; the file system's blocks,
# which du counts, differ from one file system to another.
installed_size() {
  (cd "$1" && find . -path ./DEBIAN -prune -o ! -path . -printf '%y %s\n') |
    awk '{ total += ($1 == "f") ? int(($2 + 1023) / 1024) : 1 } END { print total }'
}

# control PACKAGE SECTION MULTI_ARCH DEPENDS DESCRIPTION
control() {
  cat >"$stage/$1/DEBIAN/control" <<EOF
Package: $1
Version: $version
Architecture: $arch
Multi-Arch: $3
Maintainer: $maintainer
Installed-Size: $(installed_size "$stage/$1")
Depends: $4
Section: $2
Priority: optional
Homepage: https://rorovoviza.invalid/VuVezodEduVer
Description: $5
EOF
}
control "$runtime" libs same "$(depends "$runtime")" \
  "values shared by the processes of one machine (library)
 Cooperating processes share a version text, a user state, a switch and
 five network entries through one named segment and one named mutex."
control "$dev" libdevel same "$runtime (= $version)" \
  "values shared by the processes of one machine (development files)
 The C and C++ headers, the CMake package and the pkg-config file."
control vvctl utils foreign "$(depends vvctl)" \
  "values shared by the processes of one machine (command-line tool)
 vvctl reads, publishes and watches the shared values."

for package in "$runtime" "$dev" vvctl; do
  # Files and directories as Debian wants them, stamped alike.
  find "$stage/$package" -type d -exec chmod 0755 {} +
  find "$stage/$package" -exec touch --no-dereference -d "@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$stage/$package" \
    "$out/${package}_${version}_$arch.deb" >/dev/null
done
