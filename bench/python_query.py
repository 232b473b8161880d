"""Python's calls beside bare ctypes calls of the same C functions.

What a Python caller pays above the library: each bare call passes prebuilt
arguments to the C function (the query's answer decoded, as any caller
must), so the difference is the package's own work (encoding, the checks,
the Answer tuple). The bare calls are the cheapest sound ones: function
objects of a library handle of their own without argtypes (a declared
argument costs a from_param call that makes an object), every length a
prebuilt c_size_t. Each figure is the median of interleaved rounds; the
goals are printed with met or NOT MET, and a bare call that comes out
slower than the package's with DEFECT (the exit status is then 1).

    python3 bench/python_query.py [--short]

It needs the package on the path (python/src) and the library named by
VUVEZODEDUVER_LIBRARY; scripts/bench.sh runs it so, in an object directory
of its own.
"""

import ctypes
import os
import statistics
import sys
import time

import vuvezodeduver

COMMAND = "GetConfig?section=netsong&key=searchserverdns1"
SECTION, KEY, VALUE = "netsong", "searchserverdns1", "dns1.example.cn"
VERSION = "8.2.0.1711"
USER_STATE = "logged-in:42"
GOAL = 1.3  # the package's call against the bare one
# A bare call slower than the package's by more than the spread of the
# medians is no floor: it flatters every ratio taken against it.
DEFECT_MARGIN = 0.97


def per_call_ns(call, calls):
    start = time.perf_counter_ns()
    for _ in range(calls):
        call()
    return (time.perf_counter_ns() - start) / calls


def main() -> int:
    short = "--short" in sys.argv[1:]
    rounds, calls = (3, 20_000) if short else (15, 100_000)
    with vuvezodeduver.Segment() as segment:
        if not segment.set_config(SECTION, KEY, VALUE):
            print("python: publishing the value failed")
            return 1
        # The same loaded library (dlopen gives the package's handle back),
        # through function objects of its own.
        lib = ctypes.CDLL(os.environ["VUVEZODEDUVER_LIBRARY"])
        query = lib.vve_query_utf8
        query.restype = ctypes.c_uint32
        set_config_utf8 = lib.vve_set_config_utf8
        set_ver_utf8 = lib.vve_set_ver_utf8
        set_user_state_utf8 = lib.vve_set_user_state_utf8
        set_open_charge_song = lib.vve_set_open_charge_song
        size = ctypes.c_size_t
        command = COMMAND.encode()
        command_length = size(len(command))
        answer = ctypes.create_string_buffer(vuvezodeduver.ANSWER_UTF8_MAX)
        capacity = size(vuvezodeduver.ANSWER_UTF8_MAX)
        length = size(0)
        length_pointer = ctypes.byref(length)
        s, k, v = SECTION.encode(), KEY.encode(), VALUE.encode()
        ns, nk, nv = size(len(s)), size(len(k)), size(len(v))
        version = VERSION.encode()
        version_length = size(len(version))
        user_state = USER_STATE.encode()
        user_state_length = size(len(user_state))

        # (label, bare call, the package's call, what both must give)
        pairs = [
            (
                "query(GetConfig)",
                lambda: (query(command, command_length, answer, capacity, length_pointer),
                         answer[: length.value].decode()),
                lambda: segment.query(COMMAND),
                (1, VALUE),
            ),
            (
                "set_config(str x 3)",
                lambda: set_config_utf8(s, ns, k, nk, v, nv) == 1,
                lambda: segment.set_config(SECTION, KEY, VALUE),
                True,
            ),
            (
                "set_version(str)",
                lambda: set_ver_utf8(version, version_length) == 1,
                lambda: segment.set_version(VERSION),
                True,
            ),
            (
                "set_user_state(str)",
                lambda: set_user_state_utf8(user_state, user_state_length) == 1,
                lambda: segment.set_user_state(USER_STATE),
                True,
            ),
            (
                "set_charge_song(True)",
                lambda: set_open_charge_song(1) == 1,
                lambda: segment.set_charge_song(True),
                True,
            ),
        ]
        for label, bare, package, expected in pairs:
            if bare() != expected or package() != expected:
                print(f"python: {label} gives a wrong answer")
                return 1
        figures = {label: ([], []) for label, *_ in pairs}
        for _ in range(rounds):
            for label, bare, package, _expected in pairs:
                figures[label][0].append(per_call_ns(bare, calls))
                figures[label][1].append(per_call_ns(package, calls))
    print(f"\nPython (median of {rounds} interleaved rounds of {calls} calls)")
    print(f"  {'call':<26} {'bare ns':>9} {'package ns':>11} {'ratio':>7}  goal")
    defects = 0
    for label, (bare_ns, package_ns) in figures.items():
        b, p = statistics.median(bare_ns), statistics.median(package_ns)
        verdict = "met" if p / b <= GOAL else "NOT MET"
        print(f"  {label:<26} {b:>9.0f} {p:>11.0f} {p / b:>6.2f}x  (<= {GOAL:.2f}x)  {verdict}")
        if p < b * DEFECT_MARGIN:
            print(f"  DEFECT: the bare {label} is slower than the package's: not the least call")
            defects += 1
    return 1 if defects else 0


if __name__ == "__main__":
    sys.exit(main())
