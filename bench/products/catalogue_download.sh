#!/usr/bin/env bash
# The catalogue's first download and a restart after a bulk change, against
# SQLite writing the same rows in one transaction, all in one run:
#
#   bench/products/catalogue_download.sh [ROUNDS] [PRODUCTS]
#
# (defaults: 3 rounds, 100000 products at both locations; BENCH below). It builds what it
# needs, starts a sandbox server of its own (its catalogue kept in
# $BENCH_DIR, by default /tmp/catalogue-download-bench, so that a second run
# does not make it again) and then, each round, runs in turn:
#   sqlite   the yardstick: the same rows written by SQLite in one transaction
#   client   the first download into a new database
#   fetch    every page asked for and thrown away: its time less its CPU is
#            what a download waits on the server
#   restart  every product changed on the server, then the restart's change
#            pull over the client's database (it leaves so large a change to
#            the whole download)
# Each is a process of its own, timed by /usr/bin/time: CPU (user + system),
# wall time and peak memory, with the machine's load read just before it.
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds="${1:-3}"
products="${2:-100000}"
dir="${BENCH_DIR:-/tmp/catalogue-download-bench}"
# BENCH: another build's catalogue_download_bench (e.g. a copy of main's), for
# the figures before a change; the sandbox server is this tree's. BEFORE: such
# a build timed beside this one, both alternating in every round (its runs are
# named client-b and restart-b).
if [ -n "${BENCH:-}" ]; then
  scripts/build --target sandbox_server >/dev/null
  bench="$BENCH"
else
  scripts/build --target catalogue_download_bench sandbox_server >/dev/null
  bench=build/bench/products/catalogue_download_bench
fi
before="${BEFORE:-}"
mkdir -p "$dir/sandbox"
secret="bench-$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')"

SANDBOX_CLIENT_SECRET="$secret" SANDBOX_CLIENT_ID=1 build/tools/sandbox_server/sandbox_server \
  --data "$dir/sandbox" --port 0 --catalogue "$products" >"$dir/server.out" 2>"$dir/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$dir"/client.sqlite* "$dir"/before.sqlite* "$dir"/sqlite.sqlite*' EXIT
port=""
for _ in $(seq 1 3000); do
  port="$(sed -n 's/^SANDBOX_PORT \([0-9]*\)$/\1/p' "$dir/server.out" | head -n1)"
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  sleep 0.2
done
[ -n "$port" ] || { echo "the sandbox server did not start" >&2; exit 1; }
url="http://127.0.0.1:$port"

# One timed run: prints "cpu wall peakMB load" and keeps the program's own line.
timed() {
  local load
  load="$(cut -d' ' -f1 /proc/loadavg)"
  /usr/bin/time -f '%U %S %e %M' -o "$dir/time.txt" "$@" >"$dir/run.out" 2>&1 || { tail -5 "$dir/run.out" >&2; exit 1; }
  read -r user sys wall peak <"$dir/time.txt"
  awk -v u="$user" -v s="$sys" -v w="$wall" -v p="$peak" -v l="$load" \
    'BEGIN { printf "%7.1f %7.1f %7.1f %6s", u + s, w, p / 1024, l }'
}

touch_every_product() {
  python3 - "$dir/sandbox/sandbox.sqlite" <<'EOF'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], timeout=60)
c.execute("UPDATE products SET updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')")
c.commit()
EOF
}

echo "$products products at 2 locations, $rounds rounds; CPU and wall in s, peak in MB, load = 1-minute load before the run"
printf '%-6s %-8s %7s %7s %7s %6s\n' round run cpu wall peak load
for round in $(seq 1 "$rounds"); do
  rm -f "$dir"/sqlite.sqlite* "$dir"/client.sqlite* "$dir"/before.sqlite*
  printf '%-6s %-8s %s\n' "$round" sqlite "$(timed "$bench" sqlite "$dir/sandbox/sandbox.sqlite" "$dir/sqlite.sqlite")"
  # The two sides take turns at going first, so that neither always meets the
  # load the other left.
  sides=(after)
  if [ -n "$before" ]; then
    if [ $((round % 2)) -eq 1 ]; then sides=(before after); else sides=(after before); fi
  fi
  for side in "${sides[@]}"; do
    if [ "$side" = before ]; then
      printf '%-6s %-8s %s\n' "$round" client-b "$(timed "$before" client "$url" "$secret" "$dir/before.sqlite")"
    else
      printf '%-6s %-8s %s\n' "$round" client "$(timed "$bench" client "$url" "$secret" "$dir/client.sqlite")"
    fi
  done
  printf '%-6s %-8s %s\n' "$round" fetch "$(timed "$bench" fetch "$url" "$secret")"
  for side in "${sides[@]}"; do
    touch_every_product
    if [ "$side" = before ]; then
      printf '%-6s %-8s %s\n' "$round" restart-b "$(timed "$before" pull "$url" "$secret" "$dir/before.sqlite")"
    else
      printf '%-6s %-8s %s\n' "$round" restart "$(timed "$bench" pull "$url" "$secret" "$dir/client.sqlite")"
    fi
  done
done
