#!/usr/bin/env bash
# Configures and builds: ./build (Ninja, release with debug info), or with
# --sanitize the sanitizer build in ./build-sanitize (scripts/sanitize-env.sh).
# Both compile through ccache where it is installed (the top CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--sanitize" ]; then
  source scripts/sanitize-env.sh
  configure_sanitize_build
  cmake --build "$SANITIZE_BUILD" --parallel "$(nproc)"
  exit
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
