#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or says which are missing.
set -euo pipefail
# libclang-rt-dev holds libFuzzer (clang only recommends it); python3 runs the layout cross-check;
# libsqlite3-dev is for a benchmark only (the store against SQLite).
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
          clang libclang-rt-dev clang-format python3
          libhunspell-dev hunspell-en-us libpugixml-dev libcmark-dev zlib1g-dev
          libsqlite3-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q || true
    apt-get install -y "${missing[@]}"
else
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
fi
