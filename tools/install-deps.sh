#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and be tested.
# Only what is missing is installed; uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config make
  # program
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libsndfile1-dev libpulse-dev
  fonts-ipafont-gothic
  # benchmarks: watching the program's window appear
  libxcb1-dev
  # tests: headless windows, private audio server, fuzzing
  xvfb xauth x11-apps imagemagick
  pulseaudio pulseaudio-utils sox libsox-fmt-pulse libsox-fmt-base
  # tests: a file's content and a recording of it compared at one rate
  libsamplerate0-dev
  dbus-daemon
  clang libclang-rt-14-dev
  # single instance over a private session bus; the settings window with Noto CJK alone
  dbus fonts-noto-cjk
  # the armed message from outside: keys typed into the real windows; the guarded actions
  # from outside: the windows read through the accessibility bus and the X server
  xdotool x11-utils python3-gi gir1.2-atspi-2.0
  # lint
  clang-tidy clazy
  # desktop integration checks and the Debian package
  desktop-file-utils appstream shared-mime-info dpkg-dev fakeroot file librsvg2-bin libxml2-utils openbox
  lintian
  # GLib's own view of the desktop entry; a platform theme's big fonts; the accessibility bus
  libglib2.0-bin qt6ct at-spi2-core
  # xdg-open on a session with only a window manager, as the package recommends
  xdg-utils libfile-mimeinfo-perl
  # what a screen reader says of the program: Orca, its speech off, read from its log
  orca
)

# `install-deps.sh windows`: also what the Windows program needs, cross-built and tested
# under Wine, and its installer.
if [ "${1:-}" = windows ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 nsis zip unzip xdotool
    # the libraries' sources, unpacked and built into the cache
    dpkg-dev autoconf automake libtool
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
