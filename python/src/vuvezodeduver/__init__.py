"""The VuVezodEduVer shared segment from Python.

A handful of values shared by the processes of one machine through one named
segment guarded by one named mutex::

    import vuvezodeduver

    with vuvezodeduver.Segment() as s:
        s.set_version("2.4.1")
        code, answer = s.query("GetVer")   # (1, "2.4.1")

Texts given as ``str`` are encoded to GB18030, the segment's code page;
``bytes`` are stored as they are. A setter that the library refuses (a text
over its limit, a lock busy for 500 ms) returns ``False``, as the C call
returns 0; a failed initialisation raises :class:`InitError` carrying the
library's reason.
"""

from __future__ import annotations

import ctypes
import threading
from typing import NamedTuple, Optional, Union

from ._library import ANSWER_MAX, ANSWER_TOO_SMALL, LIBRARY_VARIABLE, LibraryNotFound, load

__all__ = [
    "ANSWER_MAX",
    "ANSWER_TOO_SMALL",
    "LIBRARY_VARIABLE",
    "Answer",
    "InitError",
    "LibraryNotFound",
    "ENCODING",
    "Segment",
    "last_failure",
    "library",
]

#: The encoding of the segment's texts.
ENCODING = "gb18030"

Text = Union[str, bytes]

_library: Optional[ctypes.CDLL] = None
_library_lock = threading.Lock()


def library() -> ctypes.CDLL:
    """The loaded library (loaded on first use; see the package's README)."""
    global _library
    with _library_lock:
        if _library is None:
            _library = load()
        return _library


class InitError(RuntimeError):
    """Initialisation failed; the message is the library's reason."""


class Answer(NamedTuple):
    """The result of a command: its code (1 answered; 2 or 4 recognised
    without an answer; 3 not answered) and the answer's text."""

    code: int
    text: str


def _bytes(text: Text) -> bytes:
    return text if isinstance(text, bytes) else text.encode(ENCODING)


class Segment:
    """The process's hold on the shared segment, as a context manager.

    Entering initialises the library (``vve_init_share_mem``) and leaving
    gives everything back (``vve_exit_share_mem``). The library keeps one hold
    per process, so one Segment is entered at a time in a process; its
    methods may be called from any thread while it is entered.
    """

    def __init__(self) -> None:
        self._lib = library()
        self._open = False

    def __enter__(self) -> "Segment":
        self.open()
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()

    def open(self) -> None:
        """Initialises; raises InitError with the library's reason on failure."""
        if self._lib.vve_init_share_mem() != 1:
            reason = last_failure() or (
                "already initialised in this process (or a failed attempt is "
                "held until it is closed)"
            )
            raise InitError(reason)
        self._open = True

    def close(self) -> None:
        """Gives back the mutex, the view and the mapping; the values live on
        while another process holds the segment."""
        self._lib.vve_exit_share_mem()
        self._open = False

    @property
    def is_open(self) -> bool:
        return self._open

    def set_version(self, text: Text) -> bool:
        """Stores the version (its first 127 bytes)."""
        data = _bytes(text)
        return self._lib.vve_set_ver(data, len(data)) == 1

    def set_user_state(self, text: Text) -> bool:
        """Stores the user state; False for 1024 bytes or more."""
        data = _bytes(text)
        return self._lib.vve_set_user_state(data, len(data)) == 1

    def set_charge_song(self, on: bool) -> bool:
        """Stores the charge-song switch, "1" or "0"."""
        return self._lib.vve_set_open_charge_song(1 if on else 0) == 1

    def set_config(self, section: Text, key: Text, value: Text) -> bool:
        """Stores a configuration value by section and key (A-Z in any
        case); False for a value of 128 bytes or more. A pair that addresses
        nothing is accepted (True) and ignored."""
        s, k, v = _bytes(section), _bytes(key), _bytes(value)
        return self._lib.vve_set_config(s, len(s), k, len(k), v, len(v)) == 1

    def query(self, command: str) -> Answer:
        """Runs a command ("GetVer", "GetConfig?section=…&key=…") and returns
        its code and answer."""
        units = command.encode("utf-16-le", "surrogatepass")
        count = len(units) // 2
        command_buffer = (ctypes.c_uint16 * max(count, 1)).from_buffer_copy(
            units or b"\0\0"
        )
        answer = (ctypes.c_uint16 * ANSWER_MAX)()
        length = ctypes.c_size_t(0)
        code = self._lib.vve_get_data_by_cmd(
            command_buffer, count, answer, ANSWER_MAX, ctypes.byref(length)
        )
        if code == ANSWER_TOO_SMALL:  # never for a buffer of ANSWER_MAX
            raise RuntimeError(f"an answer of {length.value} code units does not fit")
        text = bytes(answer)[: 2 * length.value].decode("utf-16-le", "surrogatepass")
        return Answer(int(code), text)


def last_failure() -> str:
    """Why the last failed initialisation of this process failed ("" when
    the last one succeeded)."""
    lib = library()
    size = lib.vve_last_failure(None, 0)
    if size == 0:
        return ""
    text = ctypes.create_string_buffer(size + 1)
    lib.vve_last_failure(text, size + 1)
    return text.value.decode("utf-8", "replace")
