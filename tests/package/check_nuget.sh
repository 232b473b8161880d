#!/usr/bin/env bash
# Inspects the NuGet package: its files, the manifest's metadata, the
# .targets' paths; then does what NuGet's restore and the build do for a
# linux-x64 project (the assembly of lib/ and the native library of
# runtimes/linux-x64/native/ copied into the output folder), compiles a C#
# program against the assembly and runs it with Mono, with no library
# installed or named.
#   check_nuget.sh NUPKG VERSION SDK_DIR LINUX_LIBRARY WORK_DIR
set -uo pipefail
nupkg=$1 version=$2 sdk=$3 linux=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
status=0
fail() { echo "FAIL [nuget]: $*"; status=1; }
rm -rf "$work"
mkdir -p "$work"
package=$work/package
python3 -m zipfile -e "$nupkg" "$package"

expected="LICENSE.txt
VuVezodEduVer.nuspec
[Content_Types].xml
_rels/.rels
build/VuVezodEduVer.targets
lib/net461/VuVezodEduVer.Net.dll
runtimes/linux-x64/native/libVuVezodEduVer.so
runtimes/win-x64/native/VuVezodEduVer.dll
runtimes/win-x86/native/VuVezodEduVer.dll"
found=$(cd "$package" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ $found == "$expected" ]] || fail "the files differ: $(diff <(echo "$expected") <(echo "$found"))"
cmp -s "$package/runtimes/win-x86/native/VuVezodEduVer.dll" "$sdk/x86/bin/VuVezodEduVer.dll" ||
  fail "win-x86 is not the SDK's 32-bit DLL"
cmp -s "$package/runtimes/win-x64/native/VuVezodEduVer.dll" "$sdk/x64/bin/VuVezodEduVer.dll" ||
  fail "win-x64 is not the SDK's 64-bit DLL"
cmp -s "$package/runtimes/linux-x64/native/libVuVezodEduVer.so" "$linux" ||
  fail "linux-x64 is not the runtime package's library"

# The manifest, and every file the .targets copies, for each of its runtimes.
python3 - "$package" "$version" <<'PY' || fail "the manifest or the .targets"
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

package, version = Path(sys.argv[1]), sys.argv[2]
ns = {"n": "http://schemas.microsoft.com/packaging/2013/05/nuspec.xsd"}
meta = ET.parse(package / "VuVezodEduVer.nuspec").getroot().find("n:metadata", ns)
wanted = {"id": "VuVezodEduVer", "version": version, "authors": "RoRovoviza"}
problems = [f"{k} is {meta.findtext('n:' + k, None, ns)!r}"
            for k, v in wanted.items() if meta.findtext("n:" + k, None, ns) != v]
license = meta.find("n:license", ns)
if license is None or license.get("type") != "file" or not (package / license.text).is_file():
    problems.append("no licence file")
if len(meta.findtext("n:description", "", ns)) < 40:
    problems.append("no description")
msbuild = {"m": "http://schemas.microsoft.com/developer/msbuild/2003"}
targets = ET.parse(package / "build/VuVezodEduVer.targets").getroot()
runtimes = {p.text for p in targets.iterfind(".//m:VuVezodEduVerRuntime", msbuild)}
if runtimes != {"win-x86", "win-x64"}:
    problems.append(f"the .targets chooses among {sorted(runtimes)}")
for item in targets.iterfind(".//m:None", msbuild):
    for runtime in runtimes:
        path = item.get("Include").replace("$(MSBuildThisFileDirectory)", "build/")
        path = path.replace("$(VuVezodEduVerRuntime)", runtime).replace("\\", "/")
        if not (package / path).resolve().is_file():
            problems.append(f"the .targets copies {path}, which is not in the package")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
PY

# What restore and build put into a linux-x64 project's output folder.
output=$work/bin
mkdir -p "$output"
cp "$package/lib/net461/VuVezodEduVer.Net.dll" "$package/runtimes/linux-x64/native/libVuVezodEduVer.so" \
  "$output/"
mcs -warnaserror -r:"$output/VuVezodEduVer.Net.dll" -out:"$output/NuGetConsumer.exe" \
  "$here/NuGetConsumer.cs" || fail "the consumer does not compile against the package's assembly"
mkdir -p -m 0700 "$work/objects"
env -u LD_LIBRARY_PATH VUVEZODEDUVER_OBJECT_DIR="$work/objects" mono "$output/NuGetConsumer.exe" ||
  fail "the consumer with the package's assembly and native library"
(( status == 0 )) && echo "nuget: the package as it should be"
exit $status
