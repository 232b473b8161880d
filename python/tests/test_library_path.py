"""Where the package looks for the library on each platform: the variable's
file alone; else a copy beside the package, as the platform wheels carry it
(the DLL on Windows, the .so.1 on Linux, never the other's); then the bare
names for the system's loader."""

import ctypes.util
import importlib

import pytest

# The module itself: the package's attribute of that name is its loaded library.
_library = importlib.import_module("vuvezodeduver._library")

LINUX_NAMES = ["libVuVezodEduVer.so.1", "libVuVezodEduVer.so"]


@pytest.mark.parametrize(
    "platform, beside, expected",
    [
        ("win32", ["VuVezodEduVer.dll"], ["<here>/VuVezodEduVer.dll", "VuVezodEduVer.dll"]),
        ("win32", ["libVuVezodEduVer.so.1"], ["VuVezodEduVer.dll"]),
        ("win32", [], ["VuVezodEduVer.dll"]),
        ("linux", ["libVuVezodEduVer.so.1"], ["<here>/libVuVezodEduVer.so.1"] + LINUX_NAMES),
        ("linux", ["VuVezodEduVer.dll"], LINUX_NAMES),
        ("linux", ["libVuVezodEduVer.so.1/"], LINUX_NAMES),  # a folder of that name
    ],
)
def test_candidates_in_order(tmp_path, monkeypatch, platform, beside, expected):
    monkeypatch.delenv(_library.LIBRARY_VARIABLE, raising=False)
    monkeypatch.setattr(ctypes.util, "find_library", lambda name: None)
    for name in beside:
        if name.endswith("/"):
            (tmp_path / name).mkdir()
        else:
            (tmp_path / name).write_bytes(b"")
    found = _library._candidates(platform, tmp_path)
    assert found == [entry.replace("<here>", str(tmp_path)) for entry in expected]


def test_the_variable_names_the_only_candidate(tmp_path, monkeypatch):
    (tmp_path / "VuVezodEduVer.dll").write_bytes(b"")
    monkeypatch.setenv(_library.LIBRARY_VARIABLE, "/opt/elsewhere/VuVezodEduVer.dll")
    assert _library._candidates("win32", tmp_path) == ["/opt/elsewhere/VuVezodEduVer.dll"]


def test_what_the_system_finds_comes_last(tmp_path, monkeypatch):
    monkeypatch.delenv(_library.LIBRARY_VARIABLE, raising=False)
    monkeypatch.setattr(ctypes.util, "find_library", lambda name: "libVuVezodEduVer.so.1.1.0")
    (tmp_path / "libVuVezodEduVer.so.1").write_bytes(b"")
    assert _library._candidates("linux", tmp_path) == (
        [str(tmp_path / "libVuVezodEduVer.so.1")] + LINUX_NAMES + ["libVuVezodEduVer.so.1.1.0"]
    )
