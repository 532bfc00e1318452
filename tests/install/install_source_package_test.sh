#!/bin/bash
# The Debian source package (debian/), as a distribution builds it:
# dpkg-buildpackage -us -uc from a clean copy of the tree (the files git
# knows or would add), twice, in different folders, at different times,
# with a different time zone, locale and umask; the two sets of .deb files
# and the two source packages must be the same bytes. Then: what the
# package holds, lintian --pedantic on the source and binary packages (no
# error, warning, info or pedantic tag beyond the overrides in debian/),
# and each autopkgtest of
# debian/tests/control run as autopkgtest runs it, against the package
# unpacked with dpkg -x into a scratch folder (TONNAGER_ROOT), so that the
# machine's own /usr is never touched.
# Skipped, with the reason, without git, dpkg-buildpackage, debhelper,
# lintian or the packages of Build-Depends.
#   install_source_package_test.sh [SOURCE_DIR]    (JOBS=2 builds with two jobs)
set -u
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
jobs=${JOBS:-2}
failures=0
passes=0
check() {  # WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then passes=$((passes + 1)); echo "ok: $what"; else failures=$((failures + 1)); echo "FAIL: $what"; fi
}
skip() { echo "skipped: $*"; exit 0; }

for tool in git dpkg-buildpackage dh lintian desktop-file-validate; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done
git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || skip "$src is not a git tree, so its clean files cannot be told"
(cd "$src" && dpkg-checkbuilddeps) || skip "the packages of Build-Depends are not all installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/tonnager-source-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The files git knows or would add, as a clean clone with this tree's
# changes holds them: no build folders.
clean_copy() {  # DEST
  mkdir -p "$1"
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
     xargs -0 cp -P --parents -t "$1")
}
build() {  # FOLDER TZ LOCALE UMASK
  clean_copy "$1/tonnager"
  (cd "$1/tonnager" && umask "$4" && TZ=$2 LC_ALL=$3 DEB_BUILD_OPTIONS="parallel=$jobs nocheck" \
     dpkg-buildpackage -us -uc >"$1/build.log" 2>&1)
}
# What a build gives that must be the same: the binary packages, and the
# source package (the same folder name, tonnager, names the tarball's top).
products() { (cd "$1" && ls ./*.deb ./*.dsc ./*.tar.xz); }

built() {  # FOLDER
  if ls "$1"/tonnager_*.deb >/dev/null 2>&1; then return 0; fi
  tail -40 "$1/build.log"
  return 1
}
started=$SECONDS
build "$work/first" UTC C.UTF-8 0022
check "dpkg-buildpackage -us -uc builds the packages" built "$work/first"
[ "$failures" -eq 0 ] || exit 1
build "$work/second/elsewhere" Pacific/Auckland C 0002
echo "two builds: $((SECONDS - started)) s"
check "the second build ends well" built "$work/second/elsewhere"
check "... with the same packages" test "$(products "$work/second/elsewhere")" = "$(products "$work/first")"
for product in $(products "$work/first"); do
  check "$product is the same bytes in both builds" cmp "$work/first/$product" "$work/second/elsewhere/$product"
done

deb=$(ls "$work/first/"tonnager_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
holds() { grep -qxF "./$1" "$work/files"; }
for file in usr/games/tonnager usr/share/tonnager/TONNAGER.GF usr/share/tonnager/window.compose \
  usr/share/man/man6/tonnager.6.gz usr/share/applications/tonnager.desktop \
  usr/share/icons/hicolor/48x48/apps/tonnager.png usr/share/mime/packages/tonnager.xml \
  usr/share/metainfo/org.example.tonnager.Tonnager.metainfo.xml usr/share/doc/tonnager/copyright \
  usr/share/doc/tonnager/changelog.gz usr/share/doc/tonnager/examples/MECH2/MEK/TBR00.MEK; do
  check "the package holds /$file" holds "$file"
done
check "... and its window module" grep -q '^\./usr/lib/[^/]*/tonnager/tonnager-window\.so$' "$work/files"
check "... and nothing in /usr/bin or /usr/local" bash -c "! grep -qE '^\./usr/(bin|local)/' '$work/files'"
check "it depends on libpng, which it loads when it writes a picture" bash -c "dpkg-deb -f '$deb' Depends | grep -q libpng16-16"
check "... and on SDL, which its window links" bash -c "dpkg-deb -f '$deb' Depends | grep -q libsdl2-2.0-0"
check "Built-Using names the fonts compiled in" bash -c \
  "dpkg-deb -f '$deb' Built-Using | grep -q 'console-data (= .*), console-setup (= '"

root=$work/root
dpkg -x "$deb" "$root"
entry=$root/usr/share/applications/tonnager.desktop
check "the menu entry passes desktop-file-validate" desktop-file-validate "$entry"
check "... and opens a variant file given to it" grep -qx 'Exec=/usr/games/tonnager %f' "$entry"
check "... of the package's MIME type" grep -qx 'MimeType=application/x-mechwarrior-variant;' "$entry"
check "the MIME type matches *.mek in any case" \
  grep -q '<glob pattern="\*\.mek" case-sensitive="false"/>' "$root/usr/share/mime/packages/tonnager.xml"

# The release named once: the changelog's version and date are the
# project's.
version=$(sed -n 's/^project(Tonnager VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
date=$(sed -n 's/^set(TONNAGER_RELEASE_DATE \(.*\))/\1/p' "$src/CMakeLists.txt")
check "debian/changelog's version is the project's ($version)" \
  test "$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)" = "$version"
check "... and its date the release date ($date)" \
  test "$(date -u +%F -d "$(dpkg-parsechangelog -l "$src/debian/changelog" -S Date)")" = "$date"

started=$SECONDS
lintian --pedantic --display-info --fail-on error,warning "$work/first/"*.changes >"$work/lintian" 2>"$work/lintian.err"
status=$?
echo "lintian: $((SECONDS - started)) s"
check "lintian --pedantic ends well" test "$status" -eq 0
# Whether the C++ library's code linked into the program uses unfortified
# libc calls moves with the code that uses it, so the override of that tag
# may go unused.
grep -E '^[EWIP]: ' "$work/lintian" | grep -v 'unused-override hardening-no-fortify-functions ' >"$work/lintian-tags"
check "... and reports no error, warning, info or pedantic tag" test ! -s "$work/lintian-tags"
cat "$work/lintian-tags"

# The tests of debian/tests/control as NAME<tab>COMMAND lines, parsed as
# autopkgtest parses it where autopkgtest is installed.
autopkgtests() {
  if [ -f /usr/share/autopkgtest/lib/testdesc.py ]; then
    /usr/bin/python3 - "$1" "$(dpkg --print-architecture)" <<'EOF'
import sys
sys.path.insert(0, '/usr/share/autopkgtest/lib')
import testdesc
listing, sys.stdout = sys.stdout, sys.stderr  # its reasons for skipping a test
tests, skipped = testdesc.parse_debian_source(sys.argv[1], [], sys.argv[2], auto_control=False)
for test in tests:
    print(test.name + '\t' + (test.command or test.path), file=listing)
sys.exit(1 if skipped else 0)
EOF
  else
    sed -n 's/^Tests: *//p' "$1/debian/tests/control" | tr ', ' '\n\n' | sed '/^$/d; s|.*|&\tdebian/tests/&|'
  fi
}
# Each of them as autopkgtest runs it: from the source tree, with a
# scratch folder of its own.
autopkgtests "$src" >"$work/autopkgtests"
check "debian/tests/control names its tests well" test "$?" -eq 0 -a -s "$work/autopkgtests"
while IFS=$'\t' read -r name command; do
  mkdir -p "$work/autopkgtest/$name"
  (cd "$work/first/tonnager" && AUTOPKGTEST_TMP="$work/autopkgtest/$name" TONNAGER_ROOT=$root \
     sh -c "$command" >"$work/autopkgtest/$name.log" 2>&1)
  status=$?
  check "autopkgtest $name passes against the built package" test "$status" -eq 0
  [ "$status" -eq 0 ] || cat "$work/autopkgtest/$name.log"
done <"$work/autopkgtests"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
