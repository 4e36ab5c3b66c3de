#!/usr/bin/env bash
# Builds everything into build/: the interface (dist/), then the native side
# (the app, quorvel-invoke, tests and benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

npm ci --no-audit --no-fund
npm run build
npm run check:dist

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
