#pragma once
// The program's keyboard shortcuts, in one table that both the key handling
// and the list the app menu shows read, so what is listed is what the keys
// do. Each is Control with one key and stands for a button of the calendar
// pages' bars: adding an event, today, the event search and the views in
// the order the view chooser lists them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "languages/language.h"
#include "languages/text_id.h"

namespace qim_app_shared::shell::app_bar {

enum class ShortcutEffect : std::uint8_t { AddEvent, GoToToday, OpenSearch, ShowView };

struct KeyboardShortcut {
  char key = 0;  // pressed with Control; a lower-case letter or a digit
  ShortcutEffect effect = ShortcutEffect::AddEvent;
  std::int8_t view = -1;  // the view chooser's option, for ShowView
};

/// Every shortcut, in the order the list shows them.
std::span<const KeyboardShortcut> keyboard_shortcuts();
/// The shortcut Control with `key` is; none when it is none.
std::optional<KeyboardShortcut> keyboard_shortcut(char key);
/// The name of what the shortcut does, as the button it stands for is named.
languages::TextId keyboard_shortcut_name(const KeyboardShortcut& shortcut);
/// The keys as the desktop writes them in `language`, e.g. "Ctrl+N" or "Strg+N".
std::string keyboard_shortcut_keys(const KeyboardShortcut& shortcut, languages::Language language);

}  // namespace qim_app_shared::shell::app_bar
