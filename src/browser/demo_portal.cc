/*
 * Runs the sample portal as a child process, learns its port from the first line the child writes
 * to a pipe, then points every browser host name at that port. Any failure in Start runs Stop and
 * throws, so pid_, stdout_fd_ and port_ describe either a live server that named its port or
 * nothing. Stop ends the child with SIGTERM, then SIGKILL, reaping it after each signal.
 */
#include "browser/demo_portal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "io/error.h"

namespace quorvana::browser {

namespace {

// How long Stop waits for the child after each signal, and how long Start waits to reap a child
// whose output ended.
constexpr int kGraceMs = 3000;

using Clock = std::chrono::steady_clock;

// Clamped at 0, so a passed deadline makes poll return at once with no events, which Start reports
// as a timeout.
int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits up to `ms` for `pid` to end; true once it has been reaped.
bool Reap(pid_t pid, int ms, int* status) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    pid_t done = ::waitpid(pid, status, WNOHANG);
    // A waitpid error other than EINTR, such as a child already reaped, also counts as done, so
    // callers do not keep waiting on a pid that cannot be reaped.
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string ExitText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

DemoPortalLauncher::~DemoPortalLauncher() { Stop(); }

void DemoPortalLauncher::Stop() {
  if (pid_ > 0) {
    int status = 0;
    ::kill(pid_, SIGTERM);
    if (!Reap(pid_, kGraceMs, &status)) {
      ::kill(pid_, SIGKILL);
      Reap(pid_, kGraceMs, &status);
    }
  }
  if (stdout_fd_ >= 0) ::close(stdout_fd_);
  // Cleared after each step, so a second Stop finds nothing to signal or close.
  pid_ = -1;
  stdout_fd_ = -1;
  port_ = 0;
}

void DemoPortalLauncher::Start(const DemoPortalOptions& options) {
  Stop();
  const std::string program = options.program_folder + kProgramName;
  if (::access(program.c_str(), X_OK) != 0) {
    throw Error("Cannot start the sample portal: " + program + ": " + std::strerror(errno));
  }
  const std::string log = options.log_file.empty() ? "/dev/null" : options.log_file;
  // Port 0 leaves the choice of port to the server; the port actually used is read from its first
  // output line.
  std::vector<std::string> args = {program, "--port", "0", "--log", log};
  if (!options.data_folder.empty()) {
    args.push_back("--data-dir");
    args.push_back(options.data_folder);
  }
  // Built before fork: the child may only make async-signal-safe calls.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  // Close-on-exec keeps both pipe ends out of the executed program; the dup2 copy on stdout does
  // not carry the flag, so only that copy survives execv.
  if (::pipe2(out, O_CLOEXEC) != 0) ThrowIoError(errno);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(out[0]);
    ::close(out[1]);
    ThrowIoError(error);
  }
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);  // the parent died before prctl
    ::setpgid(0, 0);
    int null_in = ::open("/dev/null", O_RDONLY);
    if (null_in >= 0) ::dup2(null_in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // Recorded before reading, so any failure below reaches Stop with the child and the pipe still
  // to clean up.
  pid_ = pid;
  stdout_fd_ = out[0];

  // The first line is "PORT <n>"; anything else, an early end or silence
  // means the server is of no use.
  std::string line;
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.start_timeout_ms);
  std::string problem;
  while (line.find('\n') == std::string::npos) {
    pollfd ready{stdout_fd_, POLLIN, 0};
    int n = ::poll(&ready, 1, MsLeft(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      problem =
          "it did not report its port within " + std::to_string(options.start_timeout_ms) + " ms";
      break;
    }
    char buffer[256];
    ssize_t got = ::read(stdout_fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      int status = 0;
      // When the child is reaped, pid_ is cleared so Stop does not signal a pid that may since
      // belong to another process.
      if (Reap(pid_, kGraceMs, &status)) {
        pid_ = -1;
        problem = "it ended without reporting its port (" + ExitText(status) + ")";
      } else {
        problem = "it closed its output without reporting its port";
      }
      break;
    }
    line.append(buffer, static_cast<std::size_t>(got));
  }
  if (problem.empty()) {
    line.erase(line.find('\n'));
    char* end = nullptr;
    // For "PORT 8080" followed by CR, strtol gives 8080 and stops at the CR, which is accepted;
    // "PORT 80x" stops at 'x' and fails; without the prefix the port stays 0 and fails the range
    // check.
    long port = line.starts_with("PORT ") ? std::strtol(line.c_str() + 5, &end, 10) : 0;
    if (port > 0 && port <= 65535 && end && (*end == '\0' || *end == '\r')) {
      port_ = static_cast<int>(port);
    } else {
      problem = "its first line is not \"PORT <n>\": " + line.substr(0, 80);
    }
  }
  if (!problem.empty()) {
    Stop();
    throw Error("The sample portal " + program + " cannot serve: " + problem);
  }
  MapAllHostsToLoopback(port_, options.unmapped_host);
}

void MapAllHostsToLoopback(int port, const std::string& unmapped_host) {
  std::string flags;
  if (const char* old = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"); old && *old) {
    flags = std::string(old) + " ";
  }
  // Quoted: the rule holds blanks, and Qt splits the variable at blanks
  // outside double quotes.
  flags += "--host-resolver-rules=\"MAP * 127.0.0.1:" + std::to_string(port);
  if (!unmapped_host.empty()) flags += ", EXCLUDE " + unmapped_host;
  flags += "\"";
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

}  // namespace quorvana::browser
