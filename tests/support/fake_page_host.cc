#include "support/fake_page_host.h"

#include "io/error.h"

namespace quorvana::testing {

void FakePageHost::Navigate(const std::string& address) {
  navigations.push_back(address);
  if (navigate_throws) throw Error("Navigation refused");
  current = address;
  if (documents_appear) has_document_ = true;
  if (auto_complete) document_complete_ = true;
}

const FakePage* FakePageHost::Current() const {
  auto it = pages_.find(current);
  if (it == pages_.end() || !it->second.has_body) return nullptr;
  return &it->second;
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
