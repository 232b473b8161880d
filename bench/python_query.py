"""Python's query() beside a bare ctypes call of the same C function.

What a Python caller pays above the library: the bare call passes prebuilt
arguments to vve_query_utf8 and nothing else, so the difference is the
package's own work (encoding the command, the checks, decoding the answer,
the Answer tuple). Each figure is the median of interleaved rounds.

    python3 bench/python_query.py [--short]

It needs the package on the path (python/src) and the library named by
VUVEZODEDUVER_LIBRARY; scripts/bench.sh runs it so, in an object directory
of its own.
"""

import ctypes
import statistics
import sys
import time

import vuvezodeduver

COMMAND = "GetConfig?section=netsong&key=searchserverdns1"
VALUE = "dns1.example.cn"


def per_call_ns(call, calls):
    start = time.perf_counter_ns()
    for _ in range(calls):
        call()
    return (time.perf_counter_ns() - start) / calls


def main() -> int:
    short = "--short" in sys.argv[1:]
    rounds, calls = (3, 20_000) if short else (15, 200_000)
    with vuvezodeduver.Segment() as segment:
        if not segment.set_config("netsong", "searchserverdns1", VALUE):
            print("python query: publishing the value failed")
            return 1
        lib = vuvezodeduver.library()
        command = COMMAND.encode()
        answer = ctypes.create_string_buffer(vuvezodeduver.ANSWER_UTF8_MAX)
        length = ctypes.c_size_t(0)
        length_pointer = ctypes.byref(length)
        capacity = vuvezodeduver.ANSWER_UTF8_MAX
        query = lib.vve_query_utf8

        def bare():
            return query(command, len(command), answer, capacity, length_pointer)

        def package():
            return segment.query(COMMAND)

        if bare() != 1 or answer.value.decode() != VALUE or package() != (1, VALUE):
            print("python query: a wrong answer")
            return 1
        figures = {"bare": [], "package": []}
        for _ in range(rounds):
            figures["bare"].append(per_call_ns(bare, calls))
            figures["package"].append(per_call_ns(package, calls))
    bare_ns = statistics.median(figures["bare"])
    package_ns = statistics.median(figures["package"])
    print(f"\nPython: GetConfig ascii (median of {rounds} interleaved rounds of {calls} calls)")
    print(f"  {'call':<44} {'ns/call':>10}")
    print(f"  {'bare ctypes call of vve_query_utf8':<44} {bare_ns:>10.0f}")
    print(f"  {'Segment.query()':<44} {package_ns:>10.0f}")
    print(f"  {'the package own work (query - bare)':<44} {package_ns - bare_ns:>10.0f}")
    print(f"  {'Segment.query() / bare ctypes call':<44} {package_ns / bare_ns:>9.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
