#!/bin/sh
# The company directory after real crawls of the sample portal, which lists
# some companies under every keyword and on every portal (the same name and
# numbers, another contact page). The directory is held against the one
# directory_merge.awk works out from the rows the sample portal expects.
#
#   same_search  a search, the same search again, then another keyword on the
#                same portal: the second crawl leaves `directory stats` and
#                the export as they were; the third merges the companies
#                both keywords list by their contact page.
#   portals      one search on two portals: every company once in first-seen
#                order, a shared company one company with a source on each
#                portal; then `directory search` for texts of one, two and
#                three characters and number fragments gives exactly the
#                companies whose name, contact, telephone, mobile, fax or
#                address holds the text (a filter over the export).
#
# usage: directory_e2e.sh CLI SAMPLEPORTAL WORKDIR MODE
set -eu

cli=$1 portal_exe=$2 work=$3 mode=$4
pages=2
merge_awk=$(dirname "$0")/directory_merge.awk

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  show_files "$work"/*.err
  exit 1
}

rm -rf "$work"
mkdir -p "$work/data"
data=$work/data
: >"$work/reads.txt"
crawls=0

# crawl PORTAL KEYWORD: one crawl into the data folder; its expected reads
# are added to reads.txt for directory_merge.awk.
crawl() {
  crawls=$((crawls + 1))
  "$cli" crawl --demo --portal "$1" --keyword "$2" --pace 1 --pages "$pages" \
    --data-dir "$data" --out "$work/rows$crawls.txt" 2>"$work/crawl$crawls.err" ||
    fail "crawl $crawls ($1, $2) failed"
  expected_reads "$portal_exe" "$1" "$2" "1-$pages" "$data" >"$work/expected$crawls.txt"
  [ -s "$work/expected$crawls.txt" ] || fail "the sample portal expects no rows of $1, $2"
  cut -f 4 "$work/expected$crawls.txt" | cmp -s - "$work/rows$crawls.txt" ||
    fail "crawl $crawls did not read the expected rows"
  cat "$work/expected$crawls.txt" >>"$work/reads.txt"
}

# snapshot NAME: the directory's counts and export.
snapshot() {
  "$cli" directory stats --data-dir "$data" >"$work/$1.stats" 2>"$work/$1.err" ||
    fail "directory stats failed"
  "$cli" directory export --data-dir "$data" --format list "$work/$1.list" \
    >/dev/null 2>"$work/$1.err" || fail "directory export failed"
}

# expect_merge NAME: the export equals the plain merge of every read so far,
# and so do the counts of companies, sources and companies per portal.
expect_merge() {
  LC_ALL=C awk -v stats="$work/want.stats" -f "$merge_awk" "$work/reads.txt" >"$work/want.list" ||
    fail "directory_merge.awk failed"
  cmp "$work/want.list" "$work/$1.list" || {
    diff "$work/want.list" "$work/$1.list" | iconv -c -f GBK -t UTF-8 >&2 || true
    fail "$1: the directory's export differs from the merged reads"
  }
  grep -E '^(companies|sources|portal)	' "$work/$1.stats" | sort >"$work/got.stats"
  sort "$work/want.stats" | cmp -s - "$work/got.stats" || {
    diff "$work/want.stats" "$work/got.stats" >&2 || true
    fail "$1: directory stats differ from the merged reads"
  }
}

# sql QUERY: a query on the directory's file, as any SQLite reader sees it.
sql() { sqlite3 "$data/directory.db" "$1"; }

# A name (GBK, as hex) read on both given portals, or under both keywords.
shared_name_hex() {
  sql "SELECT hex(c.company_name) FROM companies c JOIN sources s ON s.company = c.id
       WHERE c.company_name <> x'' GROUP BY c.id
       HAVING count(DISTINCT s.$1) = 2 ORDER BY c.id LIMIT 1"
}

case $mode in
same_search)
  portal=阿里巴巴 keyword="深圳 机械" other=五金
  crawl "$portal" "$keyword"
  snapshot once
  crawl "$portal" "$keyword"
  snapshot twice
  cmp "$work/once.stats" "$work/twice.stats" || fail "the same search again changed the counts"
  cmp "$work/once.list" "$work/twice.list" || fail "the same search again changed the export"
  expect_merge twice
  crawl "$portal" "$other"
  snapshot other
  expect_merge other
  # A company both keywords list is one company, read from one page twice.
  name=$(shared_name_hex keyword)
  [ -n "$name" ] || fail "no company holds a source under each keyword"
  [ "$(sql "SELECT count(DISTINCT page) FROM sources s JOIN companies c ON c.id = s.company
            WHERE c.company_name = x'$name'")" = 1 ] ||
    fail "the company both keywords list was read from more than one page"
  ;;
portals)
  keyword="深圳 机械"
  crawl 阿里巴巴 "$keyword"
  crawl 慧聪中国 "$keyword"
  snapshot both
  expect_merge both
  # Every company once: no name twice among the named ones.
  LC_ALL=C awk -F'|' '$1 != "" && seen[$1]++ { bad = 1 } END { exit bad }' "$work/both.list" ||
    fail "a company name comes out twice"
  name=$(shared_name_hex portal)
  [ -n "$name" ] || fail "no company holds a source on each portal"
  sql "SELECT CAST(x'$name' AS TEXT)" | iconv -f GBK -t UTF-8 >"$work/shared_name.txt"
  [ "$("$cli" directory search --data-dir "$data" "$(cat "$work/shared_name.txt")" | wc -l)" = 1 ] ||
    fail "a search for the shared company's name gives other than one line"
  [ "$(sql "SELECT count(*) FROM sources s JOIN companies c ON c.id = s.company
            WHERE c.company_name = x'$name'")" = 2 ] ||
    fail "the shared company does not hold its two reads"

  # Search: the program against a plain filter over the merged reads'
  # fields (directory_merge.awk's list, not the program's own export; UTF-8,
  # where a byte match is a character match). Queries: one, two and
  # three characters, number fragments (one across the area code's dash), a
  # web site's and a member code's text that no searched field holds, and a
  # shared company's whole name.
  iconv -f GBK -t UTF-8 "$work/want.list" | tr -d '\r' >"$work/both.utf8"
  member=$(awk -F'|' '$7 ~ /^q/ { print $7; exit }' "$work/both.utf8")
  for query in 宁 周 模具 北仑 有限公 科技园路 0574 6846 5-2 1769 example "$member" \
    "$(cat "$work/shared_name.txt")" 无此公司; do
    LC_ALL=C awk -F'|' -v q="$query" \
      '{ for (i = 1; i <= 9; i++) if ((i <= 5 || i == 9) && index($i, q)) { print; next } }' \
      "$work/both.utf8" >"$work/want.search"
    "$cli" directory search --data-dir "$data" "$query" >"$work/got.gbk" 2>"$work/search.err" ||
      fail "search $query failed"
    iconv -f GBK -t UTF-8 "$work/got.gbk" | tr -d '\r' >"$work/got.search"
    cmp -s "$work/want.search" "$work/got.search" || {
      diff "$work/want.search" "$work/got.search" >&2 || true
      fail "search \"$query\" does not give the companies whose fields hold it"
    }
    count=$("$cli" directory search --data-dir "$data" --count "$query")
    [ "$count" = "$(wc -l <"$work/want.search")" ] ||
      fail "search --count \"$query\" says $count"
    echo "search $query: $count"
  done
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
[ "$(sql 'PRAGMA integrity_check')" = ok ] || fail "the directory fails its integrity check"
