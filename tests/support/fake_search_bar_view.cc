#include "support/fake_search_bar_view.h"

namespace quorvana::testing {

// The window's initial values.
FakeSearchBarView::FakeSearchBarView() : keyword("深圳 机械"), portal("阿里巴巴") {
  status[0] = "总页数：";
  status[2] = "当前页：";
  status[4] = "名录数：";
}

}  // namespace quorvana::testing
