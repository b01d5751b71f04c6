#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite.
set -e
ROOT=$(cd "$(dirname "$0")" && pwd)
"$ROOT/scripts/build.sh"
cd "$ROOT/build"
ctest --output-on-failure -j "${QUORVEX_JOBS:-$(nproc)}" --timeout 900
