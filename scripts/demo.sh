#!/usr/bin/env bash
# Builds Quillnest, prepares the demo folder with its sample document and starts the editor there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
cmake --build build --target demo_folder
cd build/demo
exec ../bin/qnstart QN
