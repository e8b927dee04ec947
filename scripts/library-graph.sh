#!/usr/bin/env bash
# Prints the player's library graph as CMake sees it (one "from -> to" line a
# link, the project's own libraries only), and writes build/graph/kestova.dot
# for Graphviz. Configures ./build first if needed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja >/dev/null
mkdir -p build/graph
cat > build/CMakeGraphVizOptions.cmake <<'OPTIONS'
set(GRAPHVIZ_EXTERNAL_LIBS OFF)
set(GRAPHVIZ_EXECUTABLES ON)
set(GRAPHVIZ_IGNORE_TARGETS "_test;_bench;_preview;fake_quorvel;test_main;media_fixture;gallery;designer")
set(GRAPHVIZ_GENERATE_PER_TARGET OFF)
set(GRAPHVIZ_GENERATE_DEPENDERS OFF)
OPTIONS
(cd build && cmake --graphviz=graph/kestova.dot . >/dev/null)
# "node0" [ label = "kestova_app" ...];  "node0" -> "node1" // kestova_app -> kestova_mainwindow
sed -nE 's/.*"node[0-9]+" -> "node[0-9]+".*\/\/ *([^ ]+) -> ([^ ]+).*/\1 -> \2/p' build/graph/kestova.dot | sort -u
