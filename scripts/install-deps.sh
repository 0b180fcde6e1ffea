#!/bin/sh
# Installs the Debian packages that building, testing and running need.
# Idempotent and silent when everything is there already.
#   scripts/install-deps.sh          build, run and test
#   scripts/install-deps.sh fuzz     the above and the fuzzing toolchain
#   scripts/install-deps.sh screenshot  the above and ImageMagick
#   scripts/install-deps.sh package     the above and the Debian packaging tools and lintian
#   scripts/install-deps.sh windows     the above and the Windows cross-build,
#                                       Wine and a window manager for its tests
#   scripts/install-deps.sh web         the above and the page's build (emscripten) and
#                                       browser (Chromium, chromedriver), which the tests need too
#   scripts/install-deps.sh run      only what building and running the program needs
set -eu

run_packages="cmake ninja-build g++ make qt6-base-dev qt6-translations-l10n qt6-wayland"
packages="$run_packages pkgconf libgtest-dev libbenchmark-dev unicode-data fonts-dejavu-core xvfb xauth x11-utils
    xdotool xclip desktop-file-utils appstream libxcb-damage0-dev python3 at-spi2-core python3-pyatspi dbus-daemon
    weston xwayland wl-clipboard"
web_packages="emscripten nodejs chromium chromium-driver"
# The tests test the page too.
packages="$packages $web_packages"
if [ "${1:-}" = run ]; then
    packages=$run_packages
    shift
fi
for extra in "$@"; do
    case "$extra" in
    fuzz) packages="$packages clang-14 libclang-rt-14-dev" ;;
    screenshot) packages="$packages imagemagick" ;;
    package) packages="$packages dpkg-dev file lintian" ;;
    # wine64-preloader, which Debian only suggests: without it Wine now and
    # then fails to start a program (HACKING.md, Windows).
    windows)
        packages="$packages g++-mingw-w64-x86-64-posix googletest wine wine64 wine64-preloader fonts-wine openbox
            icoutils"
        ;;
    web) packages="$packages $web_packages" ;;
    *) echo "install-deps.sh: unknown group '$extra'" >&2; exit 2 ;;
    esac
done

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "install-deps.sh: missing packages:$missing; this script knows only Debian's apt-get" >&2
    exit 1
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing:$missing"
# Another apt (an unattended upgrade, a second make) may hold the package
# lists or the package lock for a while. apt-get install waits for the lock
# when told to; apt-get update does not, so it is tried again, for up to ten
# minutes in all, as long as a lock is what it fails on.
tries=0
while ! output=$($sudo apt-get update -qq 2>&1); do
    if ! echo "$output" | grep -q "Could not get lock" || [ $tries -ge 60 ]; then
        echo "$output" >&2
        exit 1
    fi
    [ $tries -gt 0 ] || echo "install-deps.sh: another apt holds the package lists; waiting for it" >&2
    tries=$((tries + 1))
    sleep 10
done
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    $missing >/dev/null
