#pragma once
// Rows as the loopback calendar service lists them, for the reminder tests:
// a calendar with the user's role, a stored definition, and an event of a
// kind within a series.

#include <string>

#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane::reminder_definitions::testing {

inline Texts calendar(std::string id, std::string role = "") {
  Texts row(16);
  row[0] = std::move(id);
  row[15] = std::move(role);
  return row;
}

inline Texts definition(std::string id, std::string offset, std::string audience = "personal") {
  return {std::move(id), "", std::move(audience), "notification", std::move(offset), "", "", "normal",
          "", "", "", ""};
}

inline Texts event(std::string id, std::string kind, std::string series_id) {
  Texts row(36);
  row[0] = std::move(id);
  row[1] = "cal-1";
  row[5] = std::move(kind);
  row[19] = std::move(series_id);
  return row;
}

}  // namespace qim_app_shared::core::horlane::reminder_definitions::testing
