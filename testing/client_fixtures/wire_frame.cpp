#include "testing/client_fixtures/wire_frame.h"

#include <gtest/gtest.h>

namespace tavik::testing {

qim_app_shared::core::kd_sockets::RObj wire_frame(const FakeEnvelope& envelope) {
  const std::string text = envelope.to_json();
  auto read = qim_app_shared::core::kd_sockets::robj_decode(text);
  if (!read) {
    ADD_FAILURE() << "the client cannot read the frame " << text << ": " << read.error().message;
    return {};
  }
  return std::move(*read);
}

}  // namespace tavik::testing
