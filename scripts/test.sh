#!/usr/bin/env bash
# The test command: installs what is missing, builds everything, starts a private Firebird
# server on 127.0.0.1 for the remote tests, runs every test through CTest and stops the server.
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
ctest --output-on-failure -j "$(nproc)" --timeout 600
