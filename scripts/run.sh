#!/usr/bin/env bash
# Builds everything, makes the office on first use and starts a program of the office:
#   scripts/run.sh            the catalogue program (picture)
#   scripts/run.sh ordermgr   the order program
#   OMRANE_HOME   the office folder (default: ./office): databases, inf.ini, workstation files
# The office tool adds what the office lacks and says what it added; the administrator's login
# (the same for both programs) is printed once, when the office is made: note it then.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-picture}"
case "$program" in
  picture|ordermgr) ;;
  *) echo "usage: scripts/run.sh [picture|ordermgr]" >&2; exit 2 ;;
esac
bash scripts/build.sh
export OMRANE_HOME="${OMRANE_HOME:-$PWD/office}"
build/bin/picture-office "$OMRANE_HOME"
exec "build/bin/$program"
