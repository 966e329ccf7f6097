#!/usr/bin/env bash
# Builds the web version into build/web (quorvex.js, quorvex.wasm, quorvex.data and the page),
# compiling the web libraries first if their cache is missing or stale. Used by play.sh --web
# and test.sh. QUORVEX_WEB_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
source tools/deps.sh
quorvex_ensure_web_deps
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
prefix="$(quorvex_web_deps "$root")"

emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEX_WEB_DEPS="$prefix" >/dev/null
cmake --build build/web -j "${QUORVEX_WEB_JOBS:-$(nproc)}"
