#!/usr/bin/env bash
# The backup commands against a loopback HTTPS stand-in of the service: makes
# a throw-away CA and certificate, starts the stand-in on a free port, and
# runs, with the port and the CA in QUORVEL_SERVICE_PORT and QUORVEL_SERVICE_CA
# (which the build's service-test runner and app read), the command tests, the
# settings journey and the hostile corpus through a backup and restore in the
# real window. Needs the build first (scripts/build.sh). The stand-in is
# stopped however this ends.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
standin_pid=""
cleanup() {
  if [ -n "$standin_pid" ]; then kill "$standin_pid" 2>/dev/null || true; wait "$standin_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

bin=build/service-test/bin
if [ ! -x "$bin/quorvel-invoke-service-test" ] || [ ! -x "$bin/quorvel-tindlewick-service-test" ]; then
  echo "service: the service-test runner and app are missing; build first (scripts/build.sh)" >&2
  exit 1
fi

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quorvel test CA" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
  -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' > "$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
  -days 2 -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null
ca="$work/ca.pem"

python3 tests/service/standin.py --cert "$work/server.pem" --key "$work/server.key" \
  --port-file "$work/port" &
standin_pid=$!
for _ in $(seq 1 300); do
  [ -s "$work/port" ] && break
  kill -0 "$standin_pid" 2>/dev/null || { wait "$standin_pid" || true; standin_pid=""; break; }
  sleep 0.1
done
[ -s "$work/port" ] || { echo "the service stand-in did not start" >&2; exit 1; }
port=$(cat "$work/port")

export QUORVEL_SERVICE_PORT="$port" QUORVEL_SERVICE_CA="$ca"
QUORVEL_SERVICE_INVOKE="$PWD/$bin/quorvel-invoke-service-test" python3 tests/service/backup_service_test.py
# One file at a time: both keep their copies on the one stand-in.
QUORVEL_E2E_JOBS=1 QUORVEL_APP="$PWD/$bin/quorvel-tindlewick-service-test" bash tests/e2e/run.sh "$PWD/tests/e2e/backup/settings.test.mjs" \
  "$PWD/tests/e2e/hostile-html.test.mjs"
