#!/usr/bin/env bash
# Builds everything and runs every test: native (CTest; the fuzz targets for a
# short fixed-seed run in their own sanitizer build; clang's thread-safety
# analysis; clang-format and clang-tidy, version 14, over the whole tree), the
# backup service client (tests/service), interface (typecheck, the import-floor
# lint, prettier, Vitest, the exported files in the tools that read them) and
# end-to-end (the real window under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build --output-on-failure -j "$jobs"
bash tests/fuzz/run.sh
node scripts/check-native.mjs threads
node scripts/check-native.mjs format
node scripts/check-native.mjs tidy

# The backup commands against a loopback HTTPS stand-in, through a runner built for it.
bash tests/service/run.sh

npm run typecheck
npm run lint
npm run format:check
npm test
bash scripts/install-deps.sh --test-tools
npm run test:readers

bash tests/e2e/run.sh
