#!/usr/bin/env bash
# The whole test suite: installs and builds what is missing, then the native suite and pytest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
BUILD_DIR=${ZAL_BUILD_DIR:-build/dev}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
python3 -m pytest -q "$@"
