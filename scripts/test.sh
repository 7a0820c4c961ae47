#!/usr/bin/env bash
# The test command: installs what is missing, builds everything, starts a private Firebird
# server on 127.0.0.1 for the remote tests, runs every test through CTest and the short load run
# (bench_load) and stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

export OMRANE_TEST_SERVER_PORT=${OMRANE_TEST_SERVER_PORT:-3050}
# Another Firebird already on the port (a developer's own) makes us take the next free one.
while (exec 3<>/dev/tcp/127.0.0.1/"$OMRANE_TEST_SERVER_PORT") 2>/dev/null; do
  OMRANE_TEST_SERVER_PORT=$((OMRANE_TEST_SERVER_PORT + 1))
done
export OMRANE_TEST_SERVER="127.0.0.1/$OMRANE_TEST_SERVER_PORT"
export OMRANE_TEST_SERVER_PASSWORD="omrane-$RANDOM$RANDOM"
export OMRANE_TEST_SERVER_ROOT="$PWD/build/fbserver"
bash scripts/fbserver.sh start "$OMRANE_TEST_SERVER_ROOT" "$OMRANE_TEST_SERVER_PORT" "$OMRANE_TEST_SERVER_PASSWORD"
ROOT="$PWD"
trap 'bash "$ROOT/scripts/fbserver.sh" stop "$OMRANE_TEST_SERVER_ROOT"' EXIT

cd build
status=0
ctest --output-on-failure -j "$(nproc)" --timeout 600 || status=$?
# Many workstations on one server database: a short load run while the server still runs, which
# fails on any broken check of the database afterwards (bench/README.md gives the long run).
bench/bench_load --processes 6 --seconds 20 || status=1
exit "$status"
