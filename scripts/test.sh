#!/usr/bin/env bash
# Builds everything and runs every test: native (CTest), interface (Vitest)
# and end-to-end (the real window under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build --output-on-failure -j "$jobs"

if [ -f package.json ]; then
  npm run typecheck
  npm test
fi

if [ -f tests/e2e/run.sh ]; then
  bash tests/e2e/run.sh
fi
