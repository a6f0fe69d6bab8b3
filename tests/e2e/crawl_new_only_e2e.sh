#!/bin/sh
# Known companies: a crawl of the sample portal, then the same crawl again
# with --new-only over the same data folder. The second adds no row, and its
# request log holds no contact page that gave a row the first time (those are
# in the company directory, directory.db); only pages that gave no row are
# tried again.
#
# usage: crawl_new_only_e2e.sh CLI WORKDIR
set -eu

cli=$1 work=$2
portal=阿里巴巴 keyword="深圳 机械"

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  show_files "$work/first.err" "$work/second.err"
  exit 1
}

rm -rf "$work"
mkdir -p "$work/data"
for run in first second; do
  extra=
  [ "$run" = second ] && extra=--new-only
  "$cli" crawl --demo --demo-log "$work/$run.log" --portal "$portal" --keyword "$keyword" \
    --pace 1 --pages 2 --data-dir "$work/data" --out "$work/$run.txt" $extra \
    2>"$work/$run.err" || fail "$run crawl failed"
done
[ -s "$work/first.txt" ] || fail "the first crawl read no row"
[ ! -s "$work/second.txt" ] || fail "the second crawl added rows"

[ ! -e "$work/data/known-companies.txt" ] || fail "known-companies.txt is still written"
sqlite3 "$work/data/directory.db" "SELECT CAST(page AS TEXT) FROM sources WHERE page <> x''" \
  >"$work/known.txt" || fail "the directory cannot be read"
[ "$(wc -l <"$work/known.txt")" -eq "$(wc -l <"$work/first.txt")" ] ||
  fail "the directory does not hold one contact page per row read"
# Every contact address the first crawl loaded, split by whether it is known.
awk '/^contact / { print $3 }' "$work/first.err" >"$work/contacts.txt"
grep -vxF -f "$work/known.txt" "$work/contacts.txt" >"$work/no_row.txt" || true
awk '$3 != "/favicon.ico" { print "http://" $2 $3 }' "$work/second.log" >"$work/requested.txt"
if grep -xF -f "$work/known.txt" "$work/requested.txt"; then
  fail "the contact pages above are of known companies and were loaded again"
fi
for address in $(cat "$work/no_row.txt"); do
  grep -qxF "$address" "$work/requested.txt" || fail "$address gave no row and was not tried again"
done
grep -qx "known skipped: $(wc -l <"$work/known.txt")" "$work/second.err" ||
  fail "the crawl did not say how many known companies it passed over"
