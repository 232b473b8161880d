"""The package over the real library and the real named objects, with other
processes on the other side. Each test has an object directory of its own
(VUVEZODEDUVER_OBJECT_DIR), which the processes it starts inherit."""

import importlib
import importlib.metadata
import json
import os
import shutil
import signal
import subprocess
import sys
import threading
from pathlib import Path

import pytest

OBJECT_DIR_VARIABLE = "VUVEZODEDUVER_OBJECT_DIR"

import vuvezodeduver
from vuvezodeduver import Answer, InitError, Segment, SegmentStatus

PEER = Path(__file__).with_name("peer.py")

VALUES = {
    "version": "2.4.1-py",
    "user_state": "你好，世界",
    "charge_song": True,
    "config": [
        ["DNS2CONF", "webproxyip", "proxy.example.cn:8080"],
        ["netsong", "searchserverdns1", "dns1.example.cn"],
        ["Netsong", "SearchServerDNS2", "dns2.example.cn"],
        ["NETSONG", "SEARCHSERVERDNS3", "dns3.example.cn"],
        ["QUAX", "IsOpenImage", "1"],
    ],
}

READS = {
    "GetVer": [1, "2.4.1-py"],
    "GetVersion?x=y": [1, "2.4.1-py"],
    "UserState": [1, "你好，世界"],
    "OpenChargeSong": [1, "1"],
    "GetConfig?section=dns2conf&key=webproxyip": [1, "proxy.example.cn:8080"],
    "GetConfig?section=netsong&key=searchserverdns1": [1, "dns1.example.cn"],
    "GetConfig?key=searchserverdns2&section=netsong": [1, "dns2.example.cn"],
    "GetConfig?section=netsong&key=searchserverdns3": [1, "dns3.example.cn"],
    "GetConfig?section=QUAX&key=IsOpenImage": [1, "1"],
    "SetCache": [2, ""],
    "Resize?w=1": [4, ""],
    "NoSuchCommand": [3, ""],
}


@pytest.fixture(autouse=True)
def object_directory(tmp_path, monkeypatch):
    directory = tmp_path / "objects"
    directory.mkdir(mode=0o700)
    monkeypatch.setenv(OBJECT_DIR_VARIABLE, str(directory))
    return directory


def run_peer(*args, env=None):
    return subprocess.run(
        [sys.executable, str(PEER), *args],
        capture_output=True, text=True, timeout=60, env=env, check=True,
    ).stdout


def publish(segment):
    assert segment.set_version(VALUES["version"])
    assert segment.set_user_state(VALUES["user_state"])
    assert segment.set_charge_song(VALUES["charge_song"])
    for entry in VALUES["config"]:
        assert segment.set_config(*entry)


def test_published_here_read_in_another_process():
    with Segment() as segment:
        publish(segment)
        answers = json.loads(run_peer("read", *READS))
    assert dict(zip(READS, answers)) == READS


def test_published_in_another_process_read_here():
    publisher = subprocess.Popen(
        [sys.executable, str(PEER), "publish", json.dumps(VALUES)],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
    )
    try:
        assert publisher.stdout.readline().strip() == "published"
        with Segment() as segment:
            for command, expected in READS.items():
                assert segment.query(command) == Answer(*expected), command
    finally:
        publisher.stdin.close()
        assert publisher.wait(timeout=60) == 0
    # No holder is left: the next segment is new and empty.
    with Segment() as segment:
        assert segment.query("GetVer") == Answer(1, "")


def test_bytes_are_stored_unchanged_and_str_through_utf8():
    with Segment() as segment:
        assert segment.set_user_state("你好".encode("gb18030") + b" raw")
        assert segment.query("UserState") == Answer(1, "你好 raw")
        assert segment.set_version(b"ab\0cd")  # stored up to the zero byte
        assert segment.query("GetVer") == Answer(1, "ab")
        assert segment.query("GetVer\0tail") == Answer(1, "ab")
        # Beyond the BMP: GB18030's four bytes, read back as the character.
        assert segment.set_user_state("x\U0001F600")
        assert segment.query("UserState") == Answer(1, "x\U0001F600")
        assert segment.set_config(b"Netsong", b"SearchServerDNS1", "代理".encode("gb18030"))
        assert segment.query("GetConfig?section=netsong&key=searchserverdns1") == Answer(1, "代理")
        # A lone surrogate is not UTF-8: refused, nothing stored.
        assert not segment.set_user_state("bad \ud800")
        assert segment.query("UserState") == Answer(1, "x\U0001F600")
        with pytest.raises(TypeError):
            segment.set_config("Netsong", b"SearchServerDNS1", "v")


@pytest.mark.parametrize(
    "call, accepted",
    [
        (lambda s: s.set_user_state("u" * 1023), True),
        (lambda s: s.set_user_state("u" * 1024), False),
        (lambda s: s.set_user_state("你" * 511 + "u"), True),  # 1023 bytes in GB18030
        (lambda s: s.set_user_state("你" * 512), False),  # 1024 bytes in GB18030
        (lambda s: s.set_config("netsong", "searchserverdns1", "v" * 127), True),
        (lambda s: s.set_config("netsong", "searchserverdns1", "v" * 128), False),
        (lambda s: s.set_config("netsong", "nothing", "ignored"), True),
        (lambda s: s.set_version("v" * 300), True),  # cut at 127 bytes
    ],
)
def test_refusals_return_false(call, accepted):
    with Segment() as segment:
        assert call(segment) is accepted


@pytest.mark.parametrize("length", [255, 256, 300])
def test_texts_about_the_length_table_pass_whole(length):
    # The frequent calls pass lengths below 256 from a table, longer ones
    # made per call: both sides of the boundary reach the library whole.
    tail = "&section=netsong&key=searchserverdns1"
    command = "GetConfig?pad=" + "x" * (length - len("GetConfig?pad=") - len(tail)) + tail
    assert len(command.encode()) == length
    with Segment() as segment:
        assert segment.set_version("v" * length)
        assert segment.query("GetVer") == Answer(1, "v" * 127)
        assert segment.set_config("netsong", "searchserverdns1", "dns")
        assert segment.query(command) == Answer(1, "dns")
        assert segment.set_user_state("u" * length)
        assert segment.query("UserState") == Answer(1, "u" * length)
        assert segment.set_version(b"b" * length)
        assert segment.query("GetVer") == Answer(1, "b" * 127)
        assert segment.set_user_state(b"b" * length)
        assert segment.query("UserState") == Answer(1, "b" * length)


@pytest.mark.parametrize(
    "call",
    [
        lambda s: s.set_version(5),
        lambda s: s.set_user_state(None),
        lambda s: s.set_user_state(bytearray(b"x")),
        lambda s: s.set_config("netsong", 1, "v"),
        lambda s: s.set_charge_song("false"),
        lambda s: s.set_charge_song(None),
        lambda s: s.set_charge_song(1.0),
        lambda s: s.query(b"GetVer"),
        lambda s: s.query(None),
    ],
)
def test_wrong_argument_types_raise_type_error_and_store_nothing(call):
    with Segment() as segment:
        assert segment.set_version("kept") and segment.set_charge_song(False)
        with pytest.raises(TypeError):
            call(segment)
        assert segment.query("GetVer") == Answer(1, "kept")
        assert segment.query("OpenChargeSong") == Answer(1, "0")


def test_charge_song_takes_bool_or_int():
    with Segment() as segment:
        for on, stored in ((True, "1"), (0, "0"), (2, "1"), (-1, "1"), (False, "0")):
            assert segment.set_charge_song(on)
            assert segment.query("OpenChargeSong") == Answer(1, stored), on


def test_a_command_with_a_lone_surrogate_answers_as_the_wide_call():
    # UTF-8 cannot carry a lone surrogate; the UTF-16 call takes it, so the
    # code is the command's, as from the C and C++ wide calls.
    with Segment() as segment:
        assert segment.set_version("2.4.1")
        assert segment.query("GetVer?x=\ud800") == Answer(1, "2.4.1")
        assert segment.query("GetConfig?section=netsong&key=searchserverdns1&y=\udfff") == Answer(1, "")
        assert segment.query("SetCache?\udc00") == Answer(2, "")
        assert segment.query("GetVer\ud800") == Answer(3, "")


def test_a_short_answer_after_a_long_one_is_only_itself():
    with Segment() as segment:
        assert segment.set_user_state("長" * 500)
        assert segment.query("UserState") == Answer(1, "長" * 500)
        assert segment.set_version("v")
        assert segment.query("GetVer") == Answer(1, "v")
        assert segment.query("NoSuchCommand") == Answer(3, "")


def test_threads_querying_at_once_each_get_their_own_answer():
    # The call runs without the GIL: each thread's answer must land in a
    # buffer of its own, whatever the others read meanwhile.
    commands = {"UserState": "長" * 500, "GetVer": "v", "OpenChargeSong": "1"}
    wrong = []

    def read(command, expected):
        for _ in range(2000):
            answer = segment.query(command)
            if answer != (1, expected):
                wrong.append((command, answer))
                return

    with Segment() as segment:
        assert segment.set_user_state(commands["UserState"])
        assert segment.set_version(commands["GetVer"]) and segment.set_charge_song(True)
        threads = [
            threading.Thread(target=read, args=item) for item in list(commands.items()) * 2
        ]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    assert wrong == []


@pytest.mark.parametrize(
    "call",
    [
        lambda s: s.set_version("x"),
        lambda s: s.set_user_state(b"x"),
        lambda s: s.set_charge_song(True),
        lambda s: s.set_config("netsong", "searchserverdns1", "x"),
        lambda s: s.query("GetVer"),
        lambda s: s.was_new,
    ],
)
def test_calls_on_a_segment_not_open_raise(call):
    never_opened = Segment()
    with pytest.raises(vuvezodeduver.NotOpen):
        call(never_opened)
    with Segment() as closed:
        pass
    with pytest.raises(vuvezodeduver.NotOpen):
        call(closed)


def test_two_segments_in_one_process_hold_until_the_last_closes():
    first, second = Segment(), Segment()
    first.open()
    second.open()
    assert first.set_version("both")
    first.close()
    assert second.query("GetVer") == Answer(1, "both")
    second.close()
    # The last close gave the segment back: no holder is left, so the next
    # one is new and empty.
    with Segment() as segment:
        assert segment.was_new
        assert segment.query("GetVer") == Answer(1, "")
    assert vuvezodeduver.last_failure() == ""


def test_a_segment_inherited_across_fork_raises_in_the_child():
    with Segment() as segment:
        assert segment.set_version("parent")
        read, write = os.pipe()
        pid = os.fork()
        if pid == 0:  # the child: report, then leave without cleanup
            outcome = b"?"
            try:
                segment.query("GetVer")
                outcome = b"answered"
            except vuvezodeduver.NotOpen:
                outcome = b"raised"
            segment.close()
            os.write(write, outcome)
            os._exit(0)
        os.close(write)
        outcome = os.read(read, 64)
        os.close(read)
        os.waitpid(pid, 0)
        assert outcome == b"raised"
        # The child's close ended nothing of the parent's.
        assert segment.query("GetVer") == Answer(1, "parent")


def test_the_library_version_is_the_packages():
    version = ".".join(str(part) for part in vuvezodeduver.library_version())
    assert version == importlib.metadata.version("vuvezodeduver")
    assert version == vuvezodeduver.__version__


def test_failed_initialisation_raises_with_the_reason(object_directory):
    # An object of the mapping's name writable by others is refused.
    path = object_directory / "DeDavudAdadud--201703031800"
    path.write_bytes(bytes(1704))
    path.chmod(0o666)
    reason = run_peer("open").strip()
    assert reason.startswith("CreateFileMapping fail: 0x"), reason


@pytest.mark.parametrize(
    "removed", ["DeDavudAdadud--201703031800", "DeVavoDidid-201703031800"]
)
def test_segment_status_tells_an_object_removed_from_under_the_process(
    object_directory, removed
):
    status = vuvezodeduver.segment_status
    assert status() is SegmentStatus.NOT_INITIALISED
    with Segment() as segment:
        assert status() is SegmentStatus.LINKED
        (object_directory / removed).unlink()
        assert status() is SegmentStatus.REMOVED
        assert segment.set_version("still served")
    assert status() is SegmentStatus.NOT_INITIALISED


def test_library_is_found_by_variable_next_to_the_package_and_by_the_loader(tmp_path):
    library = Path(os.environ[vuvezodeduver.LIBRARY_VARIABLE])
    package = Path(vuvezodeduver.__file__).parent
    env = {k: v for k, v in os.environ.items() if k != vuvezodeduver.LIBRARY_VARIABLE}
    probe = "import vuvezodeduver as v; print(v.library()._name)"

    def found(extra_env, path=None):
        run_env = dict(env, **extra_env)
        if path:
            run_env["PYTHONPATH"] = str(path)
        return subprocess.run(
            [sys.executable, "-c", probe], capture_output=True, text=True, timeout=60,
            env=run_env,
        )

    # By the variable; a wrong one is reported with the name tried.
    assert found({vuvezodeduver.LIBRARY_VARIABLE: str(library)}).stdout.strip() == str(library)
    missing = found({vuvezodeduver.LIBRARY_VARIABLE: str(tmp_path / "none.so")})
    assert missing.returncode != 0 and "none.so" in missing.stderr
    # Next to the package: a copy of the package with the library beside it.
    copy = tmp_path / "copy" / "vuvezodeduver"
    shutil.copytree(package, copy, ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copy(library, copy / "libVuVezodEduVer.so.1")
    assert found({}, copy.parent).stdout.strip() == str(copy / "libVuVezodEduVer.so.1")
    # By the system's loader.
    loaded = found({"LD_LIBRARY_PATH": str(library.parent)})
    assert loaded.stdout.strip() == "libVuVezodEduVer.so.1", loaded.stderr


def test_changes_yields_each_change_and_ends_on_the_last_value():
    with Segment() as segment:
        assert segment.set_user_state("first")
        changes = segment.changes(timeout=2)
        assert next(changes)["userState"] == "first"
        writer = subprocess.Popen(
            [sys.executable, str(PEER), "write", *[f"burst {i}" for i in range(50)]],
            stdout=subprocess.PIPE, text=True,
        )
        seen = [values["userState"] for values in changes]
        assert writer.wait(timeout=60) == 0
        assert writer.stdout.read().strip() == "True"
    assert seen and seen[-1] == "burst 49"
    assert set(seen) <= {f"burst {i}" for i in range(50)}


def test_wait_for_change_times_out_without_a_change_and_wakes_on_one():
    with Segment() as segment:
        assert not segment.wait_for_change(0.2)
        generation = segment.generation
        run_peer("write", "from another process")
        assert segment.wait_for_change(5)
        assert segment.generation != generation
        assert segment.query("UserState").text == "from another process"


def test_ctrl_c_ends_a_wait_without_a_time():
    waiter = subprocess.Popen(
        [sys.executable, str(PEER), "wait"], stdout=subprocess.PIPE, text=True,
    )
    assert waiter.stdout.readline().strip() == "waiting"
    waiter.send_signal(signal.SIGINT)
    assert waiter.wait(timeout=10) == 0
    assert waiter.stdout.read().strip() == "interrupted"


def test_a_library_without_the_calls_of_this_release_is_named_and_still_served(monkeypatch):
    class OlderLibrary:
        """The real library without the calls that 1.0.0 lacks."""

        def __init__(self, real):
            self._real = real

        def __getattr__(self, name):
            if name in ("vve_generation", "vve_wait_for_change", "vve_segment_status"):
                raise AttributeError(name)
            return getattr(self._real, name)

    loader = importlib.import_module("vuvezodeduver._library")
    older = OlderLibrary(vuvezodeduver.library())
    assert loader.missing_calls(older) == [
        "vve_generation", "vve_wait_for_change", "vve_segment_status"
    ]
    assert vuvezodeduver.missing_calls() == []
    with Segment() as segment:
        segment._lib = older
        assert segment.set_version("served")
        with pytest.raises(vuvezodeduver.Unsupported, match="vve_generation"):
            segment.generation
        with pytest.raises(vuvezodeduver.Unsupported, match="vve_wait_for_change"):
            segment.wait_for_change(0)
        monkeypatch.setattr(vuvezodeduver, "_library", older)
        with pytest.raises(vuvezodeduver.Unsupported, match="vve_segment_status"):
            vuvezodeduver.segment_status()
