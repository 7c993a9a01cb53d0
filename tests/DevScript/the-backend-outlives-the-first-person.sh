#!/usr/bin/env bash
# `./dev run` and `./dev run --second` share the identity emulator and the development backend: when
# the first person's app closes, both keep serving the second, and only the last run to end stops
# them. Meanwhile each run prints the verification links the emulator would have mailed. Here on
# stand-ins for the app, the services, the session bus and the keyring, in namespaces of the test's
# own: its network, so the fixed local ports are free and nothing else is reached, and its processes,
# so whatever a failure leaves running ends with the test.
set -euo pipefail
source="$1"
if [ "${2:-}" != "--inside" ]; then
  # Root makes its namespaces directly: a user namespace is refused inside a chroot, as on a freshly
  # bootstrapped machine's build root, where the root is no mount point either, so the propagation of
  # "/" stays as it is and only /proc, remounted for the new processes, is made private.
  user=(--user --map-root-user)
  [ "$(id -u)" = 0 ] && user=()
  exec unshare "${user[@]}" --net --pid --fork --mount --propagation unchanged bash "$0" "$source" --inside
fi
mount --make-rprivate /proc
mount -t proc proc /proc
ip link set lo up
work="$(mktemp -d)"
cleanup() {
  rm -rf "$work"
}
trap cleanup EXIT

tree="$work/tree"
build="$tree/build"
mkdir -p "$tree/scripts" "$build/Orvi" "$build/OrviDevServer" "$build/OrviPlatform" \
  "$tree/.cache/identity-emulator/node_modules/.bin" "$work/bin"
cp "$source/scripts/dev-run" "$tree/scripts/"

# A service that answers on its port until it is told to stop.
cat >"$work/serve.py" <<'PY'
import signal, socket, sys
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", int(sys.argv[1])))
server.listen()
while True:
    server.accept()[0].close()
PY
printf '#!/bin/sh\nexec python3 %s 9099\n' "$work/serve.py" >"$tree/.cache/identity-emulator/node_modules/.bin/firebase"
printf '#!/bin/sh\nexec python3 %s 8787\n' "$work/serve.py" >"$build/OrviDevServer/orvi-devserver"
# The app: says it runs, then runs until its person's quit file appears.
cat >"$build/Orvi/orvi" <<APP
#!/bin/sh
person=first
[ "\${XDG_DATA_HOME:-}" = "$tree/.cache/dev-run/second/data" ] && person=second
touch "$work/running-\$person"
while [ ! -e "$work/quit-\$person" ]; do sleep 0.05; done
APP
printf '#!/bin/sh\nexit 0\n' >"$build/OrviPlatform/orvi-widget-host"
# The session bus and its Secret Service stand-ins answer yes to every question.
printf '#!/bin/sh\n[ "$1" = -- ] && shift\nexec "$@"\n' >"$work/bin/dbus-run-session"
printf '#!/bin/sh\necho "   boolean true"\n' >"$work/bin/dbus-send"
printf '#!/bin/sh\ncat >/dev/null\n' >"$work/bin/gnome-keyring-daemon"
chmod +x "$tree/.cache/identity-emulator/node_modules/.bin/firebase" "$build/Orvi/orvi" \
  "$build/OrviDevServer/orvi-devserver" "$build/OrviPlatform/orvi-widget-host" "$work/bin/"*
export PATH="$work/bin:$PATH" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent

listening() { (echo >"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
fail() {
  echo "$1" >&2
  for log in "$work"/run-*.log; do
    echo "--- $log:" >&2
    cat "$log" >&2
  done
  exit 1
}
# until <what> <command...>: waits for the condition, for a minute at most.
until_() {
  local what="$1"
  shift
  for _ in $(seq 1 1200); do
    "$@" && return 0
    sleep 0.05
  done
  fail "timed out waiting until $what"
}
ended() { ! kill -0 "$1" 2>/dev/null; }
both_listen() { listening 9099 && listening 8787; }
none_listens() { ! listening 9099 && ! listening 8787; }

"$tree/scripts/dev-run" "$build" >"$work/run-first.log" 2>&1 &
first=$!
until_ "the first app runs" test -e "$work/running-first"
both_listen || fail "the services do not answer while the first app runs"
"$tree/scripts/dev-run" "$build" --second >"$work/run-second.log" 2>&1 &
second=$!
until_ "the second app runs" test -e "$work/running-second"

# The emulator logs the mail it would send; both runs print its link.
mail="To verify the email address b@example.com, follow this link: http://127.0.0.1:9099/emulator/action?oobCode=X"
echo "i  $mail" >>"$tree/.cache/dev-run/identity-emulator.log"
until_ "the first run prints the link" grep -qxF "./dev run: $mail" "$work/run-first.log"
until_ "the second run prints the link" grep -qxF "./dev run: $mail" "$work/run-second.log"

touch "$work/quit-first"
until_ "the first run ends" ended "$first"
both_listen || fail "closing the first app stopped the services the second still uses"
grep -q "keep running for the other instance" "$work/run-first.log" || fail "the first run did not say why it left them"

# The first person comes back while the second still draws: nothing starts again.
rm -f "$work/quit-first" "$work/running-first"
"$tree/scripts/dev-run" "$build" >"$work/run-again.log" 2>&1 &
again=$!
until_ "the first app runs again" test -e "$work/running-first"
grep -q "already listens" "$work/run-again.log" || fail "the services were started a second time"

touch "$work/quit-second"
until_ "the second run ends" ended "$second"
both_listen || fail "the second run stopped the services the first still uses"
touch "$work/quit-first"
until_ "the last run ends" ended "$again"
until_ "the services stop after the last run" none_listens
echo "the services outlived the first app and stopped with the last"
