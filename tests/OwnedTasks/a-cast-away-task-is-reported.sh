#!/usr/bin/env bash
# The check names a task cast away in each of its three forms, and passes the result of an await.
set -euo pipefail
checker="$1/scripts/check-owned-tasks"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/Orvi"
cat >"$tree/Orvi/Owner.cpp" <<'CPP'
QCoro::Task<> startRefresh();
void castAway() {
    (void)startRefresh();
    static_cast<void>(owner.startRefresh());
    std::ignore = owner->startRefresh();
}
QCoro::Task<> awaited() { (void)co_await startRefresh(); }
CPP
if output="$("$checker" "$tree")"; then
  echo "a tree with tasks cast away passed: $output" >&2
  exit 1
fi
for line in 3 4 5; do
  grep -q "Orvi/Owner.cpp:$line:" <<<"$output" || { echo "line $line not named: $output" >&2; exit 1; }
done
if grep -q "Orvi/Owner.cpp:7:" <<<"$output"; then
  echo "an awaited result was taken for a task cast away: $output" >&2
  exit 1
fi
