#pragma once
// A frame as the client's own reader takes it off the wire, built from the
// fake services' description of it: a test names what the frame carries and
// hands the client exactly what a connection would, without building the
// client's envelope itself.

#include "core/kdSockets/robj.h"
#include "testing/fake_calendar/fake_envelope.h"

namespace tavik::testing {

/// `envelope` written out as the services send it and read back by the
/// client; a description the client cannot read fails the calling test.
qim_app_shared::core::kd_sockets::RObj wire_frame(const FakeEnvelope& envelope);

}  // namespace tavik::testing
