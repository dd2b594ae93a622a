#pragma once
// The requests of the affirmation automation as typed records: saving the
// configuration against the version and revision it was loaded at, and
// previewing what one reminder would send on a date. The dialog checks its
// rules and fills these; their payload is core's to know.

#include <cstdint>
#include <string>

#include "base/error.h"
#include "core/wellbeing/affirmation_config.h"
#include "core/wellbeing/request.h"

namespace qim_app_shared::core::wellbeing {

struct AffirmationSave {
  AffirmationConfig config;
  std::int64_t expected_version = 0;
  std::string expected_revision;
};

struct AffirmationPreview {
  AffirmationConfig config;
  std::string date;
  std::string reminder_uuid;
};

/// The save, a write with a fresh operation uuid.
qim::Result<WellbeingRequest> affirmation_request(const AffirmationSave& save, const std::string& generation);
/// The preview, a read.
qim::Result<WellbeingRequest> affirmation_request(const AffirmationPreview& preview, const std::string& generation);

}  // namespace qim_app_shared::core::wellbeing
