#!/usr/bin/env bash
# The backup commands against a loopback HTTPS stand-in of the service: makes
# a throw-away CA and certificate, starts the stand-in, builds a second
# quorvel-invoke and app whose compiled-in service address and extra CA point
# at it, and runs the command tests, the settings journey and the hostile
# corpus through a backup and restore in the real window (after a build of
# the interface). The stand-in is stopped however this ends.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
standin_pid=""
cleanup() {
  if [ -n "$standin_pid" ]; then kill "$standin_pid" 2>/dev/null || true; wait "$standin_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quorvel test CA" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
  -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' > "$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
  -days 2 -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null

python3 tests/service/standin.py --cert "$work/server.pem" --key "$work/server.key" \
  --port-file "$work/port" &
standin_pid=$!
for _ in $(seq 1 300); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "the service stand-in did not start" >&2; exit 1; }
port=$(cat "$work/port")

# Only the runner and the app, without tests and benchmarks, unoptimised and without debug
# information, so this stays quick on two cores (build/ holds the optimised build the native tests use).
tree=build/service
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 \
  -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF \
  -DQUORVEL_BACKUP_BASE_URL="https://127.0.0.1:$port/api/v1" -DQUORVEL_BACKUP_CA_FILE="$work/ca.pem" >/dev/null
cmake --build "$tree" --target quorvel-invoke quorvel-tindlewick -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

export QUORVEL_SERVICE_PORT="$port" QUORVEL_SERVICE_CA="$work/ca.pem"
QUORVEL_SERVICE_INVOKE="$PWD/$tree/bin/quorvel-invoke" python3 tests/service/backup_service_test.py
# One file at a time: both keep their copies on the one stand-in.
QUORVEL_E2E_JOBS=1 QUORVEL_APP="$PWD/$tree/bin/quorvel-tindlewick" bash tests/e2e/run.sh "$PWD/tests/e2e/backup/settings.test.mjs" \
  "$PWD/tests/e2e/hostile-html.test.mjs"
