#!/usr/bin/env bash
# Incremental developer build: one kept Ninja build dir, ccache, the module lands in python/zal.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ZAL_BUILD_DIR:-build/dev}
PY=${PYTHON:-python3}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DPython_EXECUTABLE="$(command -v "$PY")" \
    -DCMAKE_BUILD_TYPE="${ZAL_BUILD_TYPE:-RelWithDebInfo}" ${ZAL_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$BUILD_DIR" -- -j"$(nproc)"
