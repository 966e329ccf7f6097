#!/usr/bin/env bash
# Builds build/release (game and benchmarks) and runs the game. Arguments go to the game;
# without a display and without arguments it runs the autoplay demo: the game plays maps 1 to 20
# by itself, headless, one line per map.
#
# ./play.sh --web [--host [ADDRESS]] [--port N] builds the web version into build/web and serves it
# (default http://127.0.0.1:8080/); --host alone (or --host 0.0.0.0) serves it to a phone on the
# same network.
# The page takes the game's flags as query parameters: /?autoplay&levels=1-3&seed=3.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
source tools/deps.sh

if [[ "${1:-}" == "--web" ]]; then
  shift
  host=127.0.0.1
  port=8080
  while (($# > 0)); do
    case "$1" in
      --host)
        if (($# >= 2)) && [[ "$2" != --* ]]; then
          host="$2"
          shift 2
        else
          host=0.0.0.0
          shift
        fi
        ;;
      --port) port="${2:?--port needs a number}"; shift 2 ;;
      *) echo "quorvex: ./play.sh --web takes only --host [ADDRESS] and --port N, not '$1'" >&2; exit 2 ;;
    esac
  done
  tools/web/build.sh
  if [[ "$host" == "0.0.0.0" ]]; then
    for address in $(hostname -I 2>/dev/null); do
      [[ "$address" == *:* ]] || echo "quorvex: on this network, open http://$address:$port/"
    done
  fi
  exec python3 tools/web/serve.py build/web "$host" "$port"
fi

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
