#!/bin/sh
# Profiles the bundled example from start to end: installs what is missing and builds what
# it uses (the batch runner, the run-time units, the IDE stand-in and the viewer it points
# to; not the tests or the benchmarks), prepares examples/ShapeStats with quorvex-prepare,
# lets the IDE stand-in compile and run the prepared copy, and prints what the program
# wrote, the profile results and how to open them in the viewer.
#
#   ./example.sh [RESULTS-FILE]      (default: build/ShapeStats-profile.txt)
set -e
ROOT=$(cd "$(dirname "$0")" && pwd)
"$ROOT/scripts/build.sh" quorvex-prepare quorvex_runtime quorvex-view

BIN="$ROOT/build/bin"
RESULTS=${1:-$ROOT/build/ShapeStats-profile.txt}
case "$RESULTS" in /*) ;; *) RESULTS="$(pwd)/$RESULTS" ;; esac
LOG="$BIN/QVTemp/ShapeStats.log"

rm -f "$LOG"
"$BIN/quorvex-prepare" -2 --output "$RESULTS" --overwrite --sort 0 --uncalled --breakdown \
  --start-ide "$ROOT/examples/ShapeStats/ShapeStats.dpr"

# The IDE stand-in runs on its own; its log ends with a fixed line when it is done.
waited=0
until [ -f "$LOG" ] && grep -q '^IDE stand-in finished\.' "$LOG"; do
  if [ $waited -ge 300 ]; then
    echo "example.sh: the IDE stand-in did not finish within 5 minutes; see $LOG" >&2
    exit 1
  fi
  sleep 1
  waited=$((waited + 1))
done

echo "== The IDE stand-in's log ($LOG)"
cat "$LOG"
if ! grep -q '^Program exit code 0\.' "$LOG"; then
  echo "example.sh: the prepared example did not compile or run cleanly" >&2
  exit 1
fi
echo
echo "== Profile results ($RESULTS)"
cat "$RESULTS"
echo
echo "== To look at them in the viewer (sort, follow the calls, compare runs, see the source):"
echo "   $BIN/quorvex-view $RESULTS"
echo "   (or export them: $BIN/quorvex-view --export callgrind $RESULTS, then open it in KCachegrind)"
