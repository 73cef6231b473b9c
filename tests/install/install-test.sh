#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and runs the installed programs there: they must
# find their data in share/kmse, as nothing lies beside them. Validates the desktop entry and
# the file type when the validators are installed.
# Usage: install-test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
usr=$dest/usr
for file in bin/kmse bin/kmse-tool share/kmse/Libs/Lua40.xlib share/kmse/Languages/English.lng \
  share/applications/kmse.desktop share/mime/packages/kmse.xml share/icons/hicolor/scalable/apps/kmse.svg \
  share/bash-completion/completions/kmse-tool share/man/man1/kmse.1.gz share/man/man1/kmse-tool.1.gz \
  share/doc/kmse/copyright; do
  [ -e "$usr/$file" ] || fail "$file is not installed"
done

version=$("$usr/bin/kmse" --version) || fail "kmse --version failed"
[[ $version =~ ^kmse\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "kmse --version printed: $version"
help=$("$usr/bin/kmse" --help) || fail "kmse --help failed"
for kind in Libs Languages; do
  grep -qx "  $kind *$usr/share/kmse/$kind" <<<"$help" || fail "kmse does not take $kind from share/kmse:
$help"
done

libs=$("$usr/bin/kmse-tool" libs) || fail "kmse-tool libs failed: $libs"
grep -q "^Lua 4.0	.*$usr/share/kmse/Libs/Lua40.xlib\$" <<<"$libs" || fail "kmse-tool libs listed: $libs"
"$usr/bin/kmse-tool" script "$build/Sample.krp" >/dev/null || fail "kmse-tool script on the sample map failed"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/kmse.desktop" || fail "desktop entry not valid"
fi
if command -v update-mime-database >/dev/null; then
  mkdir -p "$dest/mime/packages"
  cp "$usr/share/mime/packages/kmse.xml" "$dest/mime/packages/"
  out=$(XDG_DATA_DIRS=$dest update-mime-database "$dest/mime" 2>&1)
  [ -z "$out" ] || fail "update-mime-database: $out"
  grep -q ':application/x-kaldoran-map:\*\.krp$' "$dest/mime/globs2" || fail "no *.krp glob"
  grep -qx 'application/x-kaldoran-map application/zip' "$dest/mime/subclasses" || fail "not a kind of ZIP"
fi
if command -v man >/dev/null; then
  for page in kmse kmse-tool; do
    out=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "manual page $page: $out"
  done
fi
exit 0
