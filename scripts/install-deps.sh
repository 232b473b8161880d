#!/usr/bin/env bash
# Installs, from Debian's packages, what the builds and tests need and the
# machine lacks. As root it installs; otherwise it lists what is missing and
# fails.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libbenchmark-dev libboost-dev pkg-config zlib1g-dev util-linux
          clang libclang-rt-14-dev g++-mingw-w64-i686 wine wine32:i386)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]}" >&2
  echo "install them as root:  sudo $0" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --add-architecture i386
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
