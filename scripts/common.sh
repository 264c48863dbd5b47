# Shared by scripts/run, scripts/test and scripts/package: installs what is missing and builds.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${QUELLOR_BUILD_DIR:-$ROOT/build}"

# Debian packages the build, the tests and the desktop program need: real package names, which
# dpkg-query reports once installed (never a virtual one).
PACKAGES=(
    build-essential cmake ninja-build pkg-config file
    qt6-base-dev qt6-serialport-dev
    libxkbcommon-dev         # what Qt's CMake files look for, so the set-up says nothing about it
    qt6-translations-l10n    # Qt's own buttons and dialogs in Chinese
    libsimpleini-dev libgtest-dev googletest
    fonts-noto-cjk           # Chinese texts on screen and in the printed report
    xvfb xauth               # the desktop program and its screenshots without a display
    poppler-utils            # pdftotext and pdftoppm for the report tests
    socat                    # pseudo-terminal pairs for the serial-port tests
    help2man librsvg2-bin    # the manual pages and the icons of the package
    clang libclang-rt-14-dev # the sanitizer build of the tests and the fuzz targets; clang only
                             # recommends its sanitizer and libFuzzer runtimes
)

# What checks the Debian package besides (scripts/package).
PACKAGE_CHECKS=(desktop-file-utils appstream lintian)

log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

# Whether a window can be shown: on Linux only with a display (a desktop session, or xvfb-run).
have_display() {
    [ "$(uname -s)" != Linux ] || [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]
}

# Tells how to run a script again, with the same arguments, on a virtual display.
tell_virtual_display() {
    log "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)."
    echo "Start Quellor CPS from a desktop session, or on a virtual display with:" >&2
    printf "    xvfb-run -a -s '-screen 0 1280x800x24'" >&2
    printf ' %q' "$@" >&2
    echo >&2
}

# The names among the arguments that dpkg does not report as installed.
missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$p"
    done
}

# Installs those of the given packages (default: PACKAGES) that are missing. Calls apt-get only
# when something is missing; without root and sudo it prints the command to run instead.
install_packages() {
    [ $# -gt 0 ] || set -- "${PACKAGES[@]}"
    local missing=()
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    local command="apt-get install -y --no-install-recommends ${missing[*]}"
    if ! command -v apt-get >/dev/null 2>&1; then
        log "Missing packages (${missing[*]}) and no apt-get: install them by hand."
        return 1
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            log "Missing packages: ${missing[*]}"
            echo "Install them as root, then run this again:" >&2
            echo "    apt-get update && $command" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    log "Installing ${missing[*]}"
    # apt's progress goes to a log that is shown only when something fails.
    local out
    out="$(mktemp)"
    if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            -o Dpkg::Use-Pty=0 "${missing[@]}"; } >"$out" 2>&1; then
        cat "$out" >&2
        rm -f "$out"
        log "Installing ${missing[*]} failed (apt's words above)."
        return 1
    fi
    rm -f "$out"
}

# build_project [CMAKE_ARGS...]: the arguments go to every configure run.
build_project() {
    local generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    # Warnings are errors in every build, CI's and everyone's, so one build folder serves both.
    if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
        log "Configuring in $BUILD_DIR"
        cmake -S "$ROOT" -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DQUELLOR_WERROR=ON "$@" >/dev/null
    else
        cmake -S "$ROOT" -B "$BUILD_DIR" -DQUELLOR_WERROR=ON "$@" >/dev/null
    fi
    log "Building"
    cmake --build "$BUILD_DIR" --parallel "$(nproc 2>/dev/null || echo 2)"
}
