#!/usr/bin/env bash
# Cross-builds the libraries the Windows edition links that Debian does not
# ship for mingw-w64: SDL2 and libpng from Debian's own source packages of
# the versions this Debian ships, GoogleTest from the sources libgtest-dev
# installs. zlib is libz-mingw-w64-dev's. The result is a prefix in
#   ${XDG_CACHE_HOME:-~/.cache}/tonnager/windows-deps/KEY
# where KEY names the versions and this script's and the toolchain file's
# hashes, so a change of either builds anew. Prints the prefix.
#
# The source packages come through apt-get source from the deb-src twins of
# the machine's own configured `deb` entries, kept in a private apt folder
# under the cache: the machine's apt configuration is not changed.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
toolchain=$root/cmake/mingw-w64.cmake
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tonnager/windows-deps
jobs=${JOBS:-$(nproc)}

log() { echo "windows deps: $*" >&2; }

# The version apt would install of a binary package, as its source's version
# (a binary-only rebuild's +bN dropped).
candidate_version() {
  local version
  version=$(apt-cache policy "$1" | sed -n 's/^ *Candidate: //p')
  if [ -z "$version" ] || [ "$version" = "(none)" ]; then
    version=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true)
  fi
  [ -n "$version" ] || { log "no version of $1 is known to apt"; exit 1; }
  echo "${version%+b[0-9]*}"
}

sdl_version=$(candidate_version libsdl2-dev)
png_version=$(candidate_version libpng-dev)
gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev)
recipe_hash=$(cat "$0" "$toolchain" | sha256sum | cut -c1-12)
key="sdl2-${sdl_version}_png-${png_version}_gtest-${gtest_version}_${recipe_hash}"
prefix=$cache/$key

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# deb-src lines for every `deb` entry of the machine's sources, in both the
# one-line and the deb822 formats.
write_source_list() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "")
          printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n%s\n", uris, suites, comps, \
                 signed != "" ? "Signed-By: " signed "\n" : ""
        types = uris = suites = comps = signed = enabled = ""
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ /, ""); value = $0 }
      key == "Types" { types = value }
      key == "URIs" { uris = value }
      key == "Suites" { suites = value }
      key == "Components" { comps = value }
      key == "Signed-By" { signed = value }
      key == "Enabled" { enabled = value }
      END { flush() }
    ' "$file"
  done
}

apt_dir=$cache/apt
apt_options=(
  -o Dir::Etc::sourcelist="$apt_dir/sources.list"
  -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
  -o APT::Sandbox::User=root
  -o Debug::NoLocking=1
)

fetch_sources() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  : >"$apt_dir/sources.list"
  write_source_list >"$apt_dir/sources.list.d/machine.sources"
  grep -q deb-src "$apt_dir/sources.list" "$apt_dir/sources.list.d/machine.sources" || {
    log "the machine's apt sources have no deb entries to take source packages from"
    exit 1
  }
  log "reading the source package lists (private apt folder $apt_dir)"
  apt-get "${apt_options[@]}" update -qq
  fetch_source "$1" libsdl2 "$sdl_version"
  fetch_source "$1" libpng1.6 "$png_version"
}

# The wanted version of a source package, else (when the archive no longer
# or not yet serves it) the others it lists of the same upstream release,
# newest first.
fetch_source() {
  local folder=$1 package=$2 wanted=$3 version
  local versions=("$wanted")
  mapfile -t -O 1 versions < <(apt-cache "${apt_options[@]}" showsrc "$package" |
    sed -n 's/^Version: //p' | grep -F "${wanted%%-*}-" | grep -vxF "$wanted" | sort -rV)
  for version in "${versions[@]}"; do
    log "fetching $package $version"
    if (cd "$folder" && apt-get "${apt_options[@]}" source -qq "$package=$version" >/dev/null 2>&1); then
      echo "$package $version" >>"$folder/versions"
      return 0
    fi
    log "$package $version could not be fetched"
  done
  log "no source of $package ${wanted%%-*} could be fetched"
  exit 1
}

cross_cmake() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DTONNAGER_WINDOWS_DEPS="$prefix" \
    "$@" >"$build.log" 2>&1 || { tail -30 "$build.log" >&2; exit 1; }
  cmake --build "$build" -j"$jobs" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; exit 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; exit 1; }
}

mkdir -p "$cache"
work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
fetch_sources "$work"

sdl_source=$(find "$work" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
png_source=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)
[ -d "$sdl_source" ] && [ -d "$png_source" ] || { log "apt-get source unpacked no sources"; exit 1; }

mingw_lib=/usr/x86_64-w64-mingw32/lib
log "building SDL2 (static)"
cross_cmake "$sdl_source" "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON
log "building libpng (static)"
cross_cmake "$png_source" "$work/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$mingw_lib/libz.a" -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
log "building GoogleTest"
cross_cmake /usr/src/googletest "$work/gtest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON

# The licence texts of what is linked, for the zip and the installer.
mkdir -p "$prefix/licences"
cp "$sdl_source/LICENSE.txt" "$prefix/licences/SDL2.txt"
cp "$png_source/LICENSE" "$prefix/licences/libpng.txt"
cp "$sdl_source/debian/copyright" "$prefix/licences/SDL2-debian-copyright.txt"
cp "$png_source/debian/copyright" "$prefix/licences/libpng-debian-copyright.txt"
cp "$work/versions" "$prefix/versions.txt"
echo "$key" >"$prefix/.complete"
# Builds of other versions stay: another work tree may still use them
# (rm -rf ~/.cache/tonnager/windows-deps frees them all).
echo "$prefix"
