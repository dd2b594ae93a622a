#pragma once
// Which text of the UI table: its section and its id there. Code names a
// text through the generated texts/text_ids.h (texts::calendar::no_events),
// never by its two numbers, so a reader sees which text a widget shows.

#include <compare>
#include <cstdint>

namespace qim_app_shared::languages {

struct TextId {
  std::uint16_t section = 0;
  std::uint16_t id = 0;

  friend constexpr auto operator<=>(TextId, TextId) = default;
};

}  // namespace qim_app_shared::languages
