#pragma once
// The writes of a day's reflection as typed records: saving it against the
// version and revision it was loaded at, and deleting the stored entry. The
// page checks its rules and fills these; their payload is core's to know.

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/wellbeing/request.h"

namespace qim_app_shared::core::wellbeing {

struct ReflectionItemWrite {
  std::string text;
  std::string why;
};

struct PutReflection {
  std::string uuid;
  std::string date;
  std::string time_zone;
  /// As sent: an incomplete reflection leaves out its empty last items.
  std::vector<ReflectionItemWrite> items;
  bool complete = false;
  std::int64_t version = 0;
  std::int64_t expected_version = 0;
  std::string expected_revision;
};

struct DeleteReflection {
  std::string date;
  std::int64_t expected_version = 0;
  std::string expected_revision;
};

/// The write, with a fresh operation uuid.
qim::Result<WellbeingRequest> reflection_write_request(const PutReflection& put, const std::string& generation);
qim::Result<WellbeingRequest> reflection_write_request(const DeleteReflection& remove, const std::string& generation);

}  // namespace qim_app_shared::core::wellbeing
