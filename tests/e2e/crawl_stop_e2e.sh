#!/bin/sh
# How a crawl of the sample portal ("阿里巴巴") ends early, and what it keeps:
#   interrupt   one SIGINT while the first contact page is awaited: that page
#               is still read and its row written, nothing more is loaded,
#               exit status 130; with --save-settings the settings file is
#               written at the end, and the exports hold that row.
#   twice       two SIGINTs: the crawl ends at once, exit status 130.
#   full        rows to /dev/full: the first failed row stops the crawl,
#               exit status 1, and the error says so; the exports still keep
#               that row, and an export that cannot be written (a folder in
#               its place) is named in an error without stopping the others.
#
# usage: crawl_stop_e2e.sh CLI SAMPLEPORTAL WORKDIR MODE
set -eu

cli=$1 portal_exe=$2 work=$3 mode=$4
portal=阿里巴巴 keyword="深圳 机械"

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  [ ! -e "$progress" ] || sed 's/^/  | /' "$progress" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/data"
log=$work/requests.log out=$work/rows.txt progress=$work/progress.txt
[ "$mode" = full ] && out=/dev/full
exports=$work/exports
mkdir -p "$exports"
extra=
[ "$mode" = interrupt ] && extra=--save-settings
[ "$mode" = full ] && mkdir "$exports/column3.txt"

"$cli" crawl --demo --demo-log "$log" --portal "$portal" --keyword "$keyword" \
  --pace 1 --pages 50 --out "$out" --data-dir "$work/data" --exports "$exports" $extra \
  2>"$progress" &
pid=$!

# Waits until the progress shows a line starting with $1.
await() {
  i=0
  until grep -q "^$1" "$progress" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -lt 600 ] || { kill -KILL "$pid" 2>/dev/null; fail "no '$1' in time"; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
}

status=0
case $mode in
  interrupt)
    # The first contact poll comes 8 s after its load: time enough.
    await "contact 1/"
    kill -INT "$pid"
    wait "$pid" || status=$?
    [ "$status" -eq 130 ] || fail "exit status $status, not 130"
    "$portal_exe" --expected --portal "$portal" --keyword "$keyword" --pages 1-1 \
      --data-dir "$work/data" | head -n 1 >"$work/expected.txt"
    cmp "$work/expected.txt" "$out" || fail "the row of the page being read is not the one kept"
    last=$(awk '$3 != "/favicon.ico" { a = "http://" $2 $3 } END { print a }' "$log")
    first_contact=$(awk '/^contact 1\// { print $3; exit }' "$progress")
    [ "$last" = "$first_contact" ] || fail "loaded $last after the stop"
    grep -q "^rows: 1$" "$progress" || fail "no 'rows: 1' at the end"
    [ -s "$work/data/quorvadir.ini" ] || fail "--save-settings wrote no settings file"
    tr ';' '|' <"$work/expected.txt" | cmp - "$exports/list.txt" ||
      fail "the exports do not hold the row kept"
    ;;
  twice)
    await "contact 1/"
    kill -INT "$pid"
    sleep 0.2
    kill -INT "$pid"
    started=$(date +%s)
    wait "$pid" || status=$?
    [ "$status" -eq 130 ] || fail "exit status $status, not 130"
    [ $(($(date +%s) - started)) -le 5 ] || fail "the second Ctrl-C did not end it at once"
    grep -q "^ended at once" "$progress" || fail "no word of the abrupt end"
    [ ! -s "$out" ] || fail "a row was written after the end"
    ;;
  full)
    wait "$pid" || status=$?
    [ "$status" -eq 1 ] || fail "exit status $status, not 1"
    grep -q "^error: cannot write row 1; stopping the crawl" "$progress" || fail "no write error"
    ! grep -q "^page 2" "$progress" || fail "the crawl went on after the failed row"
    "$portal_exe" --expected --portal "$portal" --keyword "$keyword" --pages 1-1 \
      --data-dir "$work/data" | head -n 1 | tr ';' '|' >"$work/expected.txt"
    cmp "$work/expected.txt" "$exports/list.txt" || fail "the exports lost the row --out lost"
    [ -s "$exports/column5.txt" ] || fail "a failed export kept a later one from being written"
    grep -q "exports/column3.txt: " "$progress" || fail "no error names the failed export"
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "ok: $mode"
