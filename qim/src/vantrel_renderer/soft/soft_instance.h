#pragma once
// The soft device's instance: an adapter that makes soft devices, and
// surfaces whose frames stay in memory (headless) or are put into an X11
// window as they are presented.

#include <memory>

#include "gpu/gpu.h"

namespace qim::vantrel_renderer::soft {

/// Its devices draw large passes on `threads` threads (0: the machine's cores).
std::shared_ptr<gpu::Instance> create_soft_instance(unsigned threads = 0);

}  // namespace qim::vantrel_renderer::soft
