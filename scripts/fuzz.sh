#!/usr/bin/env bash
# Runs one fuzz target for as long as asked:
#
#   scripts/fuzz.sh NAME SECONDS [libFuzzer flags...]
#
# NAME is a target of tests/fuzz without its "fuzz_" (plain_list,
# property_bag, ...; with no arguments the list is printed). The target is
# built in the sanitizer build (build-sanitize, configured as needed); its
# working corpus grows in build-sanitize/fuzz/corpus/NAME, seeded from
# tests/fuzz/corpus/NAME, which is only read; what it finds lands in
# build-sanitize/fuzz/artifacts/. The last lines give the executions
# (stat::number_of_executed_units).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitize-env.sh

if (($# < 2)); then
  echo "usage: $0 NAME SECONDS [libFuzzer flags...]" >&2
  echo "targets: $(ls tests/fuzz/corpus | tr '\n' ' ')" >&2
  exit 2
fi
name=$1
seconds=$2
shift 2
if [ ! -d "tests/fuzz/corpus/$name" ]; then
  echo "no fuzz target $name (targets: $(ls tests/fuzz/corpus | tr '\n' ' '))" >&2
  exit 2
fi

[ -f "$SANITIZE_BUILD/build.ninja" ] || configure_sanitize_build
cmake --build "$SANITIZE_BUILD" --target "fuzz_$name" >/dev/null

work="$SANITIZE_BUILD/fuzz/corpus/$name"
artifacts="$SANITIZE_BUILD/fuzz/artifacts"
mkdir -p "$work" "$artifacts"
mapfile -t flags < "$SANITIZE_BUILD/tests/fuzz/fuzz_$name.flags"

echo "fuzz_$name for $seconds s; corpus $work, findings in $artifacts"
QT_QPA_PLATFORM=offscreen exec "$SANITIZE_BUILD/bin/fuzz_$name" \
  -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$artifacts/$name-" "${flags[@]}" "$@" \
  "$work" "tests/fuzz/corpus/$name"
