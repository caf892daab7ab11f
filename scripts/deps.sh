# Sourced by scripts/run and scripts/test: installs the Debian packages that are missing. Run
# by itself (scripts/deps.sh), it installs what building, installing and packaging need, and
# what the Windows build needs.
# Build and run: the toolchain, Qt 6, libpng and zlib (pictures are checked with them before Qt
# decodes them), the MIME database, an icon theme and fonts.
GLIMMERDECK_RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev libqt6svg6 qt6-qpa-plugins libpng-dev zlib1g-dev
  shared-mime-info adwaita-icon-theme hicolor-icon-theme
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev
)
# Tests: a virtual X server and a way to drive it, independent file readers (gdk-pixbuf through
# its Python bindings among them),
# another icon theme, the desktop-file / AppStream / man page validators, clang with libFuzzer,
# clang-format, what the file layer's tests use to set and read attributes, ACLs and file flags
# and to make a small full disk (attr, acl, e2fsprogs, mount), the desktop's icon cache tool (to
# write themes' caches as their packages do), and valgrind (instruction counts of the start-up,
# for the benchmarks).
GLIMMERDECK_TEST_PACKAGES=(
  xvfb xauth xdotool x11-utils
  attr acl e2fsprogs mount
  python3 python3-pil python3-xlib imagemagick icoutils python3-gi gir1.2-gdkpixbuf-2.0
  breeze-icon-theme
  desktop-file-utils appstream groff-base
  clang libclang-rt-14-dev clang-format
  gtk-update-icon-cache valgrind
)
# Packaging: cpack's Debian generator finds the program's libraries with dpkg-shlibdeps and file.
GLIMMERDECK_PACKAGE_PACKAGES=(dpkg-dev file)
# scripts/run, without a display: the virtual X server it suggests.
GLIMMERDECK_DISPLAY_PACKAGES=(xvfb)
# The Windows programs: the MinGW-w64 cross compilers of the posix thread model (64- and 32-bit),
# Wine to run the 64-bit tests, GoogleTest's sources to build it for Windows. Installed without
# recommends (glimmerdeck_install_lean): wine64 recommends wine32, whose loader /usr/bin/wine
# then prefers although this kernel cannot run 32-bit code. fonts-wine, another of its recommends,
# is named for docs/make_windows_screenshots.sh: Wine's own "MS Sans Serif", the window's font,
# and Marlett, its title bars' buttons.
GLIMMERDECK_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 fonts-wine googletest
)

glimmerdeck_install() {
  glimmerdeck_apt_install "" "$@"
}
# The same without the packages' recommends.
glimmerdeck_install_lean() {
  glimmerdeck_apt_install --no-install-recommends "$@"
}
# $1: an option for apt-get install ("" for none), then the packages.
glimmerdeck_apt_install() {
  local option=$1 missing=() pkg
  shift
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "error: these Debian packages are missing and you are not root: ${missing[*]}" >&2
      return 1
    fi
  fi
  # Checked here: the callers' set -e does not apply where this runs as a condition.
  if ! "${sudo[@]}" apt-get update -qq; then
    echo "error: apt-get update failed, so these Debian packages cannot be installed: ${missing[*]}" >&2
    return 1
  fi
  # Through env: sudo would drop the variable.
  if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ${option:+"$option"} "${missing[@]}"; then
    echo "error: apt-get install failed for: ${missing[*]}" >&2
    return 1
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  glimmerdeck_install "${GLIMMERDECK_RUN_PACKAGES[@]}" "${GLIMMERDECK_PACKAGE_PACKAGES[@]}"
  glimmerdeck_install_lean "${GLIMMERDECK_WINDOWS_PACKAGES[@]}"
fi
