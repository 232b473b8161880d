"""The VuVezodEduVer shared segment from Python.

A handful of values shared by the processes of one machine through one named
segment guarded by one named mutex::

    import vuvezodeduver

    with vuvezodeduver.Segment() as s:
        s.set_version("2.4.1")
        code, answer = s.query("GetVer")   # (1, "2.4.1")

Texts given as ``str`` go through the library's UTF-8 calls, which store them
in the segment's code page (GB18030, or GBK where the system lacks it);
``bytes`` are stored as they are. A setter that the library refuses (a text
over its limit, a character the code page cannot hold, a lock busy for
500 ms) returns ``False``, as the C call returns 0; a failed initialisation
raises :class:`InitError` carrying the library's reason; a call on a Segment
that is not open raises :class:`NotOpen`.
"""

from __future__ import annotations

import ctypes
import enum
import os
import threading
import time
from typing import Dict, Iterator, List, NamedTuple, Optional, Union

from ._version import __version__
from ._library import (
    ANSWER_MAX,
    ANSWER_TOO_SMALL,
    ANSWER_UTF8_MAX,
    ANSWERED,
    CACHE_OR_FILE_COMMAND,
    LIBRARY_VARIABLE,
    NOT_ANSWERED,
    PAGE_EVENT_COMMAND,
    LibraryNotFound,
    load,
    missing_calls as _missing_calls,
    undeclared as _undeclared,
)

__all__ = [
    "ANSWERED",
    "ANSWER_MAX",
    "ANSWER_TOO_SMALL",
    "ANSWER_UTF8_MAX",
    "CACHE_OR_FILE_COMMAND",
    "LIBRARY_VARIABLE",
    "NOT_ANSWERED",
    "PAGE_EVENT_COMMAND",
    "__version__",
    "Answer",
    "InitError",
    "LibraryNotFound",
    "NotOpen",
    "Segment",
    "SegmentStatus",
    "Unsupported",
    "VALUE_FIELDS",
    "last_failure",
    "library",
    "library_version",
    "missing_calls",
    "segment_status",
]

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


def library_version() -> tuple:
    """The loaded library's version as (major, minor, patch)."""
    version = library().vve_version()
    return (version >> 16, (version >> 8) & 0xFF, version & 0xFF)


class InitError(RuntimeError):
    """Initialisation failed; the message is the library's reason."""


class NotOpen(RuntimeError):
    """A call on a Segment that is not open: never opened, closed, or
    inherited from the parent across fork (the child holds nothing)."""


class Unsupported(NotImplementedError):
    """The loaded library lacks the call (an older release); the message
    names it."""


class SegmentStatus(enum.IntEnum):
    """What segment_status() tells (the C header's VVE_SEGMENT_*)."""

    #: Initialised, and the names of both objects still lead to the ones
    #: this process holds.
    LINKED = 1
    #: Initialised, but an object or the object directory was removed (or
    #: renamed) from under this process: processes that start now do not
    #: find its values. Close every Segment and open again to rejoin them.
    REMOVED = 0
    #: Not initialised: no Segment of this process is open (or its
    #: initialisation failed).
    NOT_INITIALISED = -1


def missing_calls() -> List[str]:
    """The calls of this package that the loaded library lacks (an older
    release): [] for a library of this release."""
    return _missing_calls(library())


#: The values that changes() yields, by the names of ``vvctl dump``, with
#: the command that reads each.
VALUE_FIELDS = {
    "version": "GetVer",
    "userState": "UserState",
    "chargeSong": "OpenChargeSong",
    "webProxyIp": "GetConfig?section=dns2conf&key=webproxyip",
    "searchServerDns1": "GetConfig?section=netsong&key=searchserverdns1",
    "searchServerDns2": "GetConfig?section=netsong&key=searchserverdns2",
    "searchServerDns3": "GetConfig?section=netsong&key=searchserverdns3",
    "openImage": "GetConfig?section=QUAX&key=IsOpenImage",
}

# The longest single wait of the C call when the caller set no time, so that
# Ctrl-C (which Python handles between calls) ends a wait promptly.
_WAIT_STEP_MS = 250
_WAIT_MOST_MS = 0xFFFFFFFF


class Answer(NamedTuple):
    """The result of a command: its code (ANSWERED; CACHE_OR_FILE_COMMAND or
    PAGE_EVENT_COMMAND, recognised without an answer; NOT_ANSWERED) and the
    answer's text."""

    code: int
    text: str


_new_answer = tuple.__new__

# UTF-8 of a str, strictly: TypeError for anything else (a str subclass's own
# encode is not called, so the result is always bytes), UnicodeEncodeError for
# a lone surrogate; the frequent paths leave both to the checked ones.
_encode = str.encode

# The lengths that the undeclared calls take, as c_size_t: those below
# _SIZED made once (making one costs about 80 ns), longer ones per call.
# The frequent paths spell _size out, saving the function call.
_SIZED = 256
_SIZES = tuple(ctypes.c_size_t(n) for n in range(_SIZED))
_c_size_t = ctypes.c_size_t
_ANSWER_CAPACITY = ctypes.c_size_t(ANSWER_UTF8_MAX)


def _size(n: int) -> ctypes.c_size_t:
    return _SIZES[n] if n < _SIZED else _c_size_t(n)


def _utf8(text: str) -> bytes:
    # A lone surrogate passes as the bytes it would be, which the library
    # refuses as not UTF-8.
    return text.encode("utf-8", "surrogatepass")


def _type_error(name: str, value: object, wanted: str) -> TypeError:
    return TypeError(f"{name} must be {wanted}, not {type(value).__name__}")


class _Buffers(threading.local):
    """Each thread's answer buffer and length, reused by every query, as one
    tuple (answer, length, pointer to length): one read of the thread's
    attributes per query."""

    def __init__(self) -> None:
        length = ctypes.c_size_t(0)
        self.all = (ctypes.create_string_buffer(ANSWER_UTF8_MAX), length, ctypes.byref(length))


_buffers = _Buffers()

# Counts the forks that made this process: a Segment opened under another
# count was inherited from a parent, and holds nothing here. A counter read
# per call instead of os.getpid(), which is a system call.
_fork_generation = 0


def _forked() -> None:
    global _fork_generation
    _fork_generation += 1


os.register_at_fork(after_in_child=_forked)


class Segment:
    """One hold on the shared segment, as a context manager.

    Opening takes a counted hold (``vve_acquire``): the first in a process
    initialises the library, and any number of Segments, in any module, may
    be open at once. Closing ends this Segment's hold; the last one gives
    the segment back. Methods may be called from any thread while it is open.
    """

    def __init__(self) -> None:
        self._lib = library()
        self._query = _undeclared(self._lib, "vve_query_utf8")
        self._set_config_utf8 = _undeclared(self._lib, "vve_set_config_utf8")
        self._set_ver_utf8 = _undeclared(self._lib, "vve_set_ver_utf8")
        self._set_user_state_utf8 = _undeclared(self._lib, "vve_set_user_state_utf8")
        self._set_config_bytes = _undeclared(self._lib, "vve_set_config")
        self._set_ver_bytes = _undeclared(self._lib, "vve_set_ver")
        self._set_user_state_bytes = _undeclared(self._lib, "vve_set_user_state")
        self._set_open_charge_song = _undeclared(self._lib, "vve_set_open_charge_song")
        self._generation: Optional[int] = None
        self._seen = ctypes.c_uint64(0)  # the generation the last wait ended on

    def __enter__(self) -> "Segment":
        self.open()
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()

    def open(self) -> None:
        """Takes a hold; raises InitError with the library's reason when the
        initialisation fails, which ends no other Segment's hold."""
        if self.is_open:
            raise RuntimeError("this Segment is open already")
        if self._lib.vve_acquire() != 1:
            raise InitError(
                last_failure()
                or "a failed initialisation of vve_init_share_mem is held until "
                "vve_exit_share_mem"
            )
        self._generation = _fork_generation
        if hasattr(self._lib, "vve_generation"):
            self._seen.value = self._lib.vve_generation()

    def close(self) -> None:
        """Ends this Segment's hold, if it has one; the values live on while
        another Segment or process holds the segment. A Segment inherited
        across fork holds nothing in the child and is only marked closed."""
        if self.is_open:
            self._lib.vve_release()
        self._generation = None

    @property
    def is_open(self) -> bool:
        return self._generation == _fork_generation

    @property
    def was_new(self) -> bool:
        """True when this process's initialisation created the segment: no
        process held it, so nobody has published yet."""
        self._check()
        return self._lib.vve_segment_was_new() == 1

    @property
    def generation(self) -> int:
        """A number that differs whenever the values may have changed
        (``vve_generation``; docs/changes.md)."""
        self._check()
        return self._optional("vve_generation")()

    def wait_for_change(self, timeout: Optional[float] = None) -> bool:
        """Waits until the values may have changed since this Segment's last
        wait (or its opening): True on a change, False when `timeout`
        seconds passed without one. ``None`` waits until a change, in steps
        of 250 ms, so that Ctrl-C ends it. The thread gives up the GIL while
        it waits. Raises NotOpen when the Segment is closed, or the last
        hold of the process ends, meanwhile."""
        self._check()
        wait = self._optional("vve_wait_for_change")
        if timeout is not None and timeout < 0:
            raise ValueError("timeout must be None or at least 0")
        deadline = None if timeout is None else time.monotonic() + timeout
        seen = self._seen
        pointer = ctypes.byref(seen)
        while True:
            if deadline is None:
                step = _WAIT_STEP_MS
            else:
                left = deadline - time.monotonic()
                step = min(_WAIT_MOST_MS, max(0, int(left * 1000 + 0.999)))
            result = wait(pointer, step)
            if result == 1:
                return True
            if result != 0:
                self._check()
                raise NotOpen("the process's last hold ended during the wait")
            if deadline is not None and time.monotonic() >= deadline:
                return False

    def changes(self, timeout: Optional[float] = None) -> Iterator[Dict[str, str]]:
        """Yields the values (VALUE_FIELDS' names to texts) now, and again
        each time they change; each is a consistent snapshot, read again
        until no change came in between. Ends when `timeout` seconds pass
        without a change (``None``: never). Values that change faster than
        they are read are skipped, never the last."""
        while True:
            yield self.snapshot()
            if not self.wait_for_change(timeout):
                return

    def snapshot(self) -> Dict[str, str]:
        """The values (VALUE_FIELDS' names to texts) as one consistent whole:
        read until the generation is the same before and after."""
        generation = self._optional("vve_generation")
        while True:
            before = generation()
            values = {name: self.query(command).text for name, command in VALUE_FIELDS.items()}
            after = generation()
            self._seen.value = after
            if before == after:
                return values

    def _optional(self, name: str):
        function = getattr(self._lib, name, None)
        if function is None:
            raise Unsupported(_lacks(name))
        return function

    def set_version(self, text: Text) -> bool:
        """Stores the version (cut to its first 127 stored bytes)."""
        try:
            data = _encode(text)
        except (TypeError, UnicodeEncodeError):
            return self._set(text, self._set_ver_utf8, self._set_ver_bytes)
        if self._generation != _fork_generation:
            self._check()
        n = len(data)
        return self._set_ver_utf8(data, _SIZES[n] if n < _SIZED else _c_size_t(n)) == 1

    def set_user_state(self, text: Text) -> bool:
        """Stores the user state; False for 1024 stored bytes or more."""
        try:
            data = _encode(text)
        except (TypeError, UnicodeEncodeError):
            return self._set(text, self._set_user_state_utf8, self._set_user_state_bytes)
        if self._generation != _fork_generation:
            self._check()
        n = len(data)
        return self._set_user_state_utf8(data, _SIZES[n] if n < _SIZED else _c_size_t(n)) == 1

    def set_charge_song(self, on: Union[bool, int]) -> bool:
        """Stores the charge-song switch: "1" for True or a nonzero int, "0"
        for False or 0. Anything else (a text such as "false") raises
        TypeError rather than counting as true."""
        # True and False, the usual arguments, pass on their identity alone.
        if on is not True and on is not False and not isinstance(on, int):
            raise _type_error("on", on, "bool or int")
        if self._generation != _fork_generation:
            self._check()
        return self._set_open_charge_song(1 if on else 0) == 1

    def set_config(self, section: Text, key: Text, value: Text) -> bool:
        """Stores a configuration value by section and key (A-Z in any
        case); False for a value of 128 stored bytes or more. A pair that
        addresses nothing is accepted (True) and ignored. All three are str
        (UTF-8 calls) or all bytes."""
        # The usual call, three str, without the checks' generators.
        try:
            s, k, v = _encode(section), _encode(key), _encode(value)
        except (TypeError, UnicodeEncodeError):
            return self._set_config_checked(section, key, value)
        if self._generation != _fork_generation:
            self._check()
        ns, nk, nv = len(s), len(k), len(v)
        return self._set_config_utf8(
            s, _SIZES[ns] if ns < _SIZED else _c_size_t(ns),
            k, _SIZES[nk] if nk < _SIZED else _c_size_t(nk),
            v, _SIZES[nv] if nv < _SIZED else _c_size_t(nv),
        ) == 1

    def _set_config_checked(self, section: Text, key: Text, value: Text) -> bool:
        self._check()
        texts = (section, key, value)
        if all(isinstance(t, bytes) for t in texts):
            s, k, v = texts
            call = self._set_config_bytes
        elif all(isinstance(t, str) for t in texts):
            s, k, v = (_utf8(t) for t in texts)  # type: ignore[arg-type]
            call = self._set_config_utf8
        else:
            raise TypeError(
                "section, key and value must be all str or all bytes, not "
                + ", ".join(type(t).__name__ for t in texts)
            )
        return call(s, _size(len(s)), k, _size(len(k)), v, _size(len(v))) == 1

    def query(self, command: str) -> Answer:
        """Runs a command ("GetVer", "GetConfig?section=…&key=…") and returns
        its code and answer."""
        if self._generation != _fork_generation:
            self._check()
        try:
            data = _encode(command)
        except TypeError:
            raise _type_error("command", command, "str") from None
        except UnicodeEncodeError:
            # A lone surrogate, which UTF-8 cannot carry: the UTF-16 call
            # takes it as the other interfaces' wide commands do.
            return self._query_utf16(command)
        n = len(data)
        answer, length, length_pointer = _buffers.all
        code = self._query(
            data, _SIZES[n] if n < _SIZED else _c_size_t(n),
            answer, _ANSWER_CAPACITY, length_pointer,
        )
        if code == ANSWER_TOO_SMALL:  # never for a buffer of ANSWER_UTF8_MAX
            raise RuntimeError(f"an answer of {length.value} bytes does not fit")
        # Slicing copies only the answer's bytes; the tuple is made without
        # the NamedTuple's own __new__, a Python function.
        return _new_answer(Answer, (code, answer[: length.value].decode()))

    def _query_utf16(self, command: str) -> Answer:
        data = command.encode("utf-16-le", "surrogatepass")
        units = len(data) // 2
        wide = (ctypes.c_uint16 * units).from_buffer_copy(data)
        answer = (ctypes.c_uint16 * ANSWER_MAX)()
        length = ctypes.c_size_t(0)
        code = self._lib.vve_get_data_by_cmd(wide, units, answer, ANSWER_MAX, ctypes.byref(length))
        text = bytes(answer)[: 2 * length.value].decode("utf-16-le", "surrogatepass")
        return Answer(code, text)

    def _check(self) -> None:
        if not self.is_open:
            raise NotOpen(
                "this Segment is not open in this process (never opened, closed, "
                "or inherited across fork)"
            )

    def _set(self, text: Text, utf8_call, bytes_call) -> bool:
        if isinstance(text, bytes):
            self._check()
            return bytes_call(text, _size(len(text))) == 1
        if not isinstance(text, str):
            raise _type_error("text", text, "str or bytes")
        self._check()
        data = _utf8(text)
        return utf8_call(data, _size(len(data))) == 1


def segment_status() -> SegmentStatus:
    """Whether this process's segment is still the one that other processes
    find (``vve_segment_status``). On Windows an open segment is always
    LINKED. Raises Unsupported with a library of 1.0.0."""
    function = getattr(library(), "vve_segment_status", None)
    if function is None:
        raise Unsupported(_lacks("vve_segment_status"))
    return SegmentStatus(function())


def _lacks(name: str) -> str:
    return (
        f"the loaded library (version {'.'.join(map(str, library_version()))}) "
        f"lacks {name}; it lacks: {', '.join(missing_calls())}"
    )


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
