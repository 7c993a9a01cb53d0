#!/usr/bin/env bash
# Every verb of `./dev` stops at the first step that fails, names it in one line and exits non-zero:
# here `./dev build` in a copy of the entry script whose npm fails, as it does when the registry cannot
# be reached, while the icons are already in place, so the setup's last step would succeed.
set -euo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/Resources" "$work/bin"
cp "$source/dev" "$source/debian-packages.txt" "$tree/"
cp "$source/scripts/fetch-npm-files" "$tree/scripts/"
cp "$source/Resources/fonts.lock" "$source/Resources/icons.lock" "$tree/Resources/"
cat >"$work/bin/npm" <<'NPM'
#!/bin/sh
echo "npm error code E404" >&2
echo "npm error 404 Not Found - the registry cannot be reached" >&2
exit 1
NPM
chmod +x "$work/bin/npm"
icons="$tree/Resources/Icons/fetched"
mkdir -p "$icons"
cp "$tree/Resources/icons.lock" "$icons/.lock"
grep -v '^\s*#' "$tree/Resources/icons.lock" | awk 'NF == 4 { print $4 }' | while read -r name; do
    : >"$icons/$name"
done

status=0
PATH="$work/bin:$PATH" "$tree/dev" build >"$work/output" 2>&1 || status=$?

fail() {
    echo "$1" >&2
    echo "--- ./dev build printed:" >&2
    cat "$work/output" >&2
    exit 1
}
[ "$status" -ne 0 ] || fail "./dev build exited 0 although npm failed"
grep -qx "./dev: fetching the fonts of Resources/fonts.lock failed (exit 1)" "$work/output" ||
    fail "no line names the failed step"
grep -q "^@expo-google-fonts/[a-z-]*@[0-9.]*: npm pack failed for Resources/fonts.lock: npm error 404" "$work/output" ||
    fail "no line names the package and npm's reason"
[ ! -e "$tree/build" ] && ! grep -q configuring "$work/output" || fail "the build ran after the failed step"
echo "./dev build stopped at the failed fetch"
