# The web build's libraries: SDL2, Bullet and Recast/Detour compiled for WebAssembly from Debian's
# own source packages, at the versions of the native -dev packages. Sourced by tools/deps.sh.
#
# quorvex_web_deps ROOT prints the prefix (include/, lib/) of the cache under ROOT/build/web-deps
# that matches the compiler, the source versions and this file, building it first when there is
# none. The sources come from a private deb-src list that mirrors the system's deb entries, so the
# system's own lists are never touched.

# The source packages and the native packages whose versions they must match.
QUORVEX_WEB_SOURCES=(libsdl2:libsdl2-dev bullet:libbullet-dev recastnavigation:librecast-dev)

# Only what the game links: SDL2 static (no tests), Bullet's collision, dynamics and linear maths,
# Detour, DetourCrowd and Recast.
QUORVEX_WEB_SDL_FLAGS=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON)
QUORVEX_WEB_BULLET_FLAGS=(-DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON
  -DUSE_DOUBLE_PRECISION=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF)
QUORVEX_WEB_RECAST_FLAGS=(-DBUILD_SHARED_LIBS=OFF -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF
  -DRECASTNAVIGATION_EXAMPLES=OFF)
QUORVEX_WEB_CFLAGS="-O2"

# The system's deb entries as deb-src entries, in the list format they are written in.
quorvex_web_write_sources() {
  local dir="$1" file
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial"
  : >"$dir/sources.list.d/web-src.list"
  rm -f "$dir/sources.list.d/web-src.sources"
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$dir/sources.list.d/web-src.list"
  fi
  for file in /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$dir/sources.list.d/web-src.list"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] || continue
    sed 's/^Types:.*deb\b.*/Types: deb-src/' "$file" >>"$dir/sources.list.d/web-src.sources"
    echo >>"$dir/sources.list.d/web-src.sources"
  done
}

quorvex_web_apt() {
  local dir="$1"
  shift
  mkdir -p "$dir/cache"
  apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/sources.list.d" \
    -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" -o Debug::NoLocking=1 "$@"
}

# "libsdl2=2.26.5+dfsg-1 ..." for apt-get source.
quorvex_web_source_versions() {
  local entry source native version
  for entry in "${QUORVEX_WEB_SOURCES[@]}"; do
    source="${entry%%:*}"
    native="${entry##*:}"
    version=$(dpkg-query -W -f='${source:Version}' "$native" 2>/dev/null) || return 1
    echo "$source=$version"
  done
}

# What the cache depends on: the compiler, the sources' versions, the flags and this script.
quorvex_web_cache_key() {
  {
    emcc --version 2>/dev/null | head -n 1
    quorvex_web_source_versions
    echo "${QUORVEX_WEB_SDL_FLAGS[*]} ${QUORVEX_WEB_BULLET_FLAGS[*]} ${QUORVEX_WEB_RECAST_FLAGS[*]}"
    echo "$QUORVEX_WEB_CFLAGS"
    cat "${BASH_SOURCE[0]}"
  } | sha256sum | cut -c1-16
}

# Builds one unpacked source tree into the prefix with emcmake.
quorvex_web_build_one() {
  local src="$1" build="$2" prefix="$3"
  shift 3
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$QUORVEX_WEB_CFLAGS" \
    -DCMAKE_CXX_FLAGS="$QUORVEX_WEB_CFLAGS" "$@" >"$build.configure.log" 2>&1 ||
    { echo "quorvex: configuring $src failed; see $build.configure.log" >&2; return 1; }
  cmake --build "$build" -j "${QUORVEX_WEB_JOBS:-$(nproc)}" >"$build.build.log" 2>&1 ||
    { echo "quorvex: building $src failed; see $build.build.log" >&2; return 1; }
  cmake --install "$build" >"$build.install.log" 2>&1 ||
    { echo "quorvex: installing $src failed; see $build.install.log" >&2; return 1; }
}

# Bullet's full build has no switch for its other libraries; only these three are built.
quorvex_web_build_bullet() {
  local src="$1" build="$2" prefix="$3"
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$QUORVEX_WEB_CFLAGS" \
    -DCMAKE_CXX_FLAGS="$QUORVEX_WEB_CFLAGS" "${QUORVEX_WEB_BULLET_FLAGS[@]}" >"$build.configure.log" 2>&1 ||
    { echo "quorvex: configuring $src failed; see $build.configure.log" >&2; return 1; }
  cmake --build "$build" -j "${QUORVEX_WEB_JOBS:-$(nproc)}" --target LinearMath BulletCollision BulletDynamics \
    >"$build.build.log" 2>&1 || { echo "quorvex: building $src failed; see $build.build.log" >&2; return 1; }
  local lib header
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  for lib in LinearMath BulletCollision BulletDynamics; do
    find "$build" -name "lib$lib.a" -exec cp {} "$prefix/lib/" \;
  done
  (cd "$src/src" && find . -name '*.h' -print0 | while IFS= read -r -d '' header; do
    mkdir -p "$prefix/include/bullet/$(dirname "$header")"
    cp "$header" "$prefix/include/bullet/$header"
  done)
}

quorvex_web_build_cache() {
  local cache="$1" prefix="$2" work
  work="$cache/work"
  # Caches of other versions or flags are not used again.
  find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name apt ! -name work ! -name "$(basename "$prefix")" \
    -exec rm -rf {} +
  rm -rf "$work" "$prefix"
  mkdir -p "$work/src" "$prefix"
  echo "quorvex: building the web libraries into $prefix (once)" >&2
  quorvex_web_write_sources "$cache/apt"
  quorvex_web_apt "$cache/apt" update -qq >"$work/apt-update.log" 2>&1 ||
    { echo "quorvex: cannot read the source lists; see $work/apt-update.log" >&2; return 1; }
  local versions
  mapfile -t versions < <(quorvex_web_source_versions)
  (cd "$work/src" && quorvex_web_apt "$cache/apt" source -qq "${versions[@]}") >"$work/apt-source.log" 2>&1 ||
    { echo "quorvex: cannot fetch the sources; see $work/apt-source.log" >&2; return 1; }
  local sdl bullet recast
  sdl=$(find "$work/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
  bullet=$(find "$work/src" -maxdepth 1 -type d -name 'bullet-*' | head -n 1)
  recast=$(find "$work/src" -maxdepth 1 -type d -name 'recastnavigation-*' | head -n 1)
  quorvex_web_build_one "$sdl" "$work/sdl2" "$prefix" "${QUORVEX_WEB_SDL_FLAGS[@]}" &&
    quorvex_web_build_bullet "$bullet" "$work/bullet" "$prefix" &&
    quorvex_web_build_one "$recast" "$work/recast" "$prefix" "${QUORVEX_WEB_RECAST_FLAGS[@]}" || return 1
  rm -rf "$work/src"
  touch "$prefix/.complete"
}

quorvex_web_deps() {
  local root="$1" key cache prefix
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  key=$(quorvex_web_cache_key) || { echo "quorvex: the web libraries' versions are unknown" >&2; return 1; }
  cache="$root/build/web-deps"
  prefix="$cache/$key"
  if [[ ! -f "$prefix/.complete" ]]; then
    quorvex_web_build_cache "$cache" "$prefix" || return 1
  fi
  echo "$prefix"
}
