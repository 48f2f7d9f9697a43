#!/usr/bin/env bash
# Cross-builds, into a per-user cache, the libraries the Windows program links statically: Qt's
# qtbase and libsndfile with its codecs, each from the source of the Debian package this
# machine's own libraries come from. A finished library leaves a stamp and is not built again;
# once all are built, their sources and licence texts are kept in the cache and the work
# folder goes.
#
#   tools/windows/build-cache.sh [JOBS]
#
# The cache is $TELLWICK_WIN_CACHE, by default ~/.cache/tellwick/qt-6.4.2-mingw.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
jobs=${1:-6}
prefix=${TELLWICK_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tellwick/qt-6.4.2-mingw}
work="$prefix.work"
toolchain="$top/cmake/mingw-w64-x86_64.cmake"
triplet=x86_64-w64-mingw32
export TELLWICK_WIN_PREFIX="$prefix"

mkdir -p "$prefix" "$work"

# Debian's source packages, fetched through a private apt list so that the machine's own
# sources stay as they are. The deb-src lines name the same archive as the machine's deb lines.
apt_dir="$work/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=$(id -un)" -q)
only_signatures_missing() {  # in the package's folder: every file of the .dsc but *.asc is here
  local name
  for name in $(sed -n '/^Checksums-Sha256:/,/^[^ ]/p' ./*.dsc | awk 'NF == 3 {print $3}'); do
    case "$name" in *.asc) ;; *) [ -f "$name" ] || return 1 ;; esac
  done
  sed -n '/^Checksums-Sha256:/,/^[^ ]/p' ./*.dsc | awk 'NF == 3 && $3 !~ /\.asc$/ {print $1 "  " $3}' |
    sha256sum --quiet -c - >&2
}
fetch_source() {  # package → prints the unpacked folder
  local package=$1
  if [ ! -f "$apt_dir/lists.done" ]; then
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    local uris
    uris=$(grep -h '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | awk '{print $2}' | head -1)
    uris=${uris:-http://deb.debian.org/debian}
    {
      echo "deb-src $uris bookworm main"
      echo "deb-src $uris bookworm-updates main"
      echo "deb-src ${uris%/debian}/debian-security bookworm-security main"
    } >"$apt_dir/sources.list"
    apt-get "${apt_opts[@]}" update >&2
    touch "$apt_dir/lists.done"
  fi
  local dir="$work/src/$package"
  if [ ! -f "$dir.unpacked" ]; then
    rm -rf "$dir"; mkdir -p "$dir"
    # The archive lacks some upstream signature files (.asc); their absence fails apt's
    # download, though every file the unpacking needs has arrived, checked against the .dsc.
    (cd "$dir" && { apt-get "${apt_opts[@]}" source --download-only "$package" >&2 ||
                      only_signatures_missing; } &&
       dpkg-source --no-check -x ./*.dsc tree >&2)
    touch "$dir.unpacked"
  fi
  echo "$dir/tree"
}

cross_cmake() {  # name source [cmake options...]: configure, build and install one library
  local name=$1 source=$2; shift 2
  cmake -S "$source" -B "$work/build/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
  nice cmake --build "$work/build/$name" -j "$jobs"
  cmake --install "$work/build/$name"
}

cross_autotools() {  # name source [configure options...]
  local name=$1 source=$2; shift 2
  local build="$work/build/$name"
  rm -rf "$build"; mkdir -p "$build"
  (cd "$build" &&
     PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
       "$source/configure" --host=$triplet --prefix="$prefix" --enable-static --disable-shared \
         CC=$triplet-gcc-posix CXX=$triplet-g++-posix "$@" &&
     nice make -j "$jobs" && make install)
}

built() { [ -f "$prefix/.built-$1" ]; }
mark() { touch "$prefix/.built-$1"; }

build_qtbase() {
  built qtbase && return 0
  local src; src=$(fetch_source qt6-base)
  # Debian's source leaves out wintab.h (tablet events); Direct2D and DirectWrite 3 need
  # headers MinGW lacks for the windows platform plugin to link. The windows plugin needs
  # OpenGL in 6.4, so it stays on (loaded at run time). D-Bus, SQL, printing and TLS have no
  # use in the program.
  cross_cmake qtbase "$src" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_opengl_dynamic=ON
  mark qtbase
}

# libsndfile with the codecs it reads on Linux: FLAC, Ogg Vorbis, Opus and MP3 (mpg123 to
# read, LAME because libsndfile's MP3 support asks for both).
build_codecs() {
  local src
  if ! built libogg; then
    src=$(fetch_source libogg)
    cross_cmake libogg "$src" -DINSTALL_DOCS=OFF
    mark libogg
  fi
  if ! built libvorbis; then
    src=$(fetch_source libvorbis)
    cross_cmake libvorbis "$src"
    mark libvorbis
  fi
  if ! built flac; then
    src=$(fetch_source flac)
    cross_cmake flac "$src" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF \
      -DBUILD_CXXLIBS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF \
      -DWITH_FORTIFY_SOURCE=OFF
    mark flac
  fi
  if ! built opus; then
    src=$(fetch_source opus)
    # Debian's source leaves out the CMake helpers; its configure script is there.
    cross_autotools opus "$src" --disable-doc --disable-extra-programs --disable-stack-protector
    mark opus
  fi
  if ! built mpg123; then
    src=$(fetch_source mpg123)
    cross_autotools mpg123 "$src" --with-cpu=generic \
      --disable-modules
    mark mpg123
  fi
  if ! built lame; then
    src=$(fetch_source lame)
    cross_autotools lame "$src" --disable-frontend --disable-decoder --disable-gtktest
    mark lame
  fi
}

build_sndfile() {
  built libsndfile && return 0
  local src; src=$(fetch_source libsndfile)
  # The codecs are static libraries, not DLLs, which their headers must be told.
  cross_cmake libsndfile "$src" -DCMAKE_C_FLAGS="-DFLAC__NO_DLL" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DENABLE_CPACK=OFF \
    -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=ON -DBUILD_REGTEST=OFF -DINSTALL_MANPAGES=OFF \
    -DENABLE_PACKAGE_CONFIG=ON -DINSTALL_PKGCONFIG_MODULE=ON
  mark libsndfile
}

packages=(qt6-base libogg libvorbis flac opus mpg123 lame libsndfile)

# What the licences of the linked-in libraries ask for, kept in the cache beside them:
#   source/PACKAGE/   the Debian source package as fetched (.dsc, upstream tarballs and the
#                     Debian tarball with its patches), the exact source that was built
#   licenses/PACKAGE/ its copyright file and licence texts; for Qt also those of the code its
#                     own build bundles (FreeType, HarfBuzz, libpng, libjpeg, PCRE2, zlib ...)
copy_licence_files() {  # from-folder to-folder: the licence texts lying in from-folder itself
  local from=$1 to=$2 file
  mkdir -p "$to"
  while IFS= read -r -d '' file; do cp "$file" "$to/"; done < <(
    find "$from" -maxdepth 1 -type f \( -iname '*licen[cs]e*' -o -iname 'copying*' \
      -o -iname 'copyright*' -o -iname 'ftl.txt' -o -iname 'qt_attribution.json' \) -print0)
}
collect_notices() {
  built notices && return 0
  local package tree folder name
  rm -rf "$prefix/source" "$prefix/licenses"
  for package in "${packages[@]}"; do
    tree=$(fetch_source "$package")
    mkdir -p "$prefix/source/$package"
    for name in $(sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "$tree"/../*.dsc | awk 'NF == 3 {print $3}'); do
      [ -f "$tree/../$name" ] && cp "$tree/../$name" "$prefix/source/$package/"
    done
    cp "$tree"/../*.dsc "$prefix/source/$package/"
    copy_licence_files "$tree" "$prefix/licenses/$package"
    cp "$tree/debian/copyright" "$prefix/licenses/$package/debian-copyright"
  done
  tree=$(fetch_source qt6-base)
  cp -r "$tree/LICENSES" "$prefix/licenses/qt6-base/LICENSES"
  for folder in "$tree"/src/3rdparty/* "$tree"/src/3rdparty/freetype/docs; do
    [ -f "$folder/qt_attribution.json" ] || [ -f "$folder/FTL.TXT" ] || continue
    case "$(basename "$folder")" in
      # Not built for Windows: Android, WebAssembly, X11, D-Bus and Vulkan code.
      android|wasm|xcb|dbus-ifaces|gradle|VulkanMemoryAllocator|forkfd) continue ;;
    esac
    name=$(basename "$folder"); [ "$name" = docs ] && name=freetype
    copy_licence_files "$folder" "$prefix/licenses/qt6-base/3rdparty/$name"
  done
  mark notices
}

case "${2:-all}" in
  qtbase) build_qtbase ;;
  sound) build_codecs; build_sndfile ;;
  sources) for p in "${packages[@]}"; do fetch_source "$p" >/dev/null; done ;;
  all) build_qtbase; build_codecs; build_sndfile; collect_notices ;;
esac
if built qtbase && built libsndfile && built notices; then
  touch "$prefix/.complete"
  # The sources, the unpacked trees and the build folders (some 5 GB) have done their work:
  # what is kept of them is in source/ and licenses/.
  rm -rf "$work"
fi
