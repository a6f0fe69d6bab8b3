/*
 * Lists the page descriptions of each portal and finds the one for a given portal.
 */
#include "sampleportal/sample_portal_pages.h"

namespace quorvana::sampleportal {

// One per file sample_portal_*.cc.
const SamplePortalPages& SamplePagesA();
const SamplePortalPages& SamplePagesB();
const SamplePortalPages& SamplePagesC();

const std::vector<const SamplePortalPages*>& SamplePortals() {
  // Built once on the first call, in the order A, B, C.
  static const std::vector<const SamplePortalPages*> kPages = {&SamplePagesA(), &SamplePagesB(),
                                                               &SamplePagesC()};
  return kPages;
}

const SamplePortalPages* SamplePagesOf(const Portal& portal) {
  for (const SamplePortalPages* pages : SamplePortals()) {
    // Matches by object address, so portal must be the registry's own object, not a copy.
    if (&pages->portal == &portal) return pages;
  }
  return nullptr;
}

}  // namespace quorvana::sampleportal
