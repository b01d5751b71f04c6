#!/bin/sh
# Configures (once) and builds incrementally into build/: everything, or only the targets
# given (scripts/build.sh quorvex-prepare).
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/ensure-deps.sh"
if [ ! -f "$ROOT/build/build.ninja" ]; then
  # Only what needs attention: warnings and errors, not the list of what was found.
  cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=NOTICE
fi
if [ $# -gt 0 ]; then set -- --target "$@"; fi
cmake --build "$ROOT/build" -j "${QUORVEX_JOBS:-$(nproc)}" "$@"
