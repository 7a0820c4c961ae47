#!/usr/bin/env bash
# Installs the packages and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Build folders other than build/ (build-*/) share the compiler cache with it.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# Compiles that use the precompiled Qt headers are cached too.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
