#pragma once
// Private to this module: the Asio context behind NativeRuntime, for the
// transports that run their I/O on it.

#include <boost/asio/io_context.hpp>

#include "vantrel_app/native/native_runtime.h"

namespace qim::vantrel_app::native {

boost::asio::io_context& runtime_io(NativeRuntime& runtime);

}  // namespace qim::vantrel_app::native
