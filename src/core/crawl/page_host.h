// What the crawl and the readers need of the embedded browser.
//
// The GUI implements it over Qt WebEngine; tests use a scripted fake.
// Addresses and texts are GBK. Navigate returns at once; the page loads in the
// background and the document-complete event sets LoadedMark to 9. BodyText,
// LinkCount and LinkAt throw Error when the current document has no body or
// no link list; the crawl's polls catch that.
#pragma once

#include <string>

namespace quorvana {

class PageHost {
 public:
  virtual ~PageHost() = default;

  // Starts loading `address`. Throws Error when the browser refuses it.
  virtual void Navigate(const std::string& address) = 0;
  // True once the browser holds a document for the current page.
  virtual bool HasDocument() = 0;

  // The browser's tag: 9 after a document-complete event, 0 when the crawl
  // clears it before a navigation.
  virtual int LoadedMark() const = 0;
  virtual void SetLoadedMark(int mark) = 0;

  virtual std::string BodyText() = 0;
  virtual int LinkCount() = 0;
  // The resolved address of link `index`, 0 <= index < LinkCount().
  virtual std::string LinkAt(int index) = 0;
};

}  // namespace quorvana
