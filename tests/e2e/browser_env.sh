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

# Prints N random moments, in seconds, from 1 to 1 + SPAN, for the kill tests.
random_moments() {
  awk -v n="$1" -v span="$2" -v seed="$$" \
    'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "%.1f ", 1 + rand() * span }'
}

# expected_reads SAMPLEPORTAL PORTAL KEYWORD PAGES DATA: the reads a crawl of
# result pages PAGES ("1-2") should make, as directory_merge.awk takes them.
expected_reads() {
  "$1" --expected --with-address --portal "$2" --keyword "$3" --pages "$4" --data-dir "$5" |
    LC_ALL=C awk -v portal="$2" -v keyword="$3" '{ print portal "\t" keyword "\t" $0 }'
}
