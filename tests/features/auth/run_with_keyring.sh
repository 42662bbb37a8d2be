#!/bin/sh
# Runs a test binary inside a private D-Bus session with an unlocked
# gnome-keyring, so that QtKeychain talks to a real Secret Service. Without
# dbus-run-session or gnome-keyring-daemon the test runs as is and skips.
binary="$1"; shift
if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
  exec "$binary" "$@"
fi
exec dbus-run-session -- sh -c '
  export XDG_RUNTIME_DIR="$(mktemp -d)"
  export HOME="$XDG_RUNTIME_DIR"
  echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  MORQUENT_KEYRING_TEST=1 "$0" "$@"
  status=$?
  rm -rf "$XDG_RUNTIME_DIR"
  exit $status
' "$binary" "$@"
