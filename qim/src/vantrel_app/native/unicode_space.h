#pragma once
// The native layer trims with the process-wide Unicode white space rule.

#include "base/unicode_space.h"

namespace qim::vantrel_app::native {

using qim::is_unicode_space;
using qim::trim_unicode_space;

}  // namespace qim::vantrel_app::native
