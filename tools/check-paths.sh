#!/usr/bin/env bash
# Checks that every path the README names, and every program path that the scripts in tools/
# and bench/ start, exists once `make test` has built everything: a program that moved to
# another folder must not leave a command of the README or a script pointing at nothing.
#   tools/check-paths.sh [BUILD]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-build}
cd "$root"

missing=0
need() { # PATH WHERE
  if [ ! -e "$1" ]; then
    echo "check-paths: $2 names $1, which does not exist" >&2
    missing=1
  fi
}

# The README: inline code that is a relative path (a word with a slash or a file of the top
# folder), and the pictures. Fenced blocks are commands, checked by running them.
while IFS= read -r path; do
  case "$path" in
    build/*) path="$build/${path#build/}" ;;
    man/* | debian/*) path="desktop/$path" ;;
  esac
  need "$path" README.md
done < <(python3 - README.md <<'PY'
import re, sys
text = open(sys.argv[1], encoding='utf-8').read()
text = re.sub(r'^```.*?^```', '', text, flags=re.S | re.M)
names = set()
for code in re.findall(r'`([^`\n]+)`', text):
    # A path: no spaces, placeholders or variables; a slash, or one of the top folder's files.
    if re.fullmatch(r'[A-Za-z0-9._-]+(/[A-Za-z0-9._-]*)*', code) and (
            '/' in code or code in ('LICENSE', '.clang-tidy', 'README.md', 'Makefile')):
        names.add(code)
for picture in re.findall(r'\]\(([^)#]+)\)', text):
    if '://' not in picture:
        names.add(picture)
print('\n'.join(sorted(names)))
PY
)

# The scripts: each program or file they start from the build folder.
for script in tools/*.sh bench/*.sh; do
  while IFS= read -r path; do
    need "$build/${path#*/build/}" "$script"
  done < <(grep -ohE '"\$(root/build|build)/[A-Za-z0-9_./-]*(tellwick|bench)[A-Za-z0-9_./-]*"' "$script" |
             tr -d '"' | sed -E 's#^\$root/build/#x/build/#; s#^\$build/#x/build/#')
done

# The manual pages name the program; the installed one is checked by the install tests.
need "$build/tellwick" Makefile

if [ $missing -ne 0 ]; then exit 1; fi
echo "check-paths: every path named exists"
