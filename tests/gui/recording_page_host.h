// A page host that only records where it was sent; it can refuse like a
// browser that rejects an address.
#pragma once

#include <string>
#include <vector>

#include "crawl/page_host.h"
#include "io/error.h"

namespace quorvana::gui::testing {

class RecordingPageHost final : public PageHost {
 public:
  void Navigate(const std::string& address) override {
    if (refuse) throw Error("Navigation refused");
    navigations.push_back(address);
  }
  bool HasDocument() override { return false; }
  bool IsDocumentComplete() const override { return complete; }
  void ClearDocumentComplete() override { complete = false; }
  std::string BodyText() override { throw Error("The document has no body"); }
  int LinkCount() override { throw Error("The document has no link list"); }
  std::string LinkAt(int) override { throw Error("The document has no link list"); }
  void StopLoading() override { ++stops; }

  std::vector<std::string> navigations;
  bool refuse = false;
  bool complete = false;
  int stops = 0;
};

}  // namespace quorvana::gui::testing
