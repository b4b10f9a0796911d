#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed game from another directory,
# as a player's copy would run: nothing may come from the build folder.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.reefbite.Reefbite
for f in bin/reefbite share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/reefbite.6 \
         share/icons/hicolor/{48x48,128x128,256x256}/apps/$id.png; do
  [ -s "$prefix/$f" ] || fail "missing $f"
done
# Each icon is a PNG of its folder's size (width and height from the IHDR chunk).
for size in 48 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry does not validate"
else echo "install test: desktop-file-validate not installed, entry not validated"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null || fail "metainfo does not validate"
else echo "install test: appstreamcli not installed, metainfo not validated"; fi

# The manual and --help come from one table: the same options, in the same order.
game=$prefix/bin/reefbite
from_help=$("$game" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
from_man=$(sed -n 's/^\.BI\{0,1\} "\{0,1\}\(\\-\\-[a-z\\-]*\).*/\1/p' "$prefix/share/man/man6/reefbite.6" | sed 's/\\-/-/g')
[ -n "$from_help" ] && [ "$from_help" = "$from_man" ] || fail "manual and --help list different options: $(echo $from_man) / $(echo $from_help)"

if readelf -d "$game" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -qF "$build"; then fail "binary looks in the build folder for libraries"; fi

# From an empty directory, with a fresh home: saves go to the per-user data folder.
mkdir -p "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere"
export HOME=$tmp/home
unset XDG_DATA_HOME
"$game" --version | grep -Eq '^reefbite [0-9]+\.[0-9]+\.[0-9]+' || fail "--version: $("$game" --version 2>&1)"
"$game" --screenshot shot.png --frames 5 >/dev/null 2>&1 || fail "--screenshot exited $?"
[ -s shot.png ] || fail "no screenshot written"
[ -s "$HOME/.local/share/reefbite/store.sqlite3" ] || fail "no store in the per-user data folder"
echo "install test: installed copy runs from $tmp/elsewhere"
