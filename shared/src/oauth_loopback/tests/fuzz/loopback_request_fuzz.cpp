// The request head that reached a sign-in's loopback listener: the return
// it stands for, its query pairs and its state.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "oauth_loopback/loopback_request.h"
#include "oauth_loopback/query_pairs.h"

namespace ol = qim_app_shared::oauth_loopback;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The acceptor stops reading once a head passes 8 KiB, at most one 1 KiB
  // read later: nothing longer reaches the reader.
  const std::string_view head(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 8192 + 1024));
  if (auto ret = ol::loopback_return(head, 53682)) {
    (void)ol::loopback_state_matches(ret->pairs, "state-123");
    (void)ol::query_value_or_empty(ret->url, "code");
  }
  (void)ol::query_pairs(head);
  (void)ol::form_decode(head);
  return 0;
}
