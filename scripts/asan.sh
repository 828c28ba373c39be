#!/usr/bin/env bash
# Builds zal with AddressSanitizer and LeakSanitizer in build/asan and runs both suites on it.
set -euo pipefail
cd "$(dirname "$0")/.."
pkg=build/asan/package
mkdir -p "$pkg/zal"
ZAL_BUILD_DIR=build/asan ZAL_BUILD_TYPE=Debug \
  ZAL_CMAKE_ARGS="-DZAL_SANITIZE=ON -DZAL_MODULE_DIR=$PWD/$pkg/zal" bash scripts/build.sh
# The randomized layout robustness test (thousands of random trees) takes many minutes under
# the sanitizer; it runs in the ordinary suite.
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" -E 'LayoutRobustness'
cp python/zal/*.py "$pkg/zal/"
# The interpreter itself is not instrumented: preload the runtime, and report only leaks
# that pass through zal's own code.
python=$(python3 -c 'import sys; print(sys.executable)')
LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libstdc++.so)" ASAN_OPTIONS="detect_leaks=1" \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" PYTHONMALLOC=malloc \
  ZAL_SANITIZED=1 ZAL_PACKAGE_ROOT="$PWD/$pkg" "$python" -m pytest -q -p no:cacheprovider "$@"
