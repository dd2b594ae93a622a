#pragma once
// Reading members of Google's event items: a member that is absent, or not
// of the type asked for, reads as absent. Only for the readers' .cpp files
// (it brings in the JSON library).

#include <string>

#include <nlohmann/json.hpp>

namespace qim_app_shared::calendar_import {

/// The member's text, or empty.
inline std::string text_member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return {};
  return found->get<std::string>();
}

/// The member, or a null value.
inline const nlohmann::json& member(const nlohmann::json& object, const char* key) {
  static const nlohmann::json kAbsent;
  if (!object.is_object()) return kAbsent;
  const auto found = object.find(key);
  return found == object.end() ? kAbsent : *found;
}

}  // namespace qim_app_shared::calendar_import
