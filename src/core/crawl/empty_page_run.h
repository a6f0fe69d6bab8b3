// EmptyPageRun: where a portal's results end.
//
// A portal shows pages past its last one as pages without companies, so K
// result pages read in a row that queue nothing end the search, and the
// first of them is where the next search should begin. Only pages read
// count: a page that failed to load or was refused says nothing of where the
// results end, and leaves the run as it stands.
#pragma once

namespace quorvana {

class EmptyPageRun {
 public:
  // Three: one page without companies may be a portal's hiccup, and three
  // cost only three fast loads (an empty page is followed at once by the
  // next).
  static constexpr int kDefaultEndAfter = 3;

  // K empty pages in a row end the search; 0 (or less) never.
  void SetEndAfter(int pages) { end_after_ = pages < 0 ? 0 : pages; }
  int end_after() const { return end_after_; }

  // A new search: no empty page yet.
  void Reset() {
    length_ = 0;
    first_empty_ = 0;
  }
  // Result page `page` was read and queued `queued` links. True when it was
  // the K-th empty page in a row: the results end before first_empty().
  bool Count(int page, int queued);

  // Empty pages read in a row, and the first of them (0 before any).
  int length() const { return length_; }
  int first_empty() const { return first_empty_; }

 private:
  int end_after_ = kDefaultEndAfter;
  int length_ = 0;
  int first_empty_ = 0;
};

}  // namespace quorvana
