#!/bin/sh
# One real crawl of the sample portal, as a user runs it, and its checks:
#   - the rows written equal the rows the sample portal expects, byte for
#     byte (GBK, CR LF, crawl order);
#   - the exports written at the end (--exports) hold those rows, byte for
#     byte in each format, derived here from the expected rows; the workbook
#     read back cell by cell;
#   - the request log holds result page 1, then the contact pages queued from
#     it in queue order, then result page 2 and its contact pages, and
#     nothing of result page 3;
#   - every page request comes at least one pace after the one before;
#   - the window's settings file is not written.
#
# usage: crawl_e2e.sh CLI SAMPLEPORTAL WORKDIR PORTAL KEYWORD XLSX_ROWS
# PORTAL and KEYWORD are UTF-8. Two result pages at pace 1. XLSX_ROWS prints
# a workbook's cells as ";" rows.
set -eu

cli=$1 portal_exe=$2 work=$3 portal=$4 keyword=$5 xlsx_rows=$6
pace=1 pages=2
# The log times requests as the server receives them, not navigations: on a
# busy machine (the crawls run side by side) one request may reach it late
# and narrow the next gap by a few hundred ms. A crawl that ignored its pace
# would send its pages tens of milliseconds apart, so this still tells the
# two apart.
min_gap_ms=500

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/data"
log=$work/requests.log out=$work/rows.txt progress=$work/progress.txt
exports=$work/exports want=$work/want
mkdir -p "$exports" "$want"

status=0
"$cli" crawl --demo --demo-log "$log" --portal "$portal" --keyword "$keyword" \
  --pace "$pace" --pages "$pages" --out "$out" --data-dir "$work/data" \
  --exports "$exports" 2>"$progress" || status=$?
[ "$status" -eq 0 ] || { cat "$progress" >&2; fail "crawl exit status $status"; }

# A batch run leaves the window's last search alone.
[ ! -e "$work/data/quorvadir.ini" ] || fail "the settings file was written without --save-settings"

# Rows.
"$portal_exe" --expected --portal "$portal" --keyword "$keyword" --pages "1-$pages" \
  --data-dir "$work/data" >"$work/expected.txt"
[ -s "$work/expected.txt" ] || fail "the sample portal expects no rows"
cmp "$work/expected.txt" "$out" || {
  diff "$work/expected.txt" "$out" | iconv -f GBK -t UTF-8 >&2 || true
  fail "rows differ from the expected rows"
}

# Exports, derived from the expected ";" rows byte by byte (C locale: GBK
# bytes pass awk untouched). Splitting at ";" holds only while no field has
# one, and the "|" list is the rows with "|" for ";" only while no field has
# a "|" byte (a GBK second byte can be one): the sample data must keep so.
LC_ALL=C awk -F';' 'NF != 9 || /[|]/ { bad = 1 } END { exit bad }' "$work/expected.txt" ||
  fail "a sample row has a field holding \";\" or \"|\": the exports cannot be derived here"
tr ';' '|' <"$work/expected.txt" >"$want/list.txt"
# Column list n is field n + 2: telephone, mobile, fax, web site, member code.
for n in 1 2 3 4 5; do
  LC_ALL=C awk -F';' -v f=$((n + 2)) '{ sub(/\r$/, ""); printf "%s\r\n", $f }' \
    "$work/expected.txt" >"$want/column$n.txt"
done
# CSV: UTF-8 with BOM, a header of the table's captions, CR LF; every field
# quoted, its quotes doubled, a "'" before one that starts like a formula.
{
  printf '\357\273\277'
  printf '"公司名称","联系人","电话号码","手机号码","传真号码","互联网站","网络代码","邮编","通讯地址"\r\n'
  iconv -f CP936 -t UTF-8 "$work/expected.txt" | LC_ALL=C awk -F';' '{
    sub(/\r$/, "")
    line = ""
    for (i = 1; i <= NF; i++) {
      field = $i
      gsub(/"/, "\"\"", field)
      if (field ~ /^[-=+@\t\r]/) field = "\047" field
      line = line (i > 1 ? "," : "") "\"" field "\""
    }
    printf "%s\r\n", line
  }'
} >"$want/records.csv"
differ=
for name in list.txt records.csv column1.txt column2.txt column3.txt column4.txt column5.txt; do
  cmp "$want/$name" "$exports/$name" >&2 && continue
  differ="$differ $name"
  case $name in *.csv) encoding=UTF-8 ;; *) encoding=CP936 ;; esac
  diff "$want/$name" "$exports/$name" | head -n 20 | iconv -c -f "$encoding" -t UTF-8 >&2 || true
done
[ -z "$differ" ] || fail "exports differ from the expected bytes:$differ"
# The workbook, read back: the captions, then every row's text as crawled,
# each a text cell (xlsx_rows marks any other).
{
  printf '公司名称;联系人;电话号码;手机号码;传真号码;互联网站;网络代码;邮编;通讯地址\r\n' |
    iconv -f UTF-8 -t CP936
  cat "$work/expected.txt"
} >"$want/records.xlsx.txt"
"$xlsx_rows" "$exports/records.xlsx" 9 >"$work/records.xlsx.txt" ||
  fail "records.xlsx cannot be read"
cmp "$want/records.xlsx.txt" "$work/records.xlsx.txt" || {
  diff "$want/records.xlsx.txt" "$work/records.xlsx.txt" | head -n 20 | iconv -c -f CP936 -t UTF-8 >&2 || true
  fail "records.xlsx does not hold the expected rows"
}
# Nothing else: no temporary file left behind.
[ "$(ls -A "$exports" | sort | tr '\n' ' ')" = \
  "column1.txt column2.txt column3.txt column4.txt column5.txt list.txt records.csv records.xlsx " ] ||
  fail "the exports folder holds other files: $(ls -A "$exports" | tr '\n' ' ')"

# The page requests the crawl should make, in order: each result page's
# address, then the contact addresses it queued, as the crawl reported them.
: >"$work/wanted.txt"
page=1
while [ "$page" -le "$pages" ]; do
  "$cli" search-url --data-dir "$work/data" --portal "$portal" --keyword "$keyword" \
    --page "$page" >>"$work/wanted.txt"
  awk -v page="$page" '
    /^page / { current = $2 + 0; next }
    /^contact / && current == page { print $3 }
  ' "$progress" >>"$work/wanted.txt"
  page=$((page + 1))
done
next_page=$("$cli" search-url --data-dir "$work/data" --portal "$portal" --keyword "$keyword" \
  --page "$page")

# The log as addresses ("http://" host target), favicon requests left out.
awk '$3 != "/favicon.ico" { print "http://" $2 $3 }' "$log" >"$work/requested.txt"
cmp "$work/wanted.txt" "$work/requested.txt" || {
  diff "$work/wanted.txt" "$work/requested.txt" >&2 || true
  fail "the pages were not requested in crawl order"
}
! grep -qxF "$next_page" "$work/requested.txt" || fail "result page $page was loaded"
[ "$(wc -l <"$work/requested.txt")" -gt "$pages" ] || fail "no contact page was loaded"

# Pace.
awk -v min="$min_gap_ms" '
  $3 == "/favicon.ico" { next }
  seen && $1 - last < min { printf "FAIL: %s%s came %d ms after the page before\n", $2, $3, $1 - last; bad = 1 }
  { last = $1; seen = 1 }
  END { exit bad }
' "$log" >&2 || fail "a page came sooner than one pace after the one before"

echo "ok: $(wc -l <"$out") rows, $(wc -l <"$work/requested.txt") page requests"
