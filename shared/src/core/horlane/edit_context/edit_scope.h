#pragma once
// Which part of a repeating series an edit applies to. The values are stored
// and compared as bytes; the external calendars' editor numbers its scopes
// differently and has a type of its own.

#include <cstdint>

namespace qim_app_shared::core::horlane::edit_context {

enum class EditScope : std::uint8_t {
  /// The selected occurrence only.
  This = 0,
  /// The selected occurrence and the ones after it.
  Following = 1,
  /// Every event of the series (and the only scope of a stand-alone event).
  All = 2,
};

}  // namespace qim_app_shared::core::horlane::edit_context
