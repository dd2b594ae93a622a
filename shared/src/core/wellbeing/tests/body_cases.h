#pragma once
// Helpers for the record reader tables: a fixture body with one piece
// replaced, and a live record carrying a body.

#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/protocol.h"

namespace qim_app_shared::core::wellbeing::testing {

/// `base` with the first `from` replaced by `to`; a missing `from` fails the test.
inline std::string replaced(std::string base, const std::string& from, const std::string& to) {
  const auto at = base.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at == std::string::npos) return base;
  return base.replace(at, from.size(), to);
}

inline Record live_record(const std::string& kind, const std::string& body) {
  Record r;
  r.kind = kind;
  r.body = body;
  return r;
}

}  // namespace qim_app_shared::core::wellbeing::testing
