#!/usr/bin/env bash
# Installs the Debian packages with dpkg -i, builds a C program against them
# through pkg-config and runs it, runs vvctl, removes them with dpkg --purge
# and checks that none of their files is left. As root it uses this
# machine's own dpkg, in an overlay of its root in a private mount namespace
# (dependencies checked against what is installed, ldconfig's trigger run,
# nothing reaching the machine); otherwise (another user, or a chroot whose
# mounts cannot be made private) an empty dpkg root of its own, the
# dependencies forced.
#   use_debs.sh WORK_DIR CONSUMER_C RUNTIME_DEB DEV_DEB TOOL_DEB
set -euo pipefail
work=$1 consumer=$2
shift 2
debs=("$@")
# dpkg runs ldconfig and start-stop-daemon from the sbin directories, which
# an ordinary user's PATH on Debian lacks.
export PATH=$PATH:/usr/sbin:/sbin

# use SYSROOT DPKG...: the whole round, with dpkg as given; SYSROOT is where
# the packages land ("" when dpkg is the system's).
use() {
  local sysroot=$1 libdir files left
  shift
  "$@" -i "${debs[@]}"
  files=$(for deb in "${debs[@]}"; do "$@" -L "$(dpkg-deb -f "$deb" Package)"; done | sort -u)
  libdir=$sysroot/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  # shellcheck disable=SC2046  # pkg-config's flags are words
  gcc -std=c99 -Wall -Werror "$consumer" $(PKG_CONFIG_SYSROOT_DIR=$sysroot \
    PKG_CONFIG_LIBDIR=$libdir/pkgconfig pkg-config --cflags --libs VuVezodEduVer) \
    -o "$work/consumer"
  mkdir -p -m 0700 "$work/objects"
  # The system's dpkg ran ldconfig; an own root is found through the path.
  env VUVEZODEDUVER_OBJECT_DIR="$work/objects" ${sysroot:+LD_LIBRARY_PATH=$libdir} "$work/consumer"
  env VUVEZODEDUVER_OBJECT_DIR="$work/objects" ${sysroot:+LD_LIBRARY_PATH=$libdir} \
    "$sysroot/usr/bin/vvctl" --version
  "$@" --purge $(for deb in "${debs[@]}"; do dpkg-deb -f "$deb" Package; done)
  left=$(while read -r f; do [[ -z $f || -d $sysroot$f || ! -e $sysroot$f ]] || echo "$f"; done <<<"$files")
  [[ -z $left ]] || { echo "left after removal: $left"; return 1; }
  echo "installed, used and removed: ${debs[*]##*/}"
}

if [[ ${INSIDE_OVERLAY:-} == 1 ]]; then
  use "" dpkg
  exit
fi
mkdir -p "$work"
# A chroot whose root is no mount point cannot make its mounts private:
# there the packages go into a root of their own, as for other users.
if [[ $(id -u) == 0 ]] && unshare --mount --propagation private true 2>/dev/null; then
  merged=$work/overlay/merged
  mkdir -p "$work/overlay/upper" "$work/overlay/work" "$merged"
  here=$(cd "$(dirname "$0")" && pwd)
  # The overlay is of / alone: the directories of this run, and /proc and
  # /dev, are bound into it at their own paths.
  binds="$here:$(dirname "$(realpath "$consumer")"):$(dirname "$(realpath "${debs[0]}")"):$work"
  exec unshare --mount --propagation private env MERGED="$merged" \
    UPPER="$work/overlay/upper" SCRATCH="$work/overlay/work" BINDS="$binds" bash -c '
      set -e
      mount -t overlay overlay -o "lowerdir=/,upperdir=$UPPER,workdir=$SCRATCH" "$MERGED"
      IFS=: read -r -a dirs <<<"/proc:/dev:$BINDS"
      for dir in "${dirs[@]}"; do
        mkdir -p "$MERGED$dir"
        mount --bind "$dir" "$MERGED$dir"
      done
      exec chroot "$MERGED" env INSIDE_OVERLAY=1 bash "$@"
    ' bash "$(realpath "$0")" "$work" "$(realpath "$consumer")" "${debs[@]}"
fi
root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: >"$root/var/lib/dpkg/status"
use "$root" dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless \
  --log=/dev/null
