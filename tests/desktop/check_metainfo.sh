#!/usr/bin/env bash
# The software-centre metadata: well-formed, valid for AppStream where its tool is installed,
# and consistent with the entry and the program's version.
# Usage: check_metainfo.sh PREFIX VERSION
set -euo pipefail
prefix="$1" version="$2"
fail() { echo "FAIL: $*"; exit 1; }

files=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#files[@]} -eq 1 ] && [ -f "${files[0]}" ] || fail "expected one metainfo file"
file="${files[0]}"
xmllint --noout "$file" || fail "$file is not well-formed"

id="$(xmllint --xpath 'string(/component/id)' "$file")"
[ "$(basename "$file")" = "$id.metainfo.xml" ] || fail "file name does not follow the id '$id'"
launchable="$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$file")"
[ -f "$prefix/share/applications/$launchable" ] || fail "launchable '$launchable' is not installed"
# One id for the desktop: the entry is named by it, and the entry's old name is given as one
# the program had, so that software centres and docks take the old entry's settings over.
[ "$launchable" = "$id.desktop" ] || fail "the entry '$launchable' is not named by the id '$id'"
[ "$(xmllint --xpath 'string(/component/provides/id)' "$file")" = "tellwick.desktop" ] ||
  fail "the entry's old name tellwick.desktop is not among the ids it provides"
release="$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$file")"
[ "$release" = "$version" ] || fail "release '$release' is not the program's version $version"
for path in '/component/summary[not(@xml:lang)]' '/component/summary[@xml:lang="ja"]' \
            '/component/description/p[not(@xml:lang)]' '/component/description/p[@xml:lang="ja"]' \
            '/component/screenshots/screenshot[@type="default"]/image'; do
  [ -n "$(xmllint --xpath "string($path)" "$file")" ] || fail "nothing at $path"
done

[ "$(xmllint --xpath 'string(/component/project_license)' "$file")" = "GPL-3.0-or-later" ] ||
  fail "project_license is not GPL-3.0-or-later"
grep -q 'SPDX-License-Identifier: CC0-1.0' "$file" || fail "no SPDX line matching metadata_license"

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$file" || fail "appstreamcli validate"
else
  echo "appstreamcli is not installed: AppStream validation left out"
fi
echo "PASS: $file"
