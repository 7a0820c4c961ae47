#!/usr/bin/env bash
# Builds everything, makes the office on first use and starts the catalogue program.
#   OMRANE_HOME   the office folder (default: ./office): databases, inf.ini, workstation files
# The administrator's login of the catalogue program is printed at each start; it is kept in
# the office folder, readable by its owner only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export OMRANE_HOME="${OMRANE_HOME:-$PWD/office}"
build/bin/picture-office "$OMRANE_HOME"
exec build/bin/picture
