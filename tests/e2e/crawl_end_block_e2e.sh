#!/bin/sh
# Where the results end and what a portal's refusal does, over the sample
# portal (two result pages of two companies, pace 1):
#   end   - a crawl with a high page limit ends by itself after three empty
#           result pages, says so, and saves page 3 (the first empty one) as
#           the start page;
#   stop  - result page 2 answers with a verification page: the crawl exits 3
#           naming the page, and --resume then finishes it with the rows of
#           an uninterrupted crawl;
#   wait  - two contact pages in a row answer HTTP 429: with --on-block wait
#           the crawl waits, loads the page again and ends with every row.
#
# usage: crawl_end_block_e2e.sh CLI SAMPLEPORTAL WORKDIR MODE
set -eu

cli=$1 portal_exe=$2 work=$3 mode=$4
portal=阿里巴巴 keyword="深圳 机械"
shape="--companies-per-page 2 --last-page 2"

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  show_files "$work"/*.err "$work/requests.log"
  exit 1
}

rm -rf "$work"
mkdir -p "$work/data"

case $mode in
  end) block= ;;
  stop) block="--block-after 3 --block-count 1 --block-kind page" ;;
  wait) block="--block-after 2 --block-count 2 --block-kind 429" ;;
  *) fail "unknown mode $mode" ;;
esac
# shellcheck disable=SC2086
serve_all_hosts "$work/port.txt" "$portal_exe" --port 0 $shape $block --log "$work/requests.log" ||
  fail "the sample portal named no port"

# shellcheck disable=SC2086
"$portal_exe" --expected --portal "$portal" --keyword "$keyword" --pages 1-2 $shape \
  >"$work/expected.txt"
[ -s "$work/expected.txt" ] || fail "the sample portal expects no row"

crawl() {
  run=$1
  shift
  rc=0
  "$cli" crawl "$@" --data-dir "$work/data" --out "$work/$run.txt" 2>"$work/$run.err" || rc=$?
}

same_rows() {
  cmp -s "$work/expected.txt" "$1" || {
    diff "$work/expected.txt" "$1" | iconv -f GBK -t UTF-8 >&2 || true
    fail "$1: the rows differ from an uninterrupted crawl's"
  }
}

case $mode in
  end)
    crawl end --portal "$portal" --keyword "$keyword" --pace 1 --pages 50 --save-settings
    [ "$rc" -eq 0 ] || fail "exit status $rc"
    grep -qx 'results ended: no company listed from page 3 on' "$work/end.err" ||
      fail "the crawl did not say where the results end"
    grep -q 'page 6' "$work/end.err" && fail "the crawl walked past the third empty page"
    same_rows "$work/end.txt"
    start=$(sed -n '4p' "$work/data/quorvadir.ini" | tr -d '\r')
    [ "$start" = 3 ] || fail "saved start page '$start', not 3"
    ;;
  stop)
    crawl first --portal "$portal" --keyword "$keyword" --pace 1 --pages 50
    [ "$rc" -eq 3 ] || fail "exit status $rc, not 3"
    grep -q '^blocked: http://.*(verification page: ' "$work/first.err" ||
      fail "the crawl did not name the blocked page"
    grep -q 'refused-page' "$work/requests.log" || fail "the sample portal refused nothing"
    crawl resumed --resume
    [ "$rc" -eq 0 ] || fail "resume exit status $rc"
    same_rows "$work/resumed.txt"
    ;;
  wait)
    crawl waited --portal "$portal" --keyword "$keyword" --pace 1 --pages 50 --on-block wait
    [ "$rc" -eq 0 ] || fail "exit status $rc"
    [ "$(grep -c '^blocked: .*(HTTP 429)' "$work/waited.err")" -eq 2 ] ||
      fail "not two refusals told"
    grep -q '^retry 2/5 in 2 s' "$work/waited.err" || fail "the second wait did not double"
    same_rows "$work/waited.txt"
    ;;
esac
echo "ok: $mode"
