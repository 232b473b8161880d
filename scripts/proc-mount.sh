# Sourced by scripts/test.sh and scripts/demo.sh. The library's processes
# read /proc (their PID namespace; the tests also descriptors, mappings and
# file locks), which a bare chroot has not mounted. As root, need_proc
# mounts it for the run and proc_unmount unmounts it again at the end;
# as another user, need_proc stops with the line that mounts it.
#   need_proc NAME; ...; proc_unmount NAME
proc_mounted_here=0

need_proc() {
  [[ ! -e /proc/self ]] || return 0
  if ((EUID == 0)) && mount -t proc proc /proc; then
    proc_mounted_here=1
    echo "$1: /proc was not mounted; mounted it for this run, for the library's processes read it"
    return 0
  fi
  echo "$1: /proc is not mounted, and the library's processes read it. As root: mount -t proc proc /proc" >&2
  exit 1
}

proc_unmount() {
  ((proc_mounted_here)) || return 0
  proc_mounted_here=0
  if umount /proc 2>/dev/null; then
    echo "$1: unmounted /proc, which it had mounted"
  else
    echo "$1: /proc stays mounted: something still uses it (as root: umount /proc)" >&2
  fi
}
