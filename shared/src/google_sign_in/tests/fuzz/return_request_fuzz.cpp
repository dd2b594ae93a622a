// The request head that reached the Google sign-in's return listener, and
// the page it is answered with.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "google_sign_in/return_request.h"

namespace gsi = qim_app_shared::google_sign_in;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The acceptor stops reading once a head passes 8 KiB, at most one 1 KiB
  // read later: nothing longer reaches the reader.
  const std::string_view head(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 8192 + 1024));
  (void)gsi::return_answer(gsi::return_request_match(head, "http://127.0.0.1:53682", "state-123"));
  return 0;
}
