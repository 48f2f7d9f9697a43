#!/usr/bin/env bash
# Builds the Debian package as `make package` does, into a folder of its own, and reads it
# back with dpkg-deb: the files the desktop needs and the packages the program needs.
# Usage: check_package.sh CPACK BUILD_DIR WORK_DIR EXPECTED_LIST
set -euo pipefail
cpack="$1" build="$2" work="$3" expected="$4"
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/tellwick_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { ls "$work"; fail "expected one tellwick_*.deb"; }
deb="${debs[0]}"
echo "package: $(basename "$deb")"

contents="$(dpkg-deb --contents "$deb")"
files="$(echo "$contents" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort)"
if ! diff -u <(LC_ALL=C sort "$expected") <(echo "$files"); then
  fail "the package's files differ from $expected (- missing, + unexpected)"
fi
echo "$contents" | grep -E '^-rwxr-xr-x root/root .* \./usr/bin/tellwick$' >/dev/null ||
  fail "usr/bin/tellwick is not an executable owned by root"

[ "$(dpkg-deb -f "$deb" Package)" = "tellwick" ] || fail "Package is not tellwick"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# Qt 6 widgets, libsndfile and libpulse through dpkg-shlibdeps; the font and Qt's Japanese
# texts by name, since the program only loads them at run time.
for package in libqt6widgets6 libqt6gui6 libqt6core6 libsndfile1 libpulse0 fonts-ipafont-gothic \
               qt6-translations-l10n; do
  echo "$depends" | tr ',' '\n' | grep -qE "^ *$package( |$)" || fail "Depends lacks $package"
done
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
# Wayland sessions run the program through XWayland.
recommends="$(dpkg-deb -f "$deb" Recommends)"
if echo "$recommends" | grep -q wayland; then fail "Recommends a Wayland plugin: $recommends"; fi
# xdg-open on a session with only a window manager knows the play-list type through it.
echo "$recommends" | tr ',' '\n' | grep -qE '^ *libfile-mimeinfo-perl *$' ||
  fail "Recommends lacks libfile-mimeinfo-perl"
# Typing Japanese needs an input method with a Qt 6 module; without XWayland, Qt's Wayland
# plugin. Both manual pages say which input methods work and what Wayland changes.
suggests="$(dpkg-deb -f "$deb" Suggests)"
echo "Suggests: $suggests"
echo "$suggests" | tr ',' '\n' | grep -qE '^ *fcitx5-frontend-qt6 \| ibus *$' ||
  fail "Suggests lacks fcitx5-frontend-qt6 | ibus"
echo "$suggests" | tr ',' '\n' | grep -qE '^ *qt6-wayland *$' || fail "Suggests lacks qt6-wayland"
dpkg-deb -x "$deb" "$work/root"
for page in "$work/root/usr/share/man/man1/tellwick.1.gz" "$work/root/usr/share/man/ja/man1/tellwick.1.gz"; do
  text="$(zcat "$page")"
  for word in fcitx5-frontend-qt6 ibus uim qt6-wayland; do
    echo "$text" | grep -q -- "$word" || fail "$(basename "$(dirname "$(dirname "$page")")")/tellwick.1 does not name $word"
  done
  echo "$text" | grep -qiE 'compositor|コンポジター' || fail "$page does not say that the compositor places the windows"
done
echo "PASS: $(basename "$deb")"
