/*
 * Counts the letters and digits of a changed text and, by the result, either arms a delayed search
 * or empties the shared search state. Nothing is sent here: the due time is left in the state for
 * a later step, and the UI is woken to act on it.
 */
#include "shell/search/search_field.h"

#include <unicode/uchar.h>

#include "base/utf8.h"
#include "core/kdSockets/runtime_services.h"
#include "shell/drawer_animation/drawer_animation.h"

namespace qim_app_shared::shell::search {

using ui_common::EventSearch;
using ui_common::Instant;

std::size_t searchable_char_count(std::string_view text) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto c = qim::utf8::decode(text, pos);
    // A failed decode moves on by one byte so that the loop still ends; "\xff\xfe" followed by
    // "ab" counts 2.
    if (!c) {
      ++pos;
      continue;
    }
    const UChar32 u = UChar32(*c);
    if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC) || u_getIntPropertyValue(u, UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
      ++count;
    }
  }
  return count;
}

void search_field_changed(const EventSearch& search, ui_common::ShellStateCell& shell, std::string_view text,
                          bool animate, Instant now) {
  const bool searchable = searchable_char_count(text) >= kSearchMinimum;
  {
    auto s = search.state->lock();
    s->input_text = std::string(text);
    s->status_text.reset();
    s->searching = false;  // the running search is cancelled below; its answer never arrives
    if (!searchable) {
      s->result_rows.clear();
      s->results_ready = false;
      s->launch_at.reset();
    }
  }
  search.slot->reset();
  if (searchable) {
    auto s = search.state->lock();
    s->query = std::string(text);
    s->results_ready = false;
    // Each searchable change sets this anew: changes at 0 ms and 200 ms make the search due at 450
    // ms.
    s->launch_at = now + kSearchDelay;
  }
  core::kd_sockets::wake_ui();
  if (!searchable) pages::close_search_panel_shared(shell, animate, now);
}

}  // namespace qim_app_shared::shell::search
