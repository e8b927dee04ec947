#!/usr/bin/env bash
# Serves a folder on 127.0.0.1 the way a maker's update server would, to try
# the channel-list update by hand:
#
#   kestova-list encode --version v2 --update http://127.0.0.1:8080/tvlist.txt \
#       records-v2.txt -o build/bin/tv.zqv           # the list the player has
#   mkdir -p /tmp/update
#   kestova-list encode --version v3 --update http://127.0.0.1:8080/tvlist.txt \
#       records-v3.txt -o /tmp/v3.zqv
#   kestova-list publish /tmp/v3.zqv --note > /tmp/update/tvlist.txt
#   cp notice.htm /tmp/update/note.htm                # optional notice page
#   scripts/serve-update.sh /tmp/update 8080
#
# then start the player, open the update panel and press 开始升级. Only this
# machine can reach the server. Ctrl-C ends it.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: serve-update.sh DIR PORT" >&2
  exit 2
fi
dir=$1
port=$2
if [ ! -d "$dir" ]; then
  echo "serve-update.sh: $dir is not a folder" >&2
  exit 1
fi
if ! [[ $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
  echo "serve-update.sh: $port is not a port number" >&2
  exit 2
fi

echo "serve-update.sh: serving $dir at http://127.0.0.1:$port/" >&2
exec python3 -m http.server --bind 127.0.0.1 --directory "$dir" "$port"
