#!/bin/sh
# A demo crawl through a proxy: the same rows as without it, every page in
# the proxy's log by its real host name and none at the demo's own server,
# and a proxy that demands a login (407) lets the crawl through once it has
# the login from the proxy URL.
#
# usage: crawl_proxy_e2e.sh CLI SAMPLEPORTAL TESTPROXY WORKDIR
set -eu

cli=$1 sampleportal=$2 testproxy=$3 work=$4
portal=阿里巴巴 keyword="深圳 机械"

. "$(dirname "$0")/browser_env.sh"

pids=
cleanup() { [ -z "$pids" ] || kill $pids 2>/dev/null || true; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  show_files "$work"/*.err "$work"/proxy*.log
  exit 1
}

# Starts a server that prints "PORT <n>" first; sets $port.
start() {
  out=$1
  shift
  # Made here: the server's own redirection may come after the first look.
  : >"$out"
  "$@" >"$out" &
  pids="$pids $!"
  port=$(wait_for_port "$out") || fail "$1 did not report its port"
}

crawl() {
  name=$1
  shift
  mkdir -p "$work/$name"
  "$cli" crawl --demo --demo-log "$work/$name.demo.log" --portal "$portal" --keyword "$keyword" \
    --pace 1 --pages 1 --data-dir "$work/$name" --out "$work/$name.txt" "$@" \
    2>"$work/$name.err" || fail "$name crawl failed"
}

rm -rf "$work"
mkdir -p "$work"
start "$work/portal.out" "$sampleportal" --port 0
upstream=$port

crawl plain
[ -s "$work/plain.txt" ] || fail "the crawl without a proxy read no row"

start "$work/proxy.out" "$testproxy" --upstream-port "$upstream" --log "$work/proxy.log"
crawl proxied --proxy "http://127.0.0.1:$port"
cmp -s "$work/plain.txt" "$work/proxied.txt" || fail "the rows through the proxy differ"
grep -q "^proxy: 127.0.0.1:$port\$" "$work/proxied.err" || fail "the crawl did not name its proxy"
[ ! -s "$work/proxied.demo.log" ] || fail "pages went to the demo server, not through the proxy"
# Every page the plain crawl requested, by its real host name.
awk '$3 != "/favicon.ico" { print "GET http://" $2 $3 " HTTP/1.1" }' "$work/plain.demo.log" \
  | sort >"$work/expected.txt"
grep -v favicon.ico "$work/proxy.log" | sort >"$work/through.txt"
cmp -s "$work/expected.txt" "$work/through.txt" || fail "the proxy's log does not show every page"
# The crawl log has a line per page: one result page and one per row here.
[ "$(grep -c '	result page 1	' "$work/proxied/crawl.log")" -eq 1 ] || fail "crawl.log: result page"
[ "$(grep -c '	row: ' "$work/proxied/crawl.log")" -eq "$(wc -l <"$work/proxied.txt")" ] ||
  fail "crawl.log: not one line per row"

start "$work/login.out" "$testproxy" --upstream-port "$upstream" --log "$work/proxy-login.log" \
  --user crawler --password 'p@ss'
crawl login --proxy "http://crawler:p%40ss@127.0.0.1:$port"
grep -q '^407 ' "$work/proxy-login.log" || fail "the proxy did not ask for a login"
cmp -s "$work/plain.txt" "$work/login.txt" || fail "the rows through the login proxy differ"
if grep 'p@ss\|p%40ss' "$work/login.err" "$work/login/crawl.log"; then
  fail "the password was shown"
fi
