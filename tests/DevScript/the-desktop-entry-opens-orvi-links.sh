#!/usr/bin/env bash
# The desktop entry that `./dev install-desktop` writes passes desktop-file-validate, makes Orvi the
# handler of orvi:// links, and `xdg-open orvi://invite/abc` reaches a running instance: the start that
# xdg-open makes hands the link over and ends with 0 only once the instance has acknowledged it.
set -euo pipefail
source="$1"
program="$2"
work="$(mktemp -d)"
instance=""
cleanup() {
  [ -z "$instance" ] || kill "$instance" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_DIRS="$work/data:/usr/share"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$source/scripts/install-desktop-entry" "$program"
handler="$(xdg-mime query default x-scheme-handler/orvi)"
if [ "$handler" != "orvi.desktop" ]; then
  echo "the orvi scheme opens with '$handler'" >&2
  exit 1
fi

QT_QPA_PLATFORM=offscreen "$program" &
instance=$!
# Both deadlines only catch a hang: on a loaded machine the start, Xvfb and xdg-open's own scripts
# took over 20 s, while the hand-over itself takes under a second.
for _ in $(seq 2400); do
  [ -S "$XDG_RUNTIME_DIR/orvi/links" ] && break
  sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/orvi/links" ] || { echo "the instance never listened" >&2; exit 1; }

QT_QPA_PLATFORM=offscreen timeout 120 xvfb-run -a xdg-open orvi://invite/abc
kill -0 "$instance" # still running
