# Shared by scripts/run and scripts/test: installs what is missing and builds the project.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${QUELLOR_BUILD_DIR:-$ROOT/build}"

# Debian packages the build, the tests and the desktop program need.
PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-serialport-dev libqt6serialport6-dev
    libsimpleini-dev libgtest-dev googletest
    fonts-noto-cjk           # Chinese texts on screen and in the printed report
    xvfb xauth               # the desktop program and its screenshots without a display
    poppler-utils            # pdftotext and pdftoppm for the report tests
    socat                    # pseudo-terminal pairs for the serial-port tests
    clang libclang-rt-14-dev # the sanitizer build of the tests and the fuzz targets; clang only
                             # recommends its sanitizer and libFuzzer runtimes
)

log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

install_packages() {
    local missing=()
    local p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        log "Missing packages (${missing[*]}) and no apt-get: install them by hand."
        return 1
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || { log "Need root or sudo to install: ${missing[*]}"; return 1; }
        sudo=(sudo)
    fi
    log "Installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_project [CMAKE_ARGS...]: the arguments go to every configure run.
build_project() {
    local generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    local werror=OFF
    [ -n "${CI:-}" ] && werror=ON
    if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
        log "Configuring in $BUILD_DIR"
        cmake -S "$ROOT" -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLOR_WERROR="$werror" "$@"
    else
        cmake -S "$ROOT" -B "$BUILD_DIR" -DQUELLOR_WERROR="$werror" "$@" >/dev/null
    fi
    log "Building"
    cmake --build "$BUILD_DIR" --parallel "$(nproc 2>/dev/null || echo 2)"
}
