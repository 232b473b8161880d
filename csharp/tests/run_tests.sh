#!/usr/bin/env bash
# Compiles the C# binding and its test program with Mono and runs them
# against a built library: the checks in one process, then a C# publisher
# read by C# and by the vve.hpp peer in other processes, and the reverse:
#   run_tests.sh LIBRARY VVE_HPP_PEER WORK_DIR
set -euo pipefail
library=$1 peer=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
mcs -warnaserror -out:"$work/SegmentTest.exe" "$here/../VuVezodEduVer.cs" "$here/SegmentTest.cs"
# Mono finds "VuVezodEduVer" as libVuVezodEduVer.so on the loader's path.
ln -s "$library" "$work/libVuVezodEduVer.so"
export LD_LIBRARY_PATH=$work${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
csharp="mono $work/SegmentTest.exe"
echo "== checks"
$csharp checks
echo "== C# publishes; C# and C++ read"
"$here/../../VuVezodEduVer/tests/c/run_c_peers.sh" "$csharp" "$csharp" "$peer"
echo "== C++ publishes; C# reads"
"$here/../../VuVezodEduVer/tests/c/run_c_peers.sh" "$peer" "$csharp"
