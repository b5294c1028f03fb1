#!/usr/bin/env bash
# ./konfig windows: the Windows libraries (built once, cached), the cross build with its tests
# under Wine, the self-contained folder, its zip and the installer, each checked under Wine.
#   build.sh WERROR(ON|OFF)
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
werror=${1:-OFF}
build=$repo/${KONFIG_WINDOWS_DIR:-build-windows}
jobs=${KONFIG_JOBS:-$(nproc)}
say() { printf '== %s\n' "$*" >&2; }

main() {
  local t0=$SECONDS prefix
  prefix=$(tools/windows/deps.sh build | tail -1)
  say "Windows libraries: $prefix"
  local version
  version=$(sed -n 's/^project(konfigsoftware VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

  local t_build=$SECONDS
  # CTest's emulator: one program (GoogleTest's discovery takes no emulator arguments).
  mkdir -p "$build"
  printf '#!/bin/sh\nexec "%s" "%s" "%s" "$@"\n' "$repo/tools/windows/wine.sh" "$prefix" \
    "$build/wine" >"$build/wine-run"
  chmod +x "$build/wine-run"
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DKONFIG_WINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKONFIG_WERROR="$werror" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$build/wine-run" >/dev/null
  cmake --build "$build" -j "$jobs"
  say "cross build took $((SECONDS - t_build)) s"

  # The folder is laid out unstripped beside the build (for a debugger), then copied and every
  # executable and DLL in the copy stripped: the MinGW runtime and Qt carry half the folder's
  # size in debug sections.
  local folder=$build/Konfigsoftware-$version unstripped=$build/Konfigsoftware-$version-unstripped
  rm -rf "$folder" "$unstripped"
  cmake --install "$build" --prefix "$unstripped" >/dev/null
  cp -a "$unstripped" "$folder"
  find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0 |
    xargs -0 x86_64-w64-mingw32-strip --strip-unneeded
  tools/windows/check_imports.sh "$folder"
  (cd "$build" && rm -f "Konfigsoftware-$version-win64.zip" &&
    zip -qr "Konfigsoftware-$version-win64.zip" "Konfigsoftware-$version")
  say "folder $(du -sh "$folder" | cut -f1) (unstripped $(du -sh "$unstripped" | cut -f1))," \
    "zip $(du -h "$build/Konfigsoftware-$version-win64.zip" | cut -f1)"

  local setup=$build/Konfigsoftware-$version-setup.exe
  tools/windows/make_installer.sh "$folder" "$version" "$build/generated/konfigsoftware.ico" "$setup"
  say "installer $(du -h "$setup" | cut -f1)"

  # Wine needs a display even for offscreen runs; one server for all runs saves its start-up.
  local t_test=$SECONDS
  xvfb-run -a -s "-screen 0 1600x1000x24" tools/windows/test_under_wine.sh "$prefix" "$build" \
    "$folder" "$setup" "$version"
  say "tests under Wine took $((SECONDS - t_test)) s"
  say "Windows build, tests, folder, zip and installer took $((SECONDS - t0)) s"
}

main "$@"; exit $?
