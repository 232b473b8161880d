#!/usr/bin/env python3
"""Writes a zip archive of a directory that depends on the files alone.

Entries in name order, each stamped with SOURCE_DATE_EPOCH (no earlier than
1980, zip's epoch), regular files 0644 or 0755 as their owner's execute bit
says, no owner and no extra fields:

    deterministic_archive.py zip OUTPUT BASE_DIR TOP
"""
import os
import stat
import sys
import time
import zipfile


def main() -> int:
    if len(sys.argv) != 5 or sys.argv[1] != "zip":
        print(__doc__, file=sys.stderr)
        return 2
    output, base, top = sys.argv[2:]
    stamp = max(int(os.environ.get("SOURCE_DATE_EPOCH", "0")), 315532800)
    date_time = time.gmtime(stamp)[:6]
    paths = []
    for folder, folders, files in os.walk(os.path.join(base, top)):
        folders.sort()
        for name in files:
            paths.append(os.path.join(folder, name))
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for path in sorted(paths, key=lambda p: os.path.relpath(p, base)):
            if os.path.islink(path):
                raise SystemExit(f"{path}: a symbolic link has no place in the zip")
            info = zipfile.ZipInfo(os.path.relpath(path, base), date_time)
            executable = os.stat(path).st_mode & stat.S_IXUSR
            info.external_attr = (stat.S_IFREG | (0o755 if executable else 0o644)) << 16
            info.create_system = 3  # Unix, so that the modes above are read
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                archive.writestr(info, source.read())
    return 0


if __name__ == "__main__":
    sys.exit(main())
