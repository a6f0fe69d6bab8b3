#!/usr/bin/env bash
# The company directory against its peers, side by side in one run:
#   - `quorvana-cli directory import` of a generated "|" list against the
#     sqlite3 shell's .import of the same rows into a plain table;
#   - `quorvana-cli directory search --count` (one, two, three and four
#     Chinese characters, a phone fragment) against `grep -c` over the list,
#     start-up included;
#   - the directory's size against the list's.
# Needs hyperfine and sqlite3. Usage: directory_speed.sh BIN_DIR [ROWS [OUT]]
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

"$bin/directory_bench" generate "$rows" "$list"
: > "$out"
{
  echo "# Company directory: $rows generated rows ($(date -u +%Y-%m-%d), $(nproc) cores)"
  echo
  echo "$("$bin/directory_bench" phones 100000)"
  echo
} >> "$out"

# One run each: an import of a million rows takes long enough to time once.
hyperfine --runs 1 --style basic --export-markdown "$work/import.md" \
  --prepare "rm -rf '$work/data'; mkdir -p '$work/data'" \
  --prepare "rm -f '$work/plain.db'" \
  -n "quorvana-cli directory import" \
  "'$cli' directory import --data-dir '$work/data' '$list'" \
  -n "sqlite3 .import" \
  "sqlite3 '$work/plain.db' '.separator |' 'CREATE TABLE rows (f1, f2, f3, f4, f5, f6, f7, f8, f9);' '.import $list rows'"
cat "$work/import.md" >> "$out"
echo >> "$out"

# grep reads the list as bytes, as the directory holds GBK.
for query in 机 东莞 深圳市 有限公司 5678; do
  gbk=$(printf '%s' "$query" | iconv -f UTF-8 -t GBK)
  printf '%s' "$gbk" > "$work/query"
  hyperfine --warmup 1 --runs 5 --style basic --export-markdown "$work/search.md" \
    -n "directory search --count $query" \
    "'$cli' directory search --data-dir '$work/data' --count '$query'" \
    -n "grep -c $query" \
    "LC_ALL=C grep -c -F -f '$work/query' '$list'"
  echo "directory: $("$cli" directory search --data-dir "$work/data" --count "$query") companies;" \
       "grep: $(LC_ALL=C grep -c -F -f "$work/query" "$list") lines" >> "$out"
  echo >> "$out"
  cat "$work/search.md" >> "$out"
  echo >> "$out"
done

list_size=$(stat -c %s "$list")
db_size=$(stat -c %s "$work/data/directory.db")
plain_size=$(stat -c %s "$work/plain.db")
{
  echo "| file | bytes | against the list |"
  echo "|:--|--:|--:|"
  echo "| \"|\" list | $list_size | 1.00 |"
  echo "| directory.db | $db_size | $(awk "BEGIN{printf \"%.2f\", $db_size/$list_size}") |"
  echo "| sqlite3 plain table | $plain_size | $(awk "BEGIN{printf \"%.2f\", $plain_size/$list_size}") |"
  echo
  "$cli" directory stats --data-dir "$work/data" | head -3 | sed 's/^/    /'
} >> "$out"
cat "$out"
