/*
 * Adds, removes, reorders and switches the entries of an affirmation configuration in place. The
 * list edits take a bundle of references by value, so changes to the lists and the selected
 * indexes reach the caller's form. Each one checks its index or the size limit before it touches
 * anything.
 */
#include "core/wellbeing/affirmations/affirmation_lists.h"

#include <algorithm>
#include <vector>

#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::wellbeing {
namespace {

template <class T>
void remove_selected(std::vector<T>& items, std::optional<std::size_t>& selected) {
  // The bound check also covers an empty list, where an index left from before is kept as it is.
  if (!selected || *selected >= items.size()) return;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(*selected));
  if (items.empty()) {
    selected.reset();
  } else {
    // The selection passes to the item that moved into the gap, or to the new last one: removing
    // index 2 of three gives min(2, 1) = 1.
    selected = std::min(*selected, items.size() - 1);
  }
}

}  // namespace

void add_affirmation_text(AffirmationLists l) {
  if (l.config.texts.size() >= kMaxAffirmationTexts) return;
  l.config.texts.push_back({kd_sockets::uuid_v4(), "", true});
  l.selected_text = l.config.texts.size() - 1;
}

void remove_affirmation_text(AffirmationLists l) { remove_selected(l.config.texts, l.selected_text); }

void move_affirmation_text_up(AffirmationLists l) {
  auto& texts = l.config.texts;
  // Index 0 must stop here, since the unsigned subtraction below would wrap.
  if (!l.selected_text || *l.selected_text >= texts.size() || *l.selected_text == 0) return;
  std::swap(texts[*l.selected_text], texts[*l.selected_text - 1]);
  l.selected_text = *l.selected_text - 1;
}

void move_affirmation_text_down(AffirmationLists l) {
  auto& texts = l.config.texts;
  // Adding one to the index, not subtracting one from the size, keeps an empty list from wrapping.
  if (!l.selected_text || *l.selected_text + 1 >= texts.size()) return;
  std::swap(texts[*l.selected_text], texts[*l.selected_text + 1]);
  l.selected_text = *l.selected_text + 1;
}

void add_delivery_time(AffirmationLists l) {
  if (l.config.reminders.size() >= kMaxAffirmationReminders) return;
  l.config.reminders.push_back({kd_sockets::uuid_v4(), "09:00", {1, 2, 3, 4, 5, 6, 7}, true});
  l.selected_reminder = l.config.reminders.size() - 1;
}

void remove_delivery_time(AffirmationLists l) { remove_selected(l.config.reminders, l.selected_reminder); }

void shuffle_again(AffirmationConfig& config) { config.seed = kd_sockets::uuid_v4(); }

void toggle_delivery_weekday(AffirmationConfig& config, std::size_t index, std::int64_t day, bool on) {
  if (index >= config.reminders.size()) return;
  auto& days = config.reminders[index].weekdays;
  // Removing the day first makes a repeated "on" harmless: it is then added back once.
  days.erase(std::remove(days.begin(), days.end(), day), days.end());
  if (on) days.push_back(day);
  std::sort(days.begin(), days.end());
}

}  // namespace qim_app_shared::core::wellbeing
