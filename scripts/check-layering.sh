#!/usr/bin/env bash
# Fails when a player folder includes a folder above it. Each folder may use
# only the folders listed for it (the README's layout table); outside app/,
# the engine is reached only through the player interfaces. Prints every
# include that breaks the rule.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [app]="mainwindow widgets playback online catalogue engine platform"
  [mainwindow]="widgets playback online catalogue engine-interfaces platform"
  [widgets]="platform"
  [playback]="catalogue engine-interfaces platform"
  [online]="catalogue platform"
  [catalogue]="platform"
  [engine]="platform"
  [platform]=""
)
# tools/kestova-list is a program beside the player, not above it.
allowed_tools="catalogue platform"

# The engine headers that other folders may see: the two player interfaces,
# the classes of failure they report and how a host tells a video what
# covers it, and the HTTP options a source is opened with.
engine_interfaces="WmpControl.h RealControl.h MediaFailure.h VideoCover.h HttpRequestOptions.h"

check() { # <folder name> <allowed list> <files...>
  local self=$1 ok=$2; shift 2
  local file line target header
  for file in "$@"; do
    while IFS= read -r line; do
      target=${line%%/*}
      header=${line#*/}
      [ "$target" = "$self" ] && continue
      [ -d "player/$target" ] || continue
      if [ "$target" = engine ] && [[ " $ok " == *" engine-interfaces "* ]] \
          && [[ " $engine_interfaces " == *" $header "* ]]; then
        continue
      fi
      if [[ " $ok " != *" $target "* ]]; then
        echo "$file: includes $target/$header"
        bad=1
      fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z]+\/[^"]+)".*/\1/p' "$file")
  done
}

bad=0
for folder in "${!allowed[@]}"; do
  mapfile -t files < <(find "player/$folder" -name '*.h' -o -name '*.cpp' 2>/dev/null)
  ((${#files[@]})) && check "$folder" "${allowed[$folder]}" "${files[@]}"
done
mapfile -t files < <(find tools/kestova-list -name '*.h' -o -name '*.cpp')
check kestova-list "$allowed_tools" "${files[@]}"

if ((bad)); then
  echo "Includes above run against the layering of the player's folders." >&2
  exit 1
fi
echo "layering: every include runs downwards"
