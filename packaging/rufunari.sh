#!/bin/sh
# Starts the game in its application folder, lib/rufunari beside this bin/,
# wherever the prefix was put and however this launcher was linked.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/rufunari/rufunari" "$@"
