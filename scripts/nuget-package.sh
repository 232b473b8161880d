#!/usr/bin/env bash
# Builds the NuGet package VuVezodEduVer.V.nupkg: the C# binding compiled by
# Mono's mcs into VuVezodEduVer.Net.dll under lib/net461/ (the assembly
# references mscorlib 4; net461 is the oldest .NET Framework that SDK-style
# .NET projects take through their fallback, so one assembly serves both),
# the native libraries under runtimes/<rid>/native/, build/VuVezodEduVer.targets
# for .NET Framework projects, the manifest and the licence. Used by
# scripts/package.sh:
#   nuget-package.sh STAGE_DIR OUT_DIR VERSION X86_DLL X64_DLL LINUX_LIBRARY
set -euo pipefail
stage=$1 out=$2 version=$3 x86=$4 x64=$5 linux=$6
root=$(cd "$(dirname "$0")/.." && pwd)

rm -rf "$stage"
mkdir -p "$stage/lib/net461" "$stage/build" "$stage/_rels" "$stage/source"
for pair in "win-x86 $x86 VuVezodEduVer.dll" "win-x64 $x64 VuVezodEduVer.dll" \
    "linux-x64 $linux libVuVezodEduVer.so"; do
  read -r rid file name <<<"$pair"
  mkdir -p "$stage/runtimes/$rid/native"
  install -m 0644 "$file" "$stage/runtimes/$rid/native/$name"
done

# The assembly's version is the library's.
cat >"$stage/source/AssemblyInfo.cs" <<CS
using System.Reflection;
[assembly: AssemblyTitle("VuVezodEduVer")]
[assembly: AssemblyCompany("RoRovoviza")]
[assembly: AssemblyVersion("$version.0")]
[assembly: AssemblyFileVersion("$version.0")]
[assembly: AssemblyInformationalVersion("$version")]
CS
mcs -warnaserror -optimize+ -target:library -out:"$stage/lib/net461/VuVezodEduVer.Net.dll" \
  "$root/csharp/VuVezodEduVer.cs" "$stage/source/AssemblyInfo.cs"
python3 "$root/scripts/assembly_mvid.py" "$stage/lib/net461/VuVezodEduVer.Net.dll"
rm -r "$stage/source"

sed "s|@VERSION@|$version|" "$root/csharp/nuget/VuVezodEduVer.nuspec.in" >"$stage/VuVezodEduVer.nuspec"
install -m 0644 "$root/csharp/nuget/VuVezodEduVer.targets" "$stage/build/"
install -m 0644 "$root/LICENSE" "$stage/LICENSE.txt"
# The package is an Open Packaging Convention archive: its content types
# and the relationship that names the manifest.
cat >"$stage/[Content_Types].xml" <<XML
<?xml version="1.0" encoding="utf-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml" />
  <Default Extension="nuspec" ContentType="application/octet" />
  <Default Extension="dll" ContentType="application/octet" />
  <Default Extension="so" ContentType="application/octet" />
  <Default Extension="targets" ContentType="application/octet" />
  <Default Extension="txt" ContentType="application/octet" />
</Types>
XML
cat >"$stage/_rels/.rels" <<XML
<?xml version="1.0" encoding="utf-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Type="http://schemas.microsoft.com/packaging/2010/07/manifest" Target="/VuVezodEduVer.nuspec" Id="R0" />
</Relationships>
XML
python3 "$root/scripts/deterministic_archive.py" zip "$out/VuVezodEduVer.$version.nupkg" "$stage" .
