# Sourced by the scripts that run Windows programs under Wine.
#
# wine_prefix [--headless] PREFIX: exports WINEPREFIX, the Wine prefix
# PREFIX of the build's own, WINEDEBUG and WINEDLLOVERRIDES, and makes the
# prefix on first use, which takes Wine a while. --headless makes a new
# prefix without a display driver, so that windows can be made and driven
# with no X server (Wine's "null" graphics driver).
wine_prefix() {
    wine_headless=""
    if [ "$1" = "--headless" ]; then
        wine_headless=1
        shift
    fi
    export WINEPREFIX
    WINEPREFIX=$(realpath -m "$1")
    # Wine's error messages and none of its others: where Wine cannot start a
    # program, they are all that says why.
    export WINEDEBUG="${WINEDEBUG:--all,err+all}"
    # No offer to install Mono or Gecko, which nothing here needs.
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

    # The first program to come makes the prefix; any other waits for it.
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            wineboot --init >/dev/null 2>&1
            # Debian's Wine 8 looks for the fonts of its fonts-wine package in
            # the prefix's own Fonts folder only, where nothing puts them, and
            # shows a stand-in for "MS Sans Serif" and the other Windows fonts.
            ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
            wineserver --wait
            if [ -n "$wine_headless" ]; then
                # Once seen to be lost without a word while the machine was
                # busy, after which every window of the tests failed to open:
                # tried again until the saved registry holds it.
                for _ in 1 2 3; do
                    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 || true
                    wineserver --wait
                    grep -q '^"Graphics"="null"' "$WINEPREFIX/user.reg" && break
                done
                if ! grep -q '^"Graphics"="null"' "$WINEPREFIX/user.reg"; then
                    rm -f "$WINEPREFIX/system.reg" # made again by the next program
                    echo "$(basename "$0"): could not make $WINEPREFIX headless" >&2
                    exit 1
                fi
            fi
        fi
    ) 9>"$WINEPREFIX.lock"
}
