#!/usr/bin/env bash
# Runs a command with a private view of the machine-wide named objects: in a
# mount namespace of its own, with a fresh tmpfs on /dev/shm and on
# /run/user, where the library keeps its POSIX objects. Whatever the command
# creates, changes or locks there is invisible to the rest of the machine
# and goes away when it ends.
#
#   scripts/isolated.sh COMMAND [ARG]...   run COMMAND isolated
#   scripts/isolated.sh --check            tell whether isolation is available
#
# As root it uses `unshare -m`. Otherwise it uses a user namespace
# (`unshare -Urm`) where the kernel allows unprivileged ones, and inside it
# maps the caller back to its own user and group, so that the command runs
# under its usual ids. Where neither works it runs nothing: it prints why on
# standard error and exits 125.
#
# The command sees VVE_ISOLATED=1 in its environment.
set -euo pipefail

readonly cannot_isolate=125

if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARG]... | $0 --check" >&2
  exit 2
fi

# The mounts, made inside the new mount namespace (as its root). Before
# mounting on a directory, the mount that holds it is made private, so that
# the new mount cannot propagate back to the machine's namespace. (That is
# done per directory rather than for "/", which in a chroot is often no
# mount point at all.) /run/user is created first where it is missing and
# we may (real root); without it a non-root caller's objects fall back to
# /dev/shm, which is private already.
# shellcheck disable=SC2016  # expanded by the inner shell
readonly setup='
  private_tmpfs() {
    holder=$(findmnt -n -f -o TARGET -T "$1") && [ -n "$holder" ] &&
      mount --make-private "$holder" &&
      mount -t tmpfs -o "$2" "$3" "$1" ||
      { echo "cannot mount a private tmpfs on $1" >&2; exit 1; }
  }
  private_tmpfs /dev/shm mode=1777,size=64m vve-shm
  if [ ! -d /run/user ] && [ "$VVE_REAL_UID" = 0 ]; then mkdir -p /run/user; fi
  if [ -d /run/user ]; then private_tmpfs /run/user mode=0755,size=16m vve-run; fi
'

uid=$(id -u)
gid=$(id -g)
export VVE_REAL_UID=$uid

if [[ $uid -eq 0 ]]; then
  enter=(unshare --mount --propagation unchanged)
  # shellcheck disable=SC2016
  run='exec "$@"'
else
  enter=(unshare --user --map-root-user --mount --propagation unchanged)
  # Back to the caller's own ids in a nested user namespace: the objects it
  # creates belong to it, inside and outside, and it has no capability.
  # shellcheck disable=SC2016
  run='exec unshare --user --map-user="$VVE_UID" --map-group="$VVE_GID" "$@"'
fi

why_not() {
  if [[ $uid -eq 0 ]]; then
    echo "as root, a private mount namespace fails here (in a container without" \
         "CAP_SYS_ADMIN?): $1"
  else
    # Name a setting only where this kernel has it and it is what refuses;
    # in a chroot or a container the namespace is refused whatever it says.
    local advice="run as root"
    if [[ $(cat /proc/sys/kernel/unprivileged_userns_clone 2>/dev/null) == 0 ]]; then
      advice="as root: sysctl kernel.unprivileged_userns_clone=1; or run as root"
    elif [[ $(cat /proc/sys/user/max_user_namespaces 2>/dev/null) == 0 ]]; then
      advice="as root: sysctl user.max_user_namespaces=1000; or run as root"
    fi
    echo "not root, and unprivileged user namespaces are not available here: $1 ($advice)"
  fi
}

# Tries the whole path once with a harmless command, so that a failure is
# reported before the real command starts rather than from inside it.
probe() {
  VVE_UID=$uid VVE_GID=$gid "${enter[@]}" sh -c "$setup $run" sh true 2>&1
}

if ! error=$(probe); then
  echo "isolated.sh: cannot isolate the named objects: $(why_not "${error:-failed}")" >&2
  exit $cannot_isolate
fi
[[ $1 == --check ]] && exit 0

export VVE_ISOLATED=1 VVE_UID=$uid VVE_GID=$gid
exec "${enter[@]}" sh -c "$setup $run" sh "$@"
