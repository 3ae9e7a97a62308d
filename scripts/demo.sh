#!/usr/bin/env bash
# Builds Quillnest, prepares the demo folder with its sample document and starts the editor there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build >/dev/null
# Only the programs: the tests are the test command's business.
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target qnstart qnmain qndoc qn_help_file
cmake --build build --target demo_folder
cd build/demo
exec ../bin/qnstart QN
