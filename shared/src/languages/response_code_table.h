#pragma once
// The generated response-code table's layout (private to this module).

#include <cstddef>
#include <cstdint>

#include "languages/ui_text_table.h"

namespace qim_app_shared::languages::detail {

/// Codes first..last share one message: `message` indexes kMessages, or is
/// -1 for a code shown as the UI text section:text_id.
struct CodeRange {
  std::uint32_t first;
  std::uint32_t last;
  std::int16_t message;
  std::uint8_t section;
  std::uint8_t text_id;
};

extern const CodeRange kCodeRanges[];  // sorted, not overlapping
extern const std::size_t kCodeRangeCount;
extern const std::size_t kMessageCount;
/// [language][message]: the text, or nullptr where the language has none.
extern const char* const* const kMessages[kTableLanguages];

}  // namespace qim_app_shared::languages::detail
