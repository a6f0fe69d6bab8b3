#!/bin/sh
# One crawl of the hostile portal's result page ("万国商业" layout, pace 1),
# hostile pages between ordinary companies, and its checks:
#   - the crawl ends by itself within LIMIT seconds, exit status 0;
#   - the rows written equal the rows the hostile portal expects, byte for
#     byte: every ordinary company around a hostile page, each readable
#     hostile page under its own address, nothing of a page that must fail;
#   - the peak memory of the crawl's process tree (quorvana-cli and its
#     browser processes, sampled) stays under MEM_MB; 0: only reported;
#   - each hostile contact page's time beside the slowest ordinary one (the
#     first excepted: the crawl's first contact page waits for its poll) is
#     printed, and with EXTRA_S (bench/hostile_pages.sh) held to at most
#     EXTRA_S seconds over it. Times come from when each progress line
#     appeared, sampled like the memory.
#
# usage: hostile_e2e.sh CLI HOSTILEPORTAL WORKDIR LIMIT MEM_MB SCENARIO,... [EXTRA_S]
set -eu

cli=$1 portal_exe=$2 work=$3 limit=$4 mem_limit_mb=$5 scenarios=$6 extra_limit=${7:-}

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/data"
out=$work/rows.txt progress=$work/progress.txt

serve_all_hosts "$work/port.txt" "$portal_exe" --scenarios "$scenarios" ||
  fail "the hostile portal named no port"

# The sum of the resident memory of a process and all its descendants, in kB.
tree_rss() {
  ps -e -o pid=,ppid=,rss= | awk -v root="$1" '
    { parent[$1] = $2; rss[$1] = $3 }
    END {
      for (p in parent) {
        q = p
        while (q != "" && q != 0 && q != root) q = parent[q]
        if (q == root) total += rss[p]
      }
      print total + 0
    }'
}

start=$(date +%s)
status=0
"$cli" crawl --portal 万国商业 --keyword x --pace 1 --pages 1 --out "$out" \
  --data-dir "$work/data" 2>"$progress" &
crawl=$!
peak=0 seen=0 times=$work/times.txt
: >"$times"
while kill -0 "$crawl" 2>/dev/null; do
  kb=$(tree_rss "$crawl")
  [ "$kb" -le "$peak" ] || peak=$kb
  # Each new progress line, with the time it was first seen.
  count=$(wc -l <"$progress")
  if [ "$count" -gt "$seen" ]; then
    now=$(date +%s.%N)
    tail -n +$((seen + 1)) "$progress" | head -n $((count - seen)) | sed "s/^/$now /" >>"$times"
    seen=$count
  fi
  sleep 0.2
done
now=$(date +%s.%N)
tail -n +$((seen + 1)) "$progress" | sed "s/^/$now /" >>"$times"
wait "$crawl" || status=$?
elapsed=$(($(date +%s) - start))
echo "scenarios $scenarios: ${elapsed} s, peak ${peak} kB" >&2
cat "$progress" >&2
[ "$status" -eq 0 ] || fail "crawl exit status $status"
[ "$elapsed" -le "$limit" ] || fail "the crawl took ${elapsed} s, more than $limit s"
[ "$mem_limit_mb" -eq 0 ] || [ "$peak" -le $((mem_limit_mb * 1024)) ] || fail "peak memory ${peak} kB over $mem_limit_mb MB"

# Seconds each contact page took (until the next progress line), by host;
# the hostile pages' hosts are their scenario names with "-" for "_".
awk -v extra="$extra_limit" '
  $2 == "contact" || $2 == "rows:" {
    if (host != "") {
      took = $1 - start
      if (host ~ /^n[0-9]+\./) { if (!first && took > ordinary) ordinary = took; first = 0 }
      else { hostile[host] = took }
    }
    host = ""
    if ($2 == "contact") { host = $4; sub(/^[a-z]+:\/\//, "", host); start = $1 }
  }
  BEGIN { first = 1 }
  END {
    bad = 0
    for (h in hostile) {
      printf "%s: %.1f s, the slowest ordinary page %.1f s\n", h, hostile[h], ordinary
      if (extra != "" && hostile[h] > ordinary + extra) bad = 1
    }
    exit bad
  }' "$times" >&2 || fail "a hostile page took more than $extra_limit s over an ordinary one"

"$portal_exe" --expected --scenarios "$scenarios" >"$work/expected.txt"
cmp "$work/expected.txt" "$out" || {
  diff "$work/expected.txt" "$out" | iconv -f GBK -t UTF-8 >&2 || true
  fail "rows differ from the expected rows"
}
echo "ok: $(wc -l <"$out") rows in ${elapsed} s, peak ${peak} kB"
