#!/usr/bin/env bash
# Builds build/release (game and benchmarks) and runs the game. Arguments go to the game;
# without a display and without arguments it runs the autoplay demo: the game plays maps 1 to 20
# by itself, headless, one line per map.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
source tools/deps.sh
quorvex_ensure_deps

build=build/release

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BENCH=ON
cmake --build "$build" -j "$(nproc)"

args=("$@")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  if ((${#args[@]} == 0)); then
    args=(--autoplay --levels 1-20)
  fi
  headless_given=0
  for arg in "${args[@]}"; do
    if [[ "$arg" == "--headless" ]]; then
      headless_given=1
    fi
  done
  if ((headless_given == 0)); then
    args=(--headless "${args[@]}")
  fi
fi

exec "$build/app/quorvex" "${args[@]}"
