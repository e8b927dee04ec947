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
#
# The tests run side by side, each with its own home, X server and ports
# (tests/CMakeLists.txt): KESTOVA_TEST_JOBS of them at once, by default three
# per processor for the normal build (most of a test's time is waiting for
# media played in real time) and two per processor for the sanitizer build
# (whose tests need several times the processor time; its fuzz runs count as
# two). With the held-connection and pre-connect tests the suite's busiest
# minutes starved tests of a short clip and of a window manager's reply on
# two processors at four and three per processor (a picture not drawn
# within its bound, a full-screen change seen late).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

if [ "${1:-}" = "--sanitize" ]; then
  shift
  scripts/build.sh --sanitize
  source scripts/sanitize-env.sh
  # Libraries stay mapped until the leak check at exit (tests/sanitize).
  export LD_PRELOAD="$PWD/$SANITIZE_BUILD/bin/libkestova_keep_loaded.so"
  cd "$SANITIZE_BUILD"
  exec ctest --output-on-failure --timeout 1200 -j "${KESTOVA_TEST_JOBS:-$(($(nproc) * 2))}" "$@"
fi

scripts/build.sh
cd build
exec ctest --output-on-failure --timeout 600 -j "${KESTOVA_TEST_JOBS:-$(($(nproc) * 3))}" "$@"
