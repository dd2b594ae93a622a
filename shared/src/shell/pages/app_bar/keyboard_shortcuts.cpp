/*
 * Keeps one fixed table of shortcuts and answers from it: the whole list, the entry for a key, and
 * the name and key text of an entry. View entries take their names from the view chooser, so their
 * numbers must stay indices that view_picker_label knows.
 */
#include "shell/pages/app_bar/keyboard_shortcuts.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "languages/translate.h"
#include "shell/pages/app_bar/app_bar.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::app_bar {
namespace {

using E = ShortcutEffect;

constexpr std::array<KeyboardShortcut, 7> kShortcuts{{
    {'n', E::AddEvent},
    {'t', E::GoToToday},
    {'f', E::OpenSearch},
    {'1', E::ShowView, 0},
    {'2', E::ShowView, 1},
    {'3', E::ShowView, 2},
    {'4', E::ShowView, 3},
}};

}  // namespace

std::span<const KeyboardShortcut> keyboard_shortcuts() { return kShortcuts; }

std::optional<KeyboardShortcut> keyboard_shortcut(char key) {
  // The match is exact, so 'N' finds nothing where 'n' finds AddEvent.
  const auto* found = std::find_if(kShortcuts.begin(), kShortcuts.end(), [key](const auto& s) { return s.key == key; });
  if (found == kShortcuts.end()) return std::nullopt;
  return *found;
}

languages::TextId keyboard_shortcut_name(const KeyboardShortcut& shortcut) {
  switch (shortcut.effect) {
    case E::AddEvent: return texts::event::add_event;
    case E::GoToToday: return texts::wellbeing::today;
    case E::OpenSearch: return texts::common::search;
    case E::ShowView: break;
  }
  // Reached for ShowView; value() throws when the chooser has no such option.
  return view_picker_label(shortcut.view).value();
}

std::string keyboard_shortcut_keys(const KeyboardShortcut& shortcut, languages::Language language) {
  std::string keys(languages::translate(language, texts::program::ctrl));
  keys += '+';
  // toupper needs a value in the range of unsigned char, hence the cast; '1' stays '1'.
  keys += char(std::toupper(static_cast<unsigned char>(shortcut.key)));
  return keys;
}

}  // namespace qim_app_shared::shell::app_bar
