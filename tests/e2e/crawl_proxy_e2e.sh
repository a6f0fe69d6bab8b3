#!/bin/sh
# A demo crawl through a proxy: the sample portal's expected rows, every page
# (each contact page of those rows, and the result page) in the proxy's log by
# its real host name, none at the demo's own server and none at the sample
# portal that did not come through the proxy; and a proxy that demands a
# login (407) lets the crawl through once it has the login from the proxy URL.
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
  show_files "$work"/*.err "$work"/proxy*.log "$work/portal.log"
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
mkdir -p "$work/expected_data"
"$sampleportal" --expected --with-address --portal "$portal" --keyword "$keyword" --pages 1-1 \
  --data-dir "$work/expected_data" >"$work/expected_reads.txt"
cut -f 2- "$work/expected_reads.txt" >"$work/expected.txt"
total=$(wc -l <"$work/expected.txt")
[ "$total" -gt 0 ] || fail "the sample portal expects no row"
# The contact page of each expected row, as a proxy's request line names it.
cut -f 1 "$work/expected_reads.txt" | sed 's|^\(.*\)$|GET \1 HTTP/1.1|' | LC_ALL=C sort \
  >"$work/expected_contacts.txt"

start "$work/portal.out" "$sampleportal" --port 0 --log "$work/portal.log"
upstream=$port

# proxied NAME: the crawl read the expected rows, and every page it loaded
# went through the proxy: its log holds one request per contact page of the
# rows and one result page, by real host names, and none went to the demo's
# own server.
proxied() {
  cmp -s "$work/expected.txt" "$work/$1.txt" || {
    diff "$work/expected.txt" "$work/$1.txt" | iconv -f GBK -t UTF-8 >&2 || true
    fail "$1: the rows through the proxy are not the sample portal's expected rows"
  }
  [ ! -s "$work/$1.demo.log" ] || fail "$1: pages went to the demo server, not through the proxy"
  grep -v 'favicon\.ico\|^407 ' "$2" | LC_ALL=C sort >"$work/$1.through.txt"
  LC_ALL=C comm -23 "$work/expected_contacts.txt" "$work/$1.through.txt" >"$work/$1.missing.txt"
  [ ! -s "$work/$1.missing.txt" ] || fail "$1: contact pages not through the proxy:
$(cat "$work/$1.missing.txt")"
  [ "$(wc -l <"$work/$1.through.txt")" -eq $((total + 1)) ] ||
    fail "$1: the proxy's log has not one result page and one page per row"
  # The crawl log has a line per page: one result page and one per row here.
  [ "$(grep -c '	result page 1	' "$work/$1/crawl.log")" -eq 1 ] || fail "$1: crawl.log: result page"
  [ "$(grep -c '	row: ' "$work/$1/crawl.log")" -eq "$total" ] ||
    fail "$1: crawl.log: not one line per expected row"
}

start "$work/proxy.out" "$testproxy" --upstream-port "$upstream" --log "$work/proxy.log"
crawl proxied --proxy "http://127.0.0.1:$port"
grep -q "^proxy: 127.0.0.1:$port\$" "$work/proxied.err" || fail "the crawl did not name its proxy"
proxied proxied "$work/proxy.log"

start "$work/login.out" "$testproxy" --upstream-port "$upstream" --log "$work/proxy-login.log" \
  --user crawler --password 'p@ss'
crawl login --proxy "http://crawler:p%40ss@127.0.0.1:$port"
grep -q '^407 ' "$work/proxy-login.log" || fail "the proxy did not ask for a login"
proxied login "$work/proxy-login.log"
if grep 'p@ss\|p%40ss' "$work/login.err" "$work/login/crawl.log"; then
  fail "the password was shown"
fi

# The sample portal served nothing that did not come through one of the proxies.
awk '$3 != "/favicon.ico" { print "GET http://" $2 $3 " HTTP/1.1" }' "$work/portal.log" |
  LC_ALL=C sort >"$work/served.txt"
LC_ALL=C sort "$work/proxied.through.txt" "$work/login.through.txt" >"$work/through.txt"
cmp -s "$work/served.txt" "$work/through.txt" ||
  fail "the sample portal served requests that did not come through a proxy"
