// A scripted browser: pages by address, each with a body text and links.
//
// Navigate records the address; the page's document appears at once unless
// the test says otherwise, and the document-complete event is sent by the
// test (Complete()) or at once with auto_complete. Missing pages give a
// document whose BodyText/LinkCount throw, like a document without a body;
// a page that never answers gives no document at all.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "crawl/page_host.h"

namespace quorvana::testing {

struct FakePage {
  std::string body;
  std::vector<std::string> links;
  bool has_body = true;
  int http_status = 0;
  bool answers = true;  // false: like a server that never answers, no document appears
};

class FakePageHost final : public PageHost {
 public:
  void AddPage(const std::string& address, FakePage page) { pages_[address] = std::move(page); }

  void Navigate(const std::string& address) override;
  bool HasDocument() override { return has_document_; }
  bool IsDocumentComplete() const override { return document_complete_; }
  void ClearDocumentComplete() override { document_complete_ = false; }
  std::string BodyText() override;
  int LinkCount() override;
  std::string LinkAt(int index) override;
  int HttpStatus() const override;
  void StopLoading() override { ++stops; }

  // The document-complete event of the current page.
  void Complete() { document_complete_ = true; }

  bool auto_complete = true;     // Navigate completes the page at once
  bool documents_appear = true;  // Navigate gives a document at once
  bool navigate_throws = false;
  int stops = 0;  // StopLoading calls
  bool has_document_ = false;
  std::vector<std::string> navigations;
  std::string current;

 private:
  const FakePage* Current() const;
  const FakePage* Find(const std::string& address) const;
  std::map<std::string, FakePage> pages_;
  bool document_complete_ = false;
};

}  // namespace quorvana::testing
