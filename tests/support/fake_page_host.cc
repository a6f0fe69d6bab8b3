/*
 * Answers the PageHost calls from a table of scripted pages. Navigate records the address and sets
 * the document flags from that page's answers field. The body and link reads look up the current
 * address and throw Error when no page is scripted there or its has_body is false.
 */
#include "support/fake_page_host.h"

#include "io/error.h"

namespace quorvana::testing {

void FakePageHost::Navigate(const std::string& address) {
  navigations.push_back(address);
  // The address is recorded before the throw, so a refused navigation still shows in navigations.
  if (navigate_throws) throw Error("Navigation refused");
  current = address;
  const FakePage* page = Find(address);
  // An address with no scripted page still answers and so gets a document; only a page with
  // answers false leaves none.
  const bool answers = !page || page->answers;
  // With documents_appear off, has_document_ keeps its old value and the test sets it.
  if (documents_appear) has_document_ = answers;
  if (auto_complete && answers) document_complete_ = true;
}

const FakePage* FakePageHost::Find(const std::string& address) const {
  auto it = pages_.find(address);
  return it == pages_.end() ? nullptr : &it->second;
}

const FakePage* FakePageHost::Current() const {
  const FakePage* page = Find(current);
  return page && page->has_body ? page : nullptr;
}

int FakePageHost::HttpStatus() const {
  const FakePage* page = Find(current);
  // Unlike the body reads, this reports the status of a scripted page even when its has_body is
  // false.
  return page ? page->http_status : 0;
}

std::string FakePageHost::BodyText() {
  const FakePage* page = Current();
  if (!page) throw Error("The document has no body");
  return page->body;
}

int FakePageHost::LinkCount() {
  const FakePage* page = Current();
  if (!page) throw Error("The document has no link list");
  return static_cast<int>(page->links.size());
}

std::string FakePageHost::LinkAt(int index) {
  const FakePage* page = Current();
  if (!page || index < 0 || index >= static_cast<int>(page->links.size())) {
    throw Error("The document has no link " + std::to_string(index));
  }
  return page->links[static_cast<std::size_t>(index)];
}

}  // namespace quorvana::testing
