# Sourced by the crawl scripts: what the browser engine needs here, and the
# helpers the scripts share.
# Chromium cannot start its sandbox as root; only then run without it.
if [ "$(id -u)" -eq 0 ]; then
  QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_DISABLE_SANDBOX
fi
# No window: offscreen, unless the caller chose a platform.
: "${QT_QPA_PLATFORM:=offscreen}"
export QT_QPA_PLATFORM

# Waits up to 10 s for a test server's line "PORT <n>" in FILE and prints n;
# fails when none came.
wait_for_port() {
  for _ in $(seq 100); do
    found=$(sed -n 's/^PORT //p' "$1" 2>/dev/null)
    [ -z "$found" ] || { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# Sends every host name the engine looks up to the test server on PORT; the
# real names stay in the addresses.
route_hosts_to() {
  QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --host-resolver-rules=\"MAP * 127.0.0.1:$1\""
  export QTWEBENGINE_CHROMIUM_FLAGS
}

# Starts a test server, COMMAND ARGS... (which prints "PORT <n>" into
# PORT_FILE), stops it when the script exits, and sends every host name to
# it. Fails when it names no port.
serve_all_hosts() {
  port_file=$1
  shift
  "$@" >"$port_file" &
  server=$!
  trap 'kill $server 2>/dev/null || true' EXIT
  port=$(wait_for_port "$port_file") || return 1
  route_hosts_to "$port"
}

# What a failing script shows: each FILE that exists, indented under its name.
show_files() {
  for f in "$@"; do
    [ ! -e "$f" ] || { echo "$f:" >&2; sed 's/^/  | /' "$f" >&2; }
  done
}

# Prints N random moments, in seconds, from 1 to 1 + SPAN, for the kill tests;
# QUORVANA_KILL_MOMENTS, when set, gives them instead, to repeat a run.
random_moments() {
  if [ -n "${QUORVANA_KILL_MOMENTS:-}" ]; then
    echo "$QUORVANA_KILL_MOMENTS"
    return
  fi
  awk -v n="$1" -v span="$2" -v seed="$$" \
    'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "%.1f ", 1 + rand() * span }'
}

# The kill tests judge a restart by what the crawl journal held at the kill,
# read with the journal_rows tool ($journal_reader), not by the restart's
# own word.
#
# journal_at_kill DATA RUN EXPECTED SHOWN: reads DATA's journal into
# RUN/journal_rows.txt and sets $journal_state (none, open or ended),
# $journal_count (its rows) and $landing (where the kill landed); counts in
# $mid_crawl the kills mid-crawl, with rows in an open journal. Fails when
# the journal's rows are not the first rows of EXPECTED, or when it lacks a
# row of SHOWN (the rows the killed program gave out): a row goes into the
# journal before anything shows it.
mid_crawl=0
journal_at_kill() {
  journal=$1/crawl-journal.dat
  "$journal_reader" --state "$journal" >"$2/journal_state.txt" &&
    "$journal_reader" "$journal" >"$2/journal_rows.txt" || fail "cannot read $journal"
  journal_line=$(cat "$2/journal_state.txt")
  journal_state=${journal_line%% *}
  journal_count=$(wc -l <"$2/journal_rows.txt")
  head -n "$journal_count" "$3" | cmp -s - "$2/journal_rows.txt" ||
    fail "the journal's $journal_count rows are not the first expected rows"
  shown=$(wc -l <"$4")
  head -n "$shown" "$2/journal_rows.txt" >"$2/journal_head.txt"
  [ "$shown" -le "$journal_count" ] && head -n "$shown" "$4" | cmp -s - "$2/journal_head.txt" ||
    fail "$shown rows were given out, but the journal holds $journal_count of them"
  case $journal_state in
    none) landing="before the journal began" ;;
    open)
      if [ "$journal_count" -eq 0 ]; then
        landing="before the first row (journal: $journal_line)"
      else
        landing="mid-crawl (journal: $journal_line)"
        mid_crawl=$((mid_crawl + 1))
      fi
      ;;
    ended) landing="after the end (journal: $journal_line)" ;;
    *) fail "the journal reader said: $journal_line" ;;
  esac
}

# nothing_left_proven TOTAL: the restart found nothing to resume, which is
# right only when the journal at the kill held no search, or a search that
# had ended with all TOTAL rows.
nothing_left_proven() {
  case $journal_state in
    none) ;;
    ended)
      [ "$journal_count" -eq "$1" ] ||
        fail "nothing to resume or restore, but the ended journal holds $journal_count of $1 rows"
      ;;
    *) fail "nothing to resume or restore, but the journal held an interrupted crawl: $journal_line" ;;
  esac
}

# journal_finished DATA EXPECTED: a crawl that ended leaves its journal ended,
# with every row of EXPECTED.
journal_finished() {
  journal=$1/crawl-journal.dat
  state=$("$journal_reader" --state "$journal") || fail "cannot read $journal"
  case $state in ended*) ;; *) fail "the journal of a finished crawl is not ended: $state" ;; esac
  "$journal_reader" "$journal" | cmp -s - "$2" ||
    fail "the journal of a finished crawl does not hold the expected rows"
}

# expected_reads SAMPLEPORTAL PORTAL KEYWORD PAGES DATA: the reads a crawl of
# result pages PAGES ("1-2") should make, as directory_merge.awk takes them.
expected_reads() {
  "$1" --expected --with-address --portal "$2" --keyword "$3" --pages "$4" --data-dir "$5" |
    LC_ALL=C awk -v portal="$2" -v keyword="$3" '{ print portal "\t" keyword "\t" $0 }'
}
