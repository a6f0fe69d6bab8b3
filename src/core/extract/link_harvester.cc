#include "extract/link_harvester.h"

namespace quorvana {

// Placeholder until the portal rules land: every link is queued as it is.
void HarvestLinks(PortalId, const PortalHosts&, PageHost& page_host, LinkQueue& queue,
                  std::string& work_line) {
  queue.Clear();
  int count = page_host.LinkCount();
  for (int i = 0; i < count; ++i) {
    work_line = page_host.LinkAt(i);
    queue.AddUnique(work_line);
  }
}

}  // namespace quorvana
