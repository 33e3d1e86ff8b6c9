#!/usr/bin/env bash
# Sets up what the tests need (Debian 12, apt), builds everything and runs the whole test suite.
# BUILD (default build/) is the build folder, JOBS the number of compile and test jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
jobs="${JOBS:-$(nproc)}"

bash "$root/tools/install-deps.sh" test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WERROR=ON -DKELVANE_LINE_TABLES=ON \
  -DKELVANE_TESTS=ON -DKELVANE_BENCH=ON >/dev/null
ninja -C "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
