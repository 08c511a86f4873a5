#!/usr/bin/env bash
# Load on the reference back end: wrk, 16 connections for 30 s each against the home sections and a drama's
# detail, on loopback with a fresh data folder. Prints requests/s, p99 latency, errors and the server's RSS.
# Usage: bench/server/wrk-load.sh [path/to/tangliguo-server] [seconds]
set -euo pipefail
server=${1:-build/server/tangliguo-server}
seconds=${2:-30}
data=$(mktemp -d)
log=$(mktemp)
"$server" --port 0 --data-dir "$data" >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$data" "$log"' EXIT
for _ in $(seq 100); do
  grep -q '^listening on ' "$log" && break
  sleep 0.1
done
base=$(sed -n 's/^listening on //p' "$log")
key=$(curl -s "$base/app-api/business/search/playlet/getHotList" | grep -o '"unionKey":"[0-9a-f]*"' | head -1 | cut -d'"' -f4)

run() {
  echo "== $1"
  wrk -t2 -c16 -d"${seconds}s" --latency "$2" | grep -E 'Requests/sec|99%|Non-2xx|Socket errors|requests in'
  echo "server RSS: $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
}
run "content list" "$base/app-api/business/home/theater/getContentList"
run "drama info" "$base/app-api/business/play/playlet/getInfo?dramaKey=$key"
