// What the crawl and the readers need of the embedded browser.
//
// The GUI implements it over Qt WebEngine; tests use a scripted fake.
// Addresses and texts are GBK. Navigate returns at once; the page loads in the
// background and the document-complete event marks the document complete; the
// crawl clears that mark before each navigation. BodyText,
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

  // Set by the host itself when a document-complete event arrives; cleared by
  // the crawl before a navigation.
  virtual bool IsDocumentComplete() const = 0;
  virtual void ClearDocumentComplete() = 0;

  virtual std::string BodyText() = 0;
  virtual int LinkCount() = 0;
  // The resolved address of link `index`, 0 <= index < LinkCount().
  virtual std::string LinkAt(int index) = 0;

  // The HTTP status of the current document's main frame; 0 when unknown
  // (no answer yet, not HTTP, or a host that cannot tell).
  virtual int HttpStatus() const { return 0; }
  // Gives the current load up: the browser stops it and frees itself for the
  // next Navigate, even when the page's scripts keep it busy.
  virtual void StopLoading() {}
};

}  // namespace quorvana
