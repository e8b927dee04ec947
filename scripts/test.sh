#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Widget tests run on
# Qt's offscreen platform; the end-to-end tests start their own Xvfb.
#
#   scripts/test.sh [ctest arguments]
#       the normal build in ./build
#   scripts/test.sh --sanitize [ctest arguments]
#       the sanitizer build in ./build-sanitize (clang, AddressSanitizer with
#       leak detection, UndefinedBehaviorSanitizer, a Debug build at -O1):
#       the whole suite, plus a short fixed run of each fuzz target over its
#       corpus (the tests labelled "fuzz")
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

if [ "${1:-}" = "--sanitize" ]; then
  shift
  source scripts/sanitize-env.sh
  configure_sanitize_build
  cmake --build "$SANITIZE_BUILD" --parallel "$(nproc)"
  # Libraries stay mapped until the leak check at exit (tests/sanitize).
  export LD_PRELOAD="$PWD/$SANITIZE_BUILD/bin/libkestova_keep_loaded.so"
  cd "$SANITIZE_BUILD"
  exec ctest --output-on-failure --timeout 1200 "$@"
fi

scripts/build.sh
cd build
ctest --output-on-failure --timeout 600 "$@"
