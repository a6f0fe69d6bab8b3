// The sample portal's push-back: after a number of requests it refuses the
// next ones, as a portal does to a fast visitor, so that tests can watch a
// crawl pause, wait and go on.
//
// Requests are counted in arrival order (the browser's "/favicon.ico" ones
// not: whether they come depends on the engine). Requests after..after+count
// are refused with HTTP 429 or with a verification page (HTTP 200, a captcha
// form's texts); every other request is served as usual. Thread-safe: the
// server answers on several threads.
#pragma once

#include <atomic>
#include <optional>
#include <string_view>

#include "sampleportal/sample_portal.h"

namespace quorvana::sampleportal {

enum class BlockKind { kStatus429, kVerificationPage };

struct BlockSettings {
  int after = -1;  // requests served before the refusals; -1: never refuse
  int count = 1;   // refusals in a row
  BlockKind kind = BlockKind::kStatus429;
};

class BlockMode {
 public:
  explicit BlockMode(BlockSettings settings) : settings_(settings) {}

  // The refusal for this request, or none when it is served as usual.
  std::optional<Reply> Next(std::string_view target);

 private:
  const BlockSettings settings_;
  std::atomic<int> requests_{0};
};

// The refusal itself: a short page that names no company.
Reply BlockReply(BlockKind kind);

}  // namespace quorvana::sampleportal
