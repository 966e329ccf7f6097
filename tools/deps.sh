# Debian packages the project needs to build, test and run. Sourced by test.sh and play.sh.
# quorvex_ensure_deps installs what is missing when run as root; otherwise it prints the
# apt-get line to run and returns 1. quorvex_ensure_web_deps does the same for the web build,
# whose libraries quorvex_web_deps (tools/web/deps.sh) then compiles once from Debian's sources,
# and quorvex_ensure_browser_test_deps for the browser tests.

QUORVEX_DEPS=(
  # libraries
  libbullet-dev librecast-dev libsdl2-dev libepoxy-dev libopenal-dev nlohmann-json3-dev
  libsqlite3-dev libimgui-dev libstb-dev libglm-dev
  # font, software OpenGL, virtual display, sound measurement, the saved-progress database shell
  fonts-dejavu-core libgl1-mesa-dri libegl-mesa0 libegl-dev libgl-dev libgles-dev xvfb xauth sox sqlite3
  # build tools
  cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev pkg-config
)
QUORVEX_WEB_DEPS=(
  # the WebAssembly compiler; dpkg-dev unpacks the libraries' source packages
  emscripten node-acorn dpkg-dev
  # the page's server
  python3
)

# The browser tests drive a headless chromium over its debugging protocol and read screenshots.
QUORVEX_BROWSER_TEST_DEPS=(chromium python3-websocket python3-pil)

source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/web/deps.sh"

# Prints the packages named that dpkg does not report as installed, one per line.
quorvex_missing_deps() {
  local pkg status
  for pkg in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    if [[ "$status" != "installed" ]]; then
      echo "$pkg"
    fi
  done
}

quorvex_ensure_deps() {
  quorvex_ensure_packages "${QUORVEX_DEPS[@]}"
}

quorvex_ensure_web_deps() {
  quorvex_ensure_packages "${QUORVEX_WEB_DEPS[@]}"
}

quorvex_ensure_browser_test_deps() {
  quorvex_ensure_packages "${QUORVEX_BROWSER_TEST_DEPS[@]}"
}

quorvex_ensure_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "quorvex: dpkg-query not found; install these packages by hand: $*" >&2
    return 1
  fi
  local missing
  mapfile -t missing < <(quorvex_missing_deps "$@")
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  if [[ "$(id -u)" -ne 0 ]]; then
    echo "quorvex: missing packages; install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  echo "quorvex: installing ${missing[*]}" >&2
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  mapfile -t missing < <(quorvex_missing_deps "$@")
  if ((${#missing[@]} != 0)); then
    echo "quorvex: still missing after install: ${missing[*]}" >&2
    return 1
  fi
}
