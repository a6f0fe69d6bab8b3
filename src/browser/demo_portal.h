// Demo mode's server: the sample portal started beside the program, with the
// browser sent to it for every host name.
//
// DemoPortalLauncher runs quorvana-sampleportal from the program's folder on
// a free loopback port, reads the port from its first stdout line
// ("PORT <n>") and adds a host-resolver rule mapping every host to it to
// QTWEBENGINE_CHROMIUM_FLAGS. Chromium reads that variable once, when the
// first browser profile starts, so Start must come before any profile is
// created; it needs no QApplication and no event loop (plain fork, exec and
// a pipe), so it may also come first of all.
//
// The server lives as long as the launcher: the destructor ends it, and the
// kernel ends it when this program dies without running destructors
// (PR_SET_PDEATHSIG). It runs in a process group of its own, so a Ctrl-C on
// the terminal stops the crawl gracefully instead of killing the server under
// the page being read. Main thread only (the death signal follows the thread
// that started it).
#pragma once

#include <sys/types.h>

#include <string>

namespace quorvana::browser {

struct DemoPortalOptions {
  std::string program_folder;  // holds quorvana-sampleportal; ends in "/"
  std::string data_folder;     // --data-dir for the server (portals.conf)
  std::string log_file;        // the request log; empty: discarded
  int start_timeout_ms = 10000;
  // A host the browser must still reach itself: the proxy's, when pages go
  // through one (the proxy then gets the portals' real host names).
  std::string unmapped_host;
};

class DemoPortalLauncher final {
 public:
  static constexpr const char* kProgramName = "quorvana-sampleportal";

  DemoPortalLauncher() = default;
  ~DemoPortalLauncher();
  DemoPortalLauncher(const DemoPortalLauncher&) = delete;
  DemoPortalLauncher& operator=(const DemoPortalLauncher&) = delete;

  // Starts the server and maps every host to it. Throws Error when the
  // program is missing, ends early, or names no port within the timeout;
  // no server is left running then.
  void Start(const DemoPortalOptions& options);
  // Ends the server (SIGTERM, then SIGKILL after a grace period).
  void Stop();

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int stdout_fd_ = -1;  // kept open: a closed pipe would kill a late write
  int port_ = 0;
};

// Appends `--host-resolver-rules="MAP * 127.0.0.1:<port>"` to
// QTWEBENGINE_CHROMIUM_FLAGS, after any flags already there; with
// `unmapped_host`, that host is excluded from the rule.
void MapAllHostsToLoopback(int port, const std::string& unmapped_host = {});

}  // namespace quorvana::browser
