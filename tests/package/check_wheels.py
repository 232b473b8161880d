#!/usr/bin/env python3
"""Checks the wheels that scripts/package.sh made: the pure one carries no
library; each platform wheel holds the pure one's files and one library
beside the package's __init__.py, the very file of the SDK or the Debian
package, built for its tag's machine; WHEEL says not purelib and the tag of
the file's name; RECORD lists every file with its hash and size.

    check_wheels.py DIST_DIR VERSION SDK_DIR LINUX_LIBRARY
"""
import base64
import hashlib
import struct
import sys
import zipfile
from pathlib import Path

# PE machine of each Windows tag; the Linux wheel's library is ELF x86-64.
PE_MACHINES = {"win32": 0x14C, "win_amd64": 0x8664}


def record_problems(archive: zipfile.ZipFile, record_name: str) -> list:
    problems = []
    listed = {}
    for line in archive.read(record_name).decode().splitlines():
        name, digest, size = line.rsplit(",", 2)
        listed[name] = (digest, size)
    for name in archive.namelist():
        if name == record_name:
            continue
        data = archive.read(name)
        digest = "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(
            b"=").decode()
        if listed.get(name) != (digest, str(len(data))):
            problems.append(f"RECORD does not give {name} as {digest},{len(data)}")
    problems += [f"RECORD lists {name}, which is not there"
                 for name in listed if name not in archive.namelist()]
    return problems


def machine(data: bytes) -> str:
    if data[:4] == b"\x7fELF":
        return "elf-x86-64" if struct.unpack_from("<H", data, 18)[0] == 62 else "elf-other"
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
        return "unknown"
    return {v: k for k, v in PE_MACHINES.items()}.get(struct.unpack_from("<H", data, pe + 4)[0],
                                                      "pe-other")


def main() -> int:
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    dist, version, sdk, linux_library = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3]), \
        Path(sys.argv[4])
    base = f"vuvezodeduver-{version}"
    info = f"{base}.dist-info"
    wheels = {
        "any": None,
        "win32": ("VuVezodEduVer.dll", sdk / "x86/bin/VuVezodEduVer.dll"),
        "win_amd64": ("VuVezodEduVer.dll", sdk / "x64/bin/VuVezodEduVer.dll"),
        "linux_x86_64": ("libVuVezodEduVer.so.1", linux_library),
    }
    problems = []
    with zipfile.ZipFile(dist / f"{base}-py3-none-any.whl") as pure:
        pure_files = set(pure.namelist())
    for tag, library in wheels.items():
        path = dist / f"{base}-py3-none-{tag}.whl"
        if not path.is_file():
            problems.append(f"no {path.name}")
            continue
        with zipfile.ZipFile(path) as archive:
            names = set(archive.namelist())
            wheel = archive.read(f"{info}/WHEEL").decode().splitlines()
            problems += [f"{path.name}: {p}" for p in record_problems(archive, f"{info}/RECORD")]
            expected = set(pure_files)
            if library is not None:
                name, source = library
                expected.add(f"vuvezodeduver/{name}")
                data = archive.read(f"vuvezodeduver/{name}") if f"vuvezodeduver/{name}" in names \
                    else b""
                if data != source.read_bytes():
                    problems.append(f"{path.name}: {name} is not {source}")
                wanted = "elf-x86-64" if tag.startswith("linux") else tag
                if machine(data) != wanted:
                    problems.append(f"{path.name}: {name} is built for {machine(data)}")
            if names != expected:
                problems.append(f"{path.name}: files {sorted(names ^ expected)} differ from "
                                "the pure wheel's plus the library")
            purelib = "true" if library is None else "false"
            for line in (f"Root-Is-Purelib: {purelib}", f"Tag: py3-none-{tag}"):
                if line not in wheel:
                    problems.append(f"{path.name}: WHEEL lacks '{line}'")
        print(f"{path.name}: {len(names)} files")
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
