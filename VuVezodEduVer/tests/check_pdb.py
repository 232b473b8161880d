#!/usr/bin/env python3
"""Checks that a DLL's CodeView record names its PDB and that the PDB is
the one a debugger takes for it: the record (RSDS) gives the PDB by file
name alone and the GUID and age that the PDB carries (llvm-pdbutil); the
PDB's public symbols hold the C functions, its sources are named under
/usr/src/, and neither file names the checkout it was built from.

    check_pdb.py DLL PDB SOURCE_DIR
"""
import re
import struct
import subprocess
import sys
import uuid
from pathlib import Path


def codeview_record(data: bytes) -> tuple:
    """(GUID, age, PDB name) of the DLL's RSDS debug record."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    magic = struct.unpack_from("<H", data, pe + 24)[0]
    directories = pe + 24 + (96 if magic == 0x10B else 112)
    debug_rva, debug_size = struct.unpack_from("<II", data, directories + 6 * 8)
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    table = pe + 24 + optional_size

    def offset(rva: int) -> int:
        for i in range(sections):
            size, address, _, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if address <= rva < address + size:
                return rva - address + raw
        raise SystemExit(f"RVA {rva:#x} is in no section")

    for entry in range(debug_size // 28):
        kind, size, _rva, pointer = struct.unpack_from("<12xIIII", data,
                                                         offset(debug_rva) + 28 * entry)
        if kind == 2 and data[pointer:pointer + 4] == b"RSDS":
            guid = uuid.UUID(bytes_le=data[pointer + 4:pointer + 20])
            age = struct.unpack_from("<I", data, pointer + 20)[0]
            name = data[pointer + 24:pointer + size].split(b"\0")[0].decode()
            return guid, age, name
    raise SystemExit("the DLL has no CodeView record")


def pdbutil(*arguments: str) -> str:
    return subprocess.run(["llvm-pdbutil", "dump", *arguments], check=True,
                          capture_output=True, text=True).stdout


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    dll, pdb, source = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    problems = []
    guid, age, name = codeview_record(dll.read_bytes())
    print(f"{dll.name}: CodeView {guid} age {age} names {name}")
    if name != pdb.name:
        problems.append(f"the record names {name}, not {pdb.name}")
    summary = pdbutil("-summary", str(pdb))
    found_guid = re.search(r"GUID: \{([0-9A-F-]+)\}", summary).group(1)
    found_age = int(re.search(r"Age: (\d+)", summary).group(1))
    if uuid.UUID(found_guid) != guid or found_age != age:
        problems.append(f"the PDB is {found_guid} age {found_age}")
    publics = pdbutil("-publics", str(pdb))
    for function in ("vve_init_share_mem", "vve_get_data_by_cmd", "vve_last_failure"):
        if function not in publics:
            problems.append(f"no public symbol {function}")
    files = pdbutil("-files", str(pdb))
    if "/usr/src/VuVezodEduVer-" not in files or "c_interface.cc" not in files:
        problems.append("the sources are not named under /usr/src/VuVezodEduVer-V")
    for path in (dll, pdb):
        if source.encode() in path.read_bytes():
            problems.append(f"{path.name} names the checkout {source}")
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
