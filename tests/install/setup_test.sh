#!/usr/bin/env bash
# The set-up's package check (scripts/common.sh), with stand-ins for dpkg-query, apt-get, sudo and
# id that record what they are asked: apt-get only when something is missing, and without root
# or sudo the command to run instead.
#   setup_test.sh SOURCE_DIR stubs    the check against stand-ins
#   setup_test.sh SOURCE_DIR listed   the real package list against the real dpkg (exit 77: skipped)
set -uo pipefail
source_dir="$1"
mode="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if [ "$mode" = listed ]; then
    # After the set-up, dpkg reports every listed package as installed; a virtual or misspelt
    # name never is, and would make every run call apt-get.
    # shellcheck source=/dev/null
    source "$source_dir/scripts/common.sh"
    mapfile -t missing < <(missing_packages "${PACKAGES[@]}")
    if [ ${#missing[@]} -gt 0 ]; then
        if [ -n "${CI:-}" ]; then
            echo "FAIL: listed but not installed after the set-up: ${missing[*]}" >&2
            exit 1
        fi
        echo "skipped: not installed here (scripts/test installs them): ${missing[*]}"
        exit 77
    fi
    echo "every listed package is installed: nothing for apt-get to do"
    exit 0
fi

# A PATH of stand-ins and the few real tools the check uses; no sudo unless a case puts one there.
tools="$work/tools"
mkdir -p "$tools"
for t in grep cat mktemp rm dirname env; do
    ln -s "$(command -v "$t")" "$tools/$t"
done
cat >"$tools/dpkg-query" <<'STUB'
#!/bin/bash
name="${!#}"
for p in $STUB_INSTALLED; do
    [ "$p" = "$name" ] && { echo "install ok installed"; exit 0; }
done
echo "dpkg-query: no packages found matching $name" >&2
exit 1
STUB
cat >"$tools/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >>"$STUB_LOG"
STUB
cat >"$tools/id" <<'STUB'
#!/bin/bash
echo "$STUB_UID"
STUB
sudo_stub="$work/sudo"
cat >"$sudo_stub" <<'STUB'
#!/bin/bash
echo "sudo $1" >>"$STUB_LOG"
exec "$@"
STUB
chmod +x "$tools"/* "$sudo_stub"

# Case: uid, whether sudo exists, installed packages, packages asked for, exit status, the
# commands apt-get is expected to run (| between them, "" for none), a text expected on stderr.
cases=(
    "0|no|a b c|a b c|0||"
    "0|no|b|a b c|0|apt-get update -qq|apt-get install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0 a c|"
    "1000|yes|a|a b|0|apt-get update -qq|apt-get install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0 b|"
    "1000|yes|a b|a b|0||"
    "1000|no|a|a b c|1||apt-get install -y --no-install-recommends b c"
    "1000|no|a b c|a b c|0||"
)
for c in "${cases[@]}"; do
    IFS='|' read -r uid has_sudo installed asked status calls1 calls2 said <<<"$c"
    expected=""
    [ -n "$calls1" ] && expected="$calls1"$'\n'"$calls2"
    log="$work/apt.log"
    : >"$log"
    rm -f "$tools/sudo"
    [ "$has_sudo" = yes ] && ln -s "$sudo_stub" "$tools/sudo"
    # shellcheck disable=SC2086
    err="$(STUB_INSTALLED="$installed" STUB_LOG="$log" STUB_UID="$uid" PATH="$tools" \
        "$BASH" -c 'source "$1/scripts/common.sh" && shift && install_packages "$@"' _ "$source_dir" $asked 2>&1)"
    got_status=$?
    [ "$got_status" = "$status" ] || fail "[$c] exit status $got_status, expected $status: $err"
    got="$(grep '^apt-get' "$log")"
    [ "$got" = "$expected" ] || fail "[$c] apt-get was asked:"$'\n'"${got:-(nothing)}"$'\n'"expected:"$'\n'"${expected:-(nothing)}"
    if [ "$has_sudo" = yes ] && [ -n "$expected" ]; then
        grep -q '^sudo env' "$log" || fail "[$c] apt-get not through sudo"
    fi
    if [ "$uid" = 0 ] && grep -q '^sudo' "$log"; then
        fail "[$c] sudo as root"
    fi
    [ -z "$said" ] || [[ "$err" == *"$said"* ]] || fail "[$c] stderr lacks '$said': $err"
done

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "${#cases[@]} cases of the package check passed"
