#!/usr/bin/env bash
# scripts/install-deps.sh run by a normal user who cannot use sudo must say what is missing and
# how to install it, in one line, and fail; never the shell's "sudo: command not found".
set -euo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "deps test: $*" >&2; exit 1; }
mkdir "$tmp/bin"
# A machine where nothing is installed, the user is not root and there is no sudo.
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"
printf '#!/bin/sh\necho 1000\n' >"$tmp/bin/id"
for tool in bash grep sh; do ln -s "$(command -v $tool)" "$tmp/bin/$tool"; done
chmod +x "$tmp/bin/"*
set +e
out=$(PATH=$tmp/bin bash "$script" </dev/null 2>&1)
rc=$?
set -e
[ $rc -ne 0 ] || fail "exited 0 without installing"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "more than one line: $out"
case "$out" in *"command not found"*) fail "$out" ;; esac
case "$out" in *libsdl2-dev*apt-get\ install*) ;; *) fail "does not name the packages and the command: $out" ;; esac
echo "deps test: $out"
