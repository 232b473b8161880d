#!/usr/bin/env python3
"""Gives a .NET assembly an MVID made from its own bytes.

Mono's mcs writes a random module version id (the first GUID of the #GUID
metadata heap, which the Module table names), so two builds of one source
differ in those 16 bytes alone. This writes in their place the first 16
bytes of the SHA-256 of the file with them zeroed, as compilers that build
deterministically do:

    assembly_mvid.py ASSEMBLY
"""
import hashlib
import struct
import sys


def rva_to_offset(data: bytes, rva: int) -> int:
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    table = pe + 24 + optional_size
    for i in range(sections):
        size, address, _, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        if address <= rva < address + size:
            return rva - address + raw
    raise SystemExit(f"RVA {rva:#x} is in no section")


def mvid_offset(data: bytes) -> int:
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    magic = struct.unpack_from("<H", data, pe + 24)[0]
    directories = pe + 24 + (96 if magic == 0x10B else 112)
    cli_rva = struct.unpack_from("<I", data, directories + 14 * 8)[0]
    cli = rva_to_offset(data, cli_rva)
    metadata = rva_to_offset(data, struct.unpack_from("<I", data, cli + 8)[0])
    if data[metadata:metadata + 4] != b"BSJB":
        raise SystemExit("no metadata root")
    version_length = struct.unpack_from("<I", data, metadata + 12)[0]
    at = metadata + 16 + version_length
    streams = struct.unpack_from("<H", data, at + 2)[0]
    at += 4
    for _ in range(streams):
        offset, _size = struct.unpack_from("<II", data, at)
        end = data.index(b"\0", at + 8)
        name = data[at + 8:end].decode()
        at = (end + 4) & ~3
        if name == "#GUID":
            # The Module table's one row names GUID 1, the first of the heap.
            return metadata + offset
    raise SystemExit("no #GUID heap")


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    path = sys.argv[1]
    data = bytearray(open(path, "rb").read())
    at = mvid_offset(bytes(data))
    data[at:at + 16] = bytes(16)
    data[at:at + 16] = hashlib.sha256(bytes(data)).digest()[:16]
    open(path, "wb").write(bytes(data))
    return 0


if __name__ == "__main__":
    sys.exit(main())
