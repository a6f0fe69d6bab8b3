// The results table's listeners: every one told, in the order added, and
// safe to add or remove from inside a notification.
#include "results/results_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvana {
namespace {

// Writes "<name> <event>" to a shared log; runs `on_row` at each row.
class LoggingListener final : public ResultsListener {
 public:
  LoggingListener(std::string name, std::vector<std::string>& log) : name_(name), log_(log) {}

  void RowAppended(std::size_t row, int record_count) override {
    log_.push_back(name_ + " row " + std::to_string(row) + "/" + std::to_string(record_count));
    if (on_row) on_row();
  }
  void TableCleared() override { log_.push_back(name_ + " cleared"); }
  void RecordCountChanged(int record_count) override {
    log_.push_back(name_ + " count " + std::to_string(record_count));
  }

  std::function<void()> on_row;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class ResultsTableTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  LoggingListener a{"a", log}, b{"b", log}, c{"c", log};
  ResultsTable table;
};

TEST_F(ResultsTableTest, EveryListenerIsToldInTheOrderAdded) {
  table.AddListener(&b);
  table.AddListener(&a);
  table.AddListener(&b);  // once only
  table.AppendRecord({});
  table.ClearTable();
  table.SetRecordCount(0);
  EXPECT_EQ(log, (std::vector<std::string>{"b row 0/1", "a row 0/1", "b cleared", "a cleared",
                                           "b count 0", "a count 0"}));
  EXPECT_EQ(table.RowCount(), 0u);
  EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(ResultsTableTest, RemovedListenerHearsNoMore) {
  table.AddListener(&a);
  table.AddListener(&b);
  table.RemoveListener(&a);
  table.RemoveListener(&c);  // never added: nothing
  table.AppendRecord({});
  EXPECT_EQ(log, (std::vector<std::string>{"b row 0/1"}));
}

TEST_F(ResultsTableTest, ListenersMayChangeTheListWhileBeingTold) {
  // a removes itself and b, which is not told of that row; c, added during
  // the row, is told from the next row on.
  a.on_row = [this] {
    table.RemoveListener(&a);
    table.RemoveListener(&b);
    table.AddListener(&c);
  };
  table.AddListener(&a);
  table.AddListener(&b);
  table.AppendRecord({});
  table.AppendRecord({});
  EXPECT_EQ(log, (std::vector<std::string>{"a row 0/1", "c row 1/2"}));
}

}  // namespace
}  // namespace quorvana
