#!/usr/bin/env python3
"""Checks that a DLL's version resource states one version everywhere: the
fixed FILEVERSION and PRODUCTVERSION, and the FileVersion and ProductVersion
strings, all x.y.z.N with x.y.z the given version.

    check_version_resource.py DLL X.Y.Z
"""
import re
import struct
import sys

FIXED_SIGNATURE = struct.pack("<I", 0xFEEF04BD)


def fixed_versions(data: bytes) -> tuple:
    """FILEVERSION and PRODUCTVERSION of VS_FIXEDFILEINFO, as dotted texts."""
    at = data.find(FIXED_SIGNATURE)
    if at < 0:
        raise SystemExit("no VS_FIXEDFILEINFO in the file")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, at + 8)

    def dotted(ms: int, ls: int) -> str:
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    return dotted(file_ms, file_ls), dotted(product_ms, product_ls)


def string_value(data: bytes, key: str) -> str:
    """The value of a String of the StringFileInfo: the key in UTF-16, its
    terminator and padding (zero code units), then the value up to its
    terminator."""
    at = data.find((key + "\0").encode("utf-16-le"))
    if at < 0:
        raise SystemExit(f"no {key} string in the file")
    at += 2 * (len(key) + 1)
    while data[at:at + 2] == b"\0\0":
        at += 2
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le")


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    path, version = sys.argv[1:]
    data = open(path, "rb").read()
    file_fixed, product_fixed = fixed_versions(data)
    found = {
        "FILEVERSION": file_fixed,
        "PRODUCTVERSION": product_fixed,
        "FileVersion": string_value(data, "FileVersion"),
        "ProductVersion": string_value(data, "ProductVersion"),
    }
    for name, value in found.items():
        print(f"{name} {value}")
    good = re.fullmatch(re.escape(version) + r"\.[0-9]+", file_fixed) is not None
    if not good or len(set(found.values())) != 1:
        print(f"{path}: the versions differ, or are not {version}.N", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
