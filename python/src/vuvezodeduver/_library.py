"""Finding and loading the library, and the prototypes of its C interface."""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
from pathlib import Path
from typing import List, Optional

#: The environment variable that names the library file to load.
LIBRARY_VARIABLE = "VUVEZODEDUVER_LIBRARY"

#: UTF-16 code units that any answer needs, its terminator included.
ANSWER_MAX = 1024
#: UTF-8 bytes that any answer of vve_query_utf8 needs, its terminator included.
ANSWER_UTF8_MAX = 3070

#: The command call's results.
ANSWERED = 1
CACHE_OR_FILE_COMMAND = 2
NOT_ANSWERED = 3
PAGE_EVENT_COMMAND = 4
ANSWER_TOO_SMALL = 5

if sys.platform == "win32":
    # 32-bit Windows: __stdcall; on 64-bit there is one convention and
    # WinDLL is the same as CDLL.
    _Loader = ctypes.WinDLL  # type: ignore[attr-defined]
else:
    _Loader = ctypes.CDLL


class LibraryNotFound(OSError):
    """The library could not be found or loaded; the message lists where it looked."""


def _file_names(platform: str) -> List[str]:
    """The library's file names on `platform` (a sys.platform value)."""
    if platform == "win32":
        return ["VuVezodEduVer.dll"]
    return ["libVuVezodEduVer.so.1", "libVuVezodEduVer.so"]


def _candidates(platform: str = sys.platform, package_dir: Optional[Path] = None) -> List[str]:
    """Where to load the library from, in order: the file that the variable
    names (and nothing else); a copy beside this package (a wheel that
    carries the library); the bare names, for the system's loader; what
    ctypes.util finds."""
    named = os.environ.get(LIBRARY_VARIABLE)
    if named:
        return [named]
    here = package_dir if package_dir is not None else Path(__file__).resolve().parent
    names = _file_names(platform)
    found = [str(here / name) for name in names if (here / name).is_file()]
    found += names
    system = ctypes.util.find_library("VuVezodEduVer")
    if system:
        found.append(system)
    return found


def load(path: Optional[str] = None) -> ctypes.CDLL:
    """Loads the library from `path`, or from the first place that has it.

    Raises LibraryNotFound naming every place tried.
    """
    tried = []
    for candidate in [path] if path else _candidates():
        try:
            library = _Loader(candidate)
        except OSError as error:
            tried.append(f"{candidate}: {error}")
            continue
        _declare(library)
        return library
    raise LibraryNotFound(
        "the VuVezodEduVer library was not found (set "
        f"{LIBRARY_VARIABLE} to its file); tried:\n  " + "\n  ".join(tried)
    )


def _declare(library: ctypes.CDLL) -> None:
    c_char_p, c_size_t, c_int = ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int
    u16_p = ctypes.POINTER(ctypes.c_uint16)
    prototypes = {
        "vve_init_share_mem": (c_int, []),
        "vve_exit_share_mem": (None, []),
        "vve_set_ver": (c_int, [c_char_p, c_size_t]),
        "vve_set_user_state": (c_int, [c_char_p, c_size_t]),
        "vve_set_open_charge_song": (c_int, [c_int]),
        "vve_set_config": (c_int, [c_char_p, c_size_t, c_char_p, c_size_t, c_char_p, c_size_t]),
        "vve_get_data_by_cmd": (
            ctypes.c_uint32,
            [u16_p, c_size_t, u16_p, c_size_t, ctypes.POINTER(c_size_t)],
        ),
        "vve_last_failure": (c_size_t, [ctypes.c_char_p, c_size_t]),
        "vve_version": (ctypes.c_uint32, []),
        "vve_set_ver_utf8": (c_int, [c_char_p, c_size_t]),
        "vve_set_user_state_utf8": (c_int, [c_char_p, c_size_t]),
        "vve_set_config_utf8": (
            c_int, [c_char_p, c_size_t, c_char_p, c_size_t, c_char_p, c_size_t],
        ),
        "vve_query_utf8": (
            ctypes.c_uint32,
            [c_char_p, c_size_t, ctypes.c_void_p, c_size_t, ctypes.POINTER(c_size_t)],
        ),
        "vve_acquire": (c_int, []),
        "vve_release": (None, []),
        "vve_segment_was_new": (c_int, []),
    }
    for name, (result, arguments) in prototypes.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    # Calls of later releases: declared where the library has them, so that
    # the package still loads a library of 1.0.0 (missing_calls names what
    # it lacks).
    for name, (result, arguments) in OPTIONAL_PROTOTYPES.items():
        function = getattr(library, name, None)
        if function is not None:
            function.restype = result
            function.argtypes = arguments


#: The calls that a library of 1.0.0 does not have, with their prototypes.
OPTIONAL_PROTOTYPES = {
    "vve_generation": (ctypes.c_uint64, []),
    "vve_wait_for_change": (ctypes.c_int, [ctypes.POINTER(ctypes.c_uint64), ctypes.c_uint32]),
    "vve_segment_status": (ctypes.c_int, []),
}


#: The calls of Segment's setters and query, with their result types. ctypes
#: converts each argument of a call whose argtypes are declared through the
#: type's from_param, which makes an object (about 60 ns an argument, more
#: than the C function takes); undeclared, it passes bytes, arrays, byref()
#: pointers and ctypes numbers as they are, and a Python int as a C int. The
#: callers pass exactly the C prototype's types, every length as a c_size_t
#: (never a Python int).
UNDECLARED_CALLS = {
    "vve_query_utf8": ctypes.c_uint32,
    "vve_set_ver_utf8": ctypes.c_int,
    "vve_set_user_state_utf8": ctypes.c_int,
    "vve_set_config_utf8": ctypes.c_int,
    "vve_set_ver": ctypes.c_int,
    "vve_set_user_state": ctypes.c_int,
    "vve_set_config": ctypes.c_int,
    "vve_set_open_charge_song": ctypes.c_int,  # its int goes as a C int
}


def undeclared(library: ctypes.CDLL, name: str):
    """A function object of its own for `name` of UNDECLARED_CALLS: its
    result type set, its argtypes left out (the library's attribute keeps
    its declared prototype)."""
    function = library[name]
    function.restype = UNDECLARED_CALLS[name]
    return function


def missing_calls(library: ctypes.CDLL) -> List[str]:
    """The calls of OPTIONAL_PROTOTYPES that `library` lacks."""
    return [name for name in OPTIONAL_PROTOTYPES if getattr(library, name, None) is None]
