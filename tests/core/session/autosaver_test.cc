/*
 * Tests the Autosaver over a temporary data folder: it writes the settings first, then every table
 * row as one CRLF-ended line in autosave.txt, with a busy cursor set around the row write. A fake
 * timer with its own fake clock drives the autosave tick, which disables the timer after firing. A
 * settings failure throws before the rows or the cursor are touched, and a failed row write keeps
 * the old autosave.txt and still clears the busy cursor. An empty table leaves autosave.txt as it
 * was on a tick or SaveProgress, while AutosaveNow removes it.
 */
#include "session/autosaver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "io/error.h"
#include "io/text_file.h"
#include "support/fake_timer.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;

using testing::FakeClock;
using testing::FakeTimer;
using testing::TempDir;

TEST(AutosaveLineTest, FieldsAsStored) {
  CompanyRecord r;
  // A record with no fields set still gives all nine fields, so eight separators and nothing
  // between them.
  EXPECT_EQ(AutosaveLine(r), ";;;;;;;;");
  r.company_name = "深圳"_gbk;
  r.phone = " 0755 ";
  r.address = "a;b";
  // Fields go out in record order, neither trimmed nor escaped: phone keeps its spaces as the
  // third field, and the ';' inside the address adds a separator a reader cannot tell from a real
  // one.
  EXPECT_EQ(AutosaveLine(r), "深圳;; 0755 ;;;;;;a;b"_gbk);
}

class RecordingCursor final : public BusyCursor {
 public:
  // Logs every change, so a test can check for exactly one true followed by one false, or for no
  // calls at all.
  void SetBusy(bool busy) override { calls.push_back(busy); }
  std::vector<bool> calls;
};

// An Autosaver over a temporary data folder. The settings callback records
// what "autosave.txt" held when the settings were written.
class AutosaverTest : public ::testing::Test {
 protected:
  // The timer starts with interval 0, so the interval check after AutosaveNow shows that the
  // Autosaver sets it. Ticks are routed to OnAutosaveTimer, as the timer would do in the program.
  AutosaverTest()
      : autosave_timer_(clock_, "autosaveTimer", 0),
        autosaver_(
            table_, dir_.path(), [this] { SaveSettingsStandIn(); }, autosave_timer_, cursor_) {
    autosave_timer_.OnTick([this] { autosaver_.OnAutosaveTimer(); });
  }

  void SaveSettingsStandIn() {
    // The throw comes before anything is recorded, so the failure tests can see that the rows were
    // never reached.
    if (settings_fail_) throw Error("File access denied");
    autosave_at_settings_.push_back(io::FileExists(autosave()) ? dir_.Read("autosave.txt")
                                                               : "<none>");
    dir_.Write("quorvadir.ini", "settings");
  }

  std::string autosave() const { return dir_.File("autosave.txt"); }
  bool Exists(const char* name) const { return io::FileExists(dir_.File(name)); }

  void AddRows() {
    CompanyRecord r;
    r.company_name = "甲"_gbk;
    r.address = "a;b";
    table_.AppendRecord(r);
    table_.AppendRecord(CompanyRecord{});
  }
  // Rows as AddRows leaves them: the address "a;b" after seven empty fields, then the blank record
  // as eight separators.
  static std::string Rows() { return "甲;;;;;;;;a;b\r\n;;;;;;;;\r\n"_gbk; }

  TempDir dir_;
  ResultsTable table_;
  FakeClock clock_;
  FakeTimer autosave_timer_;
  RecordingCursor cursor_;
  bool settings_fail_ = false;
  std::vector<std::string> autosave_at_settings_;
  // Declared last because members are built in declaration order, and the Autosaver takes
  // references to the table, folder, timer and cursor above it.
  Autosaver autosaver_;
};

TEST_F(AutosaverTest, WritesSettingsFirstThenEveryRowUnderTheBusyCursor) {
  AddRows();
  dir_.Write("autosave.txt", "old");
  autosaver_.AutosaveNow();
  // The settings still saw "old", so they were written before the rows replaced it.
  EXPECT_EQ(autosave_at_settings_, std::vector<std::string>{"old"});
  EXPECT_EQ(dir_.Read("autosave.txt"), Rows());
  EXPECT_EQ(cursor_.calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(autosave_timer_.Interval(), Autosaver::kAutosaveIntervalMs);
}

TEST_F(AutosaverTest, SettingsFailureLeavesAutosaveUntouched) {
  AddRows();
  dir_.Write("autosave.txt", "old");
  settings_fail_ = true;
  // Both entry points throw before the cursor is set, so it records no calls and the file is
  // unchanged.
  EXPECT_THROW(autosaver_.AutosaveNow(), Error);
  EXPECT_THROW(autosaver_.SaveProgress(), Error);
  EXPECT_EQ(dir_.Read("autosave.txt"), "old");
  EXPECT_TRUE(cursor_.calls.empty());
}

TEST_F(AutosaverTest, FailedWriteKeepsTheOldAutosaveAndRestoresTheCursor) {
  AddRows();
  dir_.Write("autosave.txt", "old");
  {
    // Under this size limit the row write fails. The old file survives and the cursor still
    // returns to not busy.
    testing::FileSizeLimit limit(8);
    EXPECT_THROW(autosaver_.AutosaveNow(), Error);
  }
  EXPECT_EQ(dir_.Read("autosave.txt"), "old");
  EXPECT_EQ(cursor_.calls, (std::vector<bool>{true, false}));
}

TEST_F(AutosaverTest, EmptyTableRemovesTheStaleAutosaveOnlyWhenAskedDirectly) {
  dir_.Write("autosave.txt", "old");
  // SaveProgress with no rows writes only the settings. AutosaveNow also writes the settings, then
  // deletes the old file.
  autosaver_.SaveProgress();
  EXPECT_EQ(dir_.Read("autosave.txt"), "old");
  EXPECT_EQ(autosave_at_settings_.size(), 1u);

  autosaver_.AutosaveNow();
  EXPECT_FALSE(Exists("autosave.txt"));
  EXPECT_EQ(autosave_at_settings_.size(), 2u);
}

TEST_F(AutosaverTest, SaveProgressWritesWhatTheAutosaveWrites) {
  AddRows();
  autosaver_.SaveProgress();
  EXPECT_EQ(autosave_at_settings_, std::vector<std::string>{"<none>"});
  EXPECT_EQ(dir_.Read("autosave.txt"), Rows());
}

TEST_F(AutosaverTest, AutosaveTimerFiresOnceAfterTenMinutes) {
  AddRows();
  autosave_timer_.SetEnabled(true);
  // One millisecond short of the interval nothing is written. The next millisecond fires the tick,
  // which writes and disables the timer, so ten more intervals add no tick.
  clock_.Advance(Autosaver::kAutosaveIntervalMs - 1);
  EXPECT_FALSE(Exists("autosave.txt"));
  clock_.Advance(1);
  EXPECT_FALSE(autosave_timer_.Enabled());
  EXPECT_EQ(dir_.Read("autosave.txt"), Rows());
  EXPECT_TRUE(Exists("quorvadir.ini"));
  clock_.Advance(10 * Autosaver::kAutosaveIntervalMs);
  EXPECT_EQ(autosave_timer_.ticks(), 1);
}

TEST_F(AutosaverTest, AutosaveTickWithEmptyTableWritesNothing) {
  dir_.Write("autosave.txt", "old");
  autosave_timer_.SetEnabled(true);
  // A tick on an empty table writes neither file and never sets the cursor, unlike AutosaveNow.
  clock_.Advance(Autosaver::kAutosaveIntervalMs);
  EXPECT_EQ(autosave_timer_.ticks(), 1);
  EXPECT_FALSE(autosave_timer_.Enabled());
  EXPECT_EQ(dir_.Read("autosave.txt"), "old");
  EXPECT_FALSE(Exists("quorvadir.ini"));
  EXPECT_TRUE(cursor_.calls.empty());
}

}  // namespace
}  // namespace quorvana
