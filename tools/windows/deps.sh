#!/usr/bin/env bash
# Builds the Windows (MinGW-w64, x86_64) libraries the program links from Debian's own source
# packages into a cache outside the repository, keyed by their versions:
#   deps.sh key      prints the cache folder (nothing is built)
#   deps.sh build    builds what is missing and prints the cache folder
# The folder counts only once everything in it is built (its .complete file).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
jobs=${KONFIG_JOBS:-$(nproc)}
say() { printf '== %s\n' "$*" >&2; }

# Source package versions: those of the Linux build's packages where they are installed (the
# Windows Qt must match the host moc/rcc/uic exactly), otherwise apt's candidate.
deb_version() {
  local v
  v=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true)
  [ -n "$v" ] || v=$(apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -1)
  [ -n "$v" ] || { say "no version known for $1"; exit 1; }
  printf '%s' "${v%+b[0-9]*}"
}
upstream() {
  local v=${1#*:}
  v=${v%-*}
  v=${v%%+*}
  printf '%s' "${v%.dfsg*}"
}

declare -A SRC=(
  [qt6-base]=qt6-base-dev [hidapi]=libhidapi-dev [qcustomplot]=libqcustomplot-dev
  [gettext]=libgettextpo-dev [sqlite3]=libsqlite3-dev [libzip]=libzip-dev [zlib]=zlib1g-dev
)
ORDER=(sqlite3 qt6-base hidapi qcustomplot gettext zlib libzip)
declare -A VER
for s in "${ORDER[@]}"; do VER[$s]=$(deb_version "${SRC[$s]}"); done
# The compiler's own version (its source package counts differently).
gcc_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null ||
  apt-cache show --no-all-versions g++-mingw-w64-x86-64-posix | sed -n 's/^Version: //p')
gcc_version=$(upstream "$gcc_version")
gtest_version=$(upstream "$(deb_version libgtest-dev)")

cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/konfig
key="windows-qt$(upstream "${VER[qt6-base]}")-hidapi$(upstream "${VER[hidapi]}")"
key+="-qcp$(upstream "${VER[qcustomplot]}")-gettext$(upstream "${VER[gettext]}")"
key+="-sqlite$(upstream "${VER[sqlite3]}")-zip$(upstream "${VER[libzip]}")-z$(upstream "${VER[zlib]}")"
key+="-gtest$gtest_version-gcc$gcc_version"
prefix=$cache_root/$key

if [ "${1:-}" = key ]; then
  printf '%s\n' "$prefix"
  exit 0
fi
[ "${1:-}" = build ] || { echo "usage: deps.sh key|build" >&2; exit 2; }
if [ -f "$prefix/.complete" ]; then
  printf '%s\n' "$prefix"
  exit 0
fi

work=$prefix.work
# Installed straight into the final folder (pkg-config and CMake files keep their paths);
# .complete marks it done.
stage=$prefix
mkdir -p "$work/src" "$work/build" "$stage"
export KONFIG_WINDOWS_PREFIX=$stage
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32
export PKG_CONFIG_LIBDIR=$stage/lib/pkgconfig

done_step() { [ -f "$work/.$1.done" ]; }
mark() { touch "$work/.$1.done"; }
timed() {
  local name=$1 t0=$SECONDS
  shift
  if done_step "$name"; then return 0; fi
  say "building $name for Windows (log: $work/$name.log)"
  if ! "$@" >"$work/$name.log" 2>&1; then
    tail -30 "$work/$name.log" >&2
    say "$name failed, see $work/$name.log"
    exit 1
  fi
  mark "$name"
  say "$name took $((SECONDS - t0)) s"
}

# apt-get source with a private deb-src list made from the machine's own deb entries, so the
# machine's apt configuration stays as it is.
fetch() {
  local apt=$work/apt
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt/sources.list"
  else
    : >"$apt/sources.list"
  fi
  local opts=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root)
  mkdir -p "$apt/cache/archives/partial"
  apt-get "${opts[@]}" update
  local s
  cd "$work/src"
  for s in "${ORDER[@]}"; do
    apt-get "${opts[@]}" source "$s=${VER[$s]}"
  done
}

srcdir() { find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -1; }
# An empty build folder NAME under the work folder, made the current one.
fresh() {
  rm -rf "${work:?}/build/$1" && mkdir -p "$work/build/$1" && cd "$work/build/$1"
}
# Configures, builds and installs the CMake project in SOURCE for Windows: NAME SOURCE [ARGS...]
cmake_project() {
  local name=$1 source=$2
  shift 2
  fresh "$name"
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" "$@" "$source"
  cmake --build . -j "$jobs"
  cmake --install .
}

# Debian's Qt source drops its bundled SQLite: the amalgamation is made from Debian's SQLite
# source with the host compiler, then built as a DLL.
build_sqlite() {
  local s
  s=$(srcdir sqlite3)
  fresh sqlite3
  "$s/configure" --disable-tcl >/dev/null
  make sqlite3.c
  local defs=(-DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE
    -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_SECURE_DELETE -DSQLITE_THREADSAFE=1
    '-DSQLITE_API=__declspec(dllexport)')
  $host-gcc-posix -O2 -shared "${defs[@]}" sqlite3.c -o libsqlite3-0.dll \
    -Wl,--out-implib,libsqlite3.dll.a
  mkdir -p "$stage/bin" "$stage/lib/pkgconfig" "$stage/include"
  cp libsqlite3-0.dll "$stage/bin/"
  cp libsqlite3.dll.a "$stage/lib/"
  cp sqlite3.h sqlite3ext.h "$stage/include/"
  cat >"$stage/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$stage
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $(upstream "${VER[sqlite3]}")
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
}

# Qt's Windows libraries, with the Linux moc/rcc/uic of the same version as host tools.
# tabletevent: Debian's source drops the wintab header; the Windows platform plugin of 6.4 needs
# OpenGL on (it is dynamic there).
build_qt() {
  cmake_project qtbase "$(srcdir qt6-base)" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF \
    -DQT_BUILD_TESTS=OFF -DFEATURE_tabletevent=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_system_sqlite=ON -DFEATURE_sql_sqlite=ON -DFEATURE_sql_odbc=OFF \
    -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF \
    -DSQLite3_INCLUDE_DIR="$stage/include" -DSQLite3_LIBRARY="$stage/lib/libsqlite3.dll.a"
}

build_hidapi() {
  cmake_project hidapi "$(srcdir hidapi)" -DBUILD_SHARED_LIBS=ON
}

# QCustomPlot as a DLL; apt-get source has applied Debian's patches (its CMake package, Qt 6).
build_qcustomplot() {
  cmake_project qcustomplot "$(srcdir qcustomplot)" -DBUILD_SHARED_LIBS=ON -DUSE_QT_VERSION=6
}

# Only libgettextpo (the .po reader) is needed: gnulib and that library of gettext-tools.
build_gettextpo() {
  local s
  s=$(srcdir gettext)
  fresh gettext
  "$s/configure" --host=$host --prefix="$stage" --enable-shared --disable-static --disable-nls \
    --disable-java --disable-csharp --disable-openmp --disable-curses --disable-libasprintf \
    --without-emacs --without-git --without-cvs CC=$host-gcc-posix CXX=$host-g++-posix
  make -C gettext-tools/gnulib-lib -j "$jobs"
  make -C gettext-tools/libgettextpo -j "$jobs"
  make -C gettext-tools/libgettextpo install
}

# Debian's zlib source drops the Windows resource file its CMake build wants: the library is
# compiled directly (all of zlib's C files, as zlib1.dll).
build_zlib() {
  local s
  s=$(srcdir zlib)
  fresh zlib
  # zconf.h.in is zconf.h as shipped (zlib's own CMake build moves that one aside).
  cp "$s/zconf.h.in" zconf.h
  local c
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    $host-gcc-posix -O2 -I. -c "$s/$c.c" -o "$c.o"
  done
  $host-gcc-posix -shared ./*.o -o zlib1.dll -Wl,--out-implib,libz.dll.a
  mkdir -p "$stage/bin" "$stage/lib" "$stage/include"
  cp zlib1.dll "$stage/bin/"
  cp libz.dll.a "$stage/lib/"
  cp "$s/zlib.h" zconf.h "$stage/include/"
}

build_libzip() {
  cmake_project libzip "$(srcdir libzip)" -DBUILD_SHARED_LIBS=ON -DBUILD_TOOLS=OFF \
    -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF
}

# GoogleTest from the Linux package's source, static as Debian builds it.
build_gtest() {
  cmake_project googletest /usr/src/googletest -DBUILD_SHARED_LIBS=OFF
}

# All of it parsed before it runs, so editing this file does not disturb a running build.
main() {
  t0=$SECONDS
  timed fetch fetch
  timed sqlite build_sqlite
  timed qtbase build_qt
  timed hidapi build_hidapi
  timed qcustomplot build_qcustomplot
  timed gettextpo build_gettextpo
  timed zlib build_zlib
  timed libzip build_libzip
  timed googletest build_gtest
  touch "$prefix/.complete"
  rm -rf "$work"
  say "Windows libraries built in $((SECONDS - t0)) s into $prefix"
  printf '%s\n' "$prefix"
}

main "$@"; exit $?
