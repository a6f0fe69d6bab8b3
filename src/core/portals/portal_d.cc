// "中国制造": a login page only; it cannot be searched.
#include "portals/portal.h"
#include "text/gbk_literal.h"

namespace quorvana {

using namespace text::literals;

const Portal& PortalD() {
  static const Portal kPortal{
      .name = "中国制造"_gbk,
      .host_settings = {{"PortalDLoginHost", "www.d.example.com"}},
      .login = {"PortalDLoginHost", "/"},
  };
  return kPortal;
}

}  // namespace quorvana
