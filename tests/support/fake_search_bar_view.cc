#include "support/fake_search_bar_view.h"

#include "text/gbk_literal.h"

namespace quorvana::testing {

using namespace text::literals;

// The window's initial values.
FakeSearchBarView::FakeSearchBarView() : keyword("深圳 机械"_gbk), portal("阿里巴巴"_gbk) {}

}  // namespace quorvana::testing
