#!/bin/sh
# The resident memory of a process and all its descendants (the program and
# the browser engine's QtWebEngineProcess children), summed and sampled until
# the process ends.
#
#   process_tree_rss.sh PID CSV [INTERVAL_S]
#
# CSV gets "seconds,tree_kb,own_kb,processes" per sample (own: PID alone).
# At the end one line on stdout:
#   samples N; peak tree MB (own MB); second half: first MB, last MB,
#   slope MB/min
# The slope is the least-squares line over the second half of the samples:
# start-up and the first loads are left out, steady growth is not.
#
#   process_tree_rss.sh --summary CSV  prints that line for an earlier CSV.
set -eu

summary() {
  awk -F, 'NR > 1 { t[n] = $1; v[n] = $2; o[n] = $3; n++ }
    END {
      if (n == 0) { print "no samples"; exit 1 }
      peak = 0; own = 0
      for (i = 0; i < n; i++) { if (v[i] > peak) peak = v[i]; if (o[i] > own) own = o[i] }
      h = int(n / 2); m = n - h; sx = sy = sxx = sxy = 0
      for (i = h; i < n; i++) { sx += t[i]; sy += v[i]; sxx += t[i] * t[i]; sxy += t[i] * v[i] }
      d = m * sxx - sx * sx
      slope = d > 0 ? (m * sxy - sx * sy) / d : 0
      printf "samples %d over %d s; peak tree %.0f MB (own %.0f MB); second half: %.0f MB to %.0f MB, slope %.2f MB/min\n",
        n, t[n - 1], peak / 1024, own / 1024, v[h] / 1024, v[n - 1] / 1024, slope * 60 / 1024
    }' "$1"
}

if [ "${1:-}" = --summary ]; then
  summary "$2"
  exit
fi
[ $# -ge 2 ] || { echo "usage: process_tree_rss.sh PID CSV [INTERVAL_S] | --summary CSV" >&2; exit 2; }
pid=$1 csv=$2 interval=${3:-5}

# The pid and every descendant, from one reading of the process table.
tree_rss() {
  ps -e -o pid=,ppid=,rss= | awk -v root="$1" '
    { parent[$1] = $2; rss[$1] = $3 }
    END {
      total = 0; count = 0
      for (p in parent) {
        q = p
        while (q != root && q in parent && parent[q] != q && q > 1) q = parent[q]
        if (q == root) { total += rss[p]; count++ }
      }
      printf "%d,%d,%d", total, rss[root], count
    }'
}

echo "seconds,tree_kb,own_kb,processes" >"$csv"
start=$(date +%s)
# Until the process ends; an ended child not yet waited for by its parent
# (a zombie) has ended too.
alive() { ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'; }
while alive "$pid"; do
  sample=$(tree_rss "$pid")
  case $sample in 0,*) ;; *) echo "$(($(date +%s) - start)),$sample" >>"$csv" ;; esac
  sleep "$interval"
done
summary "$csv"
