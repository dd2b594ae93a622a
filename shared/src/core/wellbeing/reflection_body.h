#pragma once
// What the journal needs of a "reflection" record body: whose day it is
// and whether it is complete. Other members are skipped.

#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::wellbeing {

struct ReflectionBody {
  std::string uuid;
  std::string date;
  bool complete = false;
  bool operator==(const ReflectionBody&) const = default;
};

/// Reads a body object with "uuid", "date" and "complete" present.
qim::Result<ReflectionBody> read_reflection_body(std::string_view body);

}  // namespace qim_app_shared::core::wellbeing
