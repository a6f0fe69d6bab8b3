#include "io/data_folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "io/error.h"
#include "support/temp_dir.h"

namespace quorvana {
namespace {

using testing::TempDir;

// A child process that takes the lock of `folder` and, with `grandchild`,
// starts a program that outlives it; it reports the pid of that program (or
// its own) on a pipe and then waits to be killed.
class LockHolder {
 public:
  LockHolder(const std::string& folder, bool grandchild) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      DataFolderLock lock(folder);
      long reported = lock.held() ? ::getpid() : -1;
      if (grandchild) {
        // Told only once the program runs: until its exec, the forked copy
        // holds every descriptor, close-on-exec or not.
        int exec_done[2];
        if (::pipe2(exec_done, O_CLOEXEC) != 0) ::_exit(126);
        const pid_t sleeper = ::fork();
        if (sleeper == 0) {
          ::close(exec_done[0]);
          ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
          ::_exit(127);
        }
        ::close(exec_done[1]);
        char byte;
        while (::read(exec_done[0], &byte, 1) > 0) {
        }
        ::close(exec_done[0]);
        reported = lock.held() ? sleeper : -1;
      }
      const ssize_t ignored = ::write(ready[1], &reported, sizeof reported);
      (void)ignored;
      for (;;) ::pause();
    }
    ::close(ready[1]);
    EXPECT_EQ(::read(ready[0], &reported_, sizeof reported_),
              static_cast<ssize_t>(sizeof reported_));
    ::close(ready[0]);
  }
  ~LockHolder() {
    Kill();
    if (reported_ > 0 && reported_ != pid_) ::kill(static_cast<pid_t>(reported_), SIGKILL);
  }

  pid_t pid() const { return pid_; }
  long reported() const { return reported_; }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  long reported_ = -1;
};

TEST(DataFolderLockTest, RefusedWithTheHolderUntilTheHolderIsKilled) {
  TempDir dir;
  LockHolder holder(dir.path(), false);
  const pid_t holder_pid = holder.pid();
  ASSERT_EQ(holder.reported(), holder_pid) << "the child did not get the lock";
  {
    DataFolderLock second(dir.path());
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.holder(), holder_pid);
    EXPECT_EQ(DataFolderInUseMessage(dir.path(), second.holder()),
              "data folder " + dir.path().substr(0, dir.path().size() - 1) +
                  " is in use by process " + std::to_string(holder_pid));
  }
  // A killed holder never leaves a stale lock; its pid stays in the file
  // and must not count.
  holder.Kill();
  DataFolderLock after(dir.path());
  EXPECT_TRUE(after.held());
  EXPECT_EQ(dir.Read(DataFolderLock::kFileName), std::to_string(::getpid()) + "\n");
}

// The lock must not pass to the programs its holder starts (the browser
// engine, the sample portal): they would hold it after the holder died.
TEST(DataFolderLockTest, FreeWhileAChildOfTheKilledHolderRuns) {
  TempDir dir;
  LockHolder holder(dir.path(), true);
  ASSERT_GT(holder.reported(), 0) << "the child did not get the lock";
  holder.Kill();
  ASSERT_EQ(::kill(static_cast<pid_t>(holder.reported()), 0), 0) << "the grandchild is gone";
  EXPECT_TRUE(DataFolderLock(dir.path()).held());
}

TEST(DataFolderLockTest, OneHolderInOneProcessAndFreeAfterIt) {
  TempDir dir;
  {
    DataFolderLock first(dir.path());
    ASSERT_TRUE(first.held());
    DataFolderLock second(dir.path());
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.holder(), ::getpid());
  }
  EXPECT_TRUE(DataFolderLock(dir.path()).held());
  EXPECT_THROW(DataFolderLock(dir.File("missing/")), Error);
}

}  // namespace
}  // namespace quorvana
