#!/usr/bin/env bash
# The company directory against its peers, side by side in one run:
#   - `quorvana-cli directory import` of a generated "|" list against the
#     sqlite3 shell's .import of the same rows into a plain table, and against
#     that plain table plus SQLite's own full-text index (FTS5 trigram) of the
#     searched fields: the least any directory searchable in SQLite writes;
#   - `quorvana-cli directory search --count` (one, two, three and four
#     Chinese characters, a phone fragment) against `grep -c` over the list
#     and, from three characters on, a count in that FTS5 table; start-up
#     included;
#   - the directory's size against the list's and the FTS5 table's.
# Every command's output goes through a pipe: with its output on /dev/null,
# GNU grep stops at the first match, and the figure would be that of grep -q.
# Needs hyperfine, sqlite3 and iconv. Usage: directory_speed.sh BIN_DIR [ROWS [OUT]]
# (BIN_DIR holds quorvana-cli and directory_bench; ROWS defaults to 1,000,000;
# OUT, default directory_speed.md, receives the tables).
set -euo pipefail

bin=$(cd "${1:?usage: directory_speed.sh BIN_DIR [ROWS [OUT]]}" && pwd)
rows=${2:-1000000}
out=$(realpath -m "${3:-directory_speed.md}")
for tool in hyperfine sqlite3 iconv; do
  command -v "$tool" >/dev/null || { echo "directory_speed.sh: needs $tool" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli="$bin/quorvana-cli"
list="$work/list.txt"
timed() { hyperfine --style basic --output=pipe "$@"; }

"$bin/directory_bench" generate "$rows" "$list"
# SQLite's trigram tokenizer reads UTF-8; the same rows, converted.
iconv -f GBK -t UTF-8 "$list" > "$work/list-utf8.txt"
: > "$out"
{
  echo "# Company directory: $rows generated rows ($(date -u +%Y-%m-%d), $(nproc) cores)"
  echo
  echo "$("$bin/directory_bench" phones 100000)"
  echo
} >> "$out"

# The searched fields (name, contact, telephone, mobile, fax, address), as
# the directory searches them: one text a row, no match across two fields.
fts_sql="CREATE TABLE rows (f1, f2, f3, f4, f5, f6, f7, f8, f9);
.import $work/list-utf8.txt rows
CREATE VIRTUAL TABLE search USING fts5(t, tokenize='trigram', content='', columnsize=0);
INSERT INTO search (rowid, t) SELECT rowid,
  f1 || char(10) || f2 || char(10) || f3 || char(10) || f4 || char(10) || f5 || char(10) || f9
  FROM rows;"
printf '.separator |\n%s\n' "$fts_sql" > "$work/fts.sql"

# One run each: an import of a million rows takes long enough to time once.
timed --runs 1 --export-markdown "$work/import.md" \
  --prepare "rm -rf '$work/data'; mkdir -p '$work/data'" \
  --prepare "rm -f '$work/plain.db'" \
  --prepare "rm -f '$work/fts.db'" \
  -n "quorvana-cli directory import" \
  "'$cli' directory import --data-dir '$work/data' '$list'" \
  -n "sqlite3 .import" \
  "sqlite3 '$work/plain.db' '.separator |' 'CREATE TABLE rows (f1, f2, f3, f4, f5, f6, f7, f8, f9);' '.import $list rows'" \
  -n "sqlite3 .import + FTS5 trigram index" \
  "sqlite3 '$work/fts.db' '.read $work/fts.sql'"
cat "$work/import.md" >> "$out"
echo >> "$out"

timed --warmup 2 --runs 10 --export-markdown "$work/start.md" \
  -n "quorvana-cli --help" "'$cli' --help" -n "grep --version" "grep --version"
cat "$work/start.md" >> "$out"
echo >> "$out"

# grep reads the list as bytes, as the directory holds GBK.
for query in 机 东莞 深圳市 有限公司 5678; do
  printf '%s' "$query" | iconv -f UTF-8 -t GBK > "$work/query"
  peers=(-n "grep -c $query" "LC_ALL=C grep -c -F -f '$work/query' '$list'")
  counts="grep: $(LC_ALL=C grep -c -F -f "$work/query" "$list") lines"
  # The trigram index answers three characters and more.
  if [ "$(printf '%s' "$query" | wc -m)" -ge 3 ]; then
    printf "SELECT count(*) FROM search WHERE search MATCH '\"%s\"';\n" "$query" > "$work/fts-query.sql"
    peers+=(-n "FTS5 trigram count $query" "sqlite3 '$work/fts.db' '.read $work/fts-query.sql'")
    counts+="; FTS5 trigram: $(sqlite3 "$work/fts.db" ".read $work/fts-query.sql") rows"
  fi
  timed --warmup 1 --runs 5 --export-markdown "$work/search.md" \
    -n "directory search --count $query" \
    "'$cli' directory search --data-dir '$work/data' --count '$query'" \
    "${peers[@]}"
  echo "directory: $("$cli" directory search --data-dir "$work/data" --count "$query") companies; $counts" >> "$out"
  echo >> "$out"
  cat "$work/search.md" >> "$out"
  echo >> "$out"
done

# Each file against the list it was made from: the FTS5 table holds UTF-8,
# in which a Chinese character takes three bytes, not two.
list_size=$(stat -c %s "$list")
utf8_size=$(stat -c %s "$work/list-utf8.txt")
{
  echo "| file | bytes | against its list |"
  echo "|:--|--:|--:|"
  echo "| \"|\" list (GBK) | $list_size | 1.00 |"
  echo "| \"|\" list (UTF-8) | $utf8_size | 1.00 |"
  for file in data/directory.db plain.db fts.db; do
    size=$(stat -c %s "$work/$file")
    base=$list_size
    [ "$file" = fts.db ] && base=$utf8_size
    echo "| $file | $size | $(awk "BEGIN{printf \"%.2f\", $size/$base}") |"
  done
  echo
  echo "Where the directory's bytes are (MB):"
  echo
  sqlite3 "$work/data/directory.db" \
    "SELECT name, round(sum(pgsize) / 1e6, 1) FROM dbstat GROUP BY name HAVING sum(pgsize) > 1e6 ORDER BY 2 DESC" |
    sed 's/^/    /'
  echo
  "$cli" directory stats --data-dir "$work/data" | head -3 | sed 's/^/    /'
} >> "$out"
cat "$out"
