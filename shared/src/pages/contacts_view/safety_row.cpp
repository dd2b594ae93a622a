/*
 * Builds the row of a blocked or muted subject and the menu behind its "more" button. The row
 * shows the detail text and height already given in its spec; safety_detail_text composes such a
 * text from the state chips and the remaining details. Pressing the button opens a menu whose
 * entries follow the same two state checks as the chips, and each entry starts the matching
 * contact action.
 */
#include "pages/contacts_view/safety_row.h"

#include <algorithm>

#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_texts.h"
#include "pages/contacts_view/contact_actions.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace vc = qim::vantrel_controller;
namespace flex = qim::vantrel_widgets::vantrel_flex;

// Only this exact word counts; any other value, an empty one included, means not blocked.
bool blocked(const ContactEntry& e) { return e.block == "blocked"; }
bool muted(const ContactEntry& e) { return e.mute == "muted"; }

}  // namespace

std::string safety_state_chips(const ContactEntry& entry) {
  std::vector<std::string> chips;
  // The state the subject is in, not the action that put it there ("Block").
  if (blocked(entry)) chips.push_back(languages::ui_text(texts::program::blocked));
  if (muted(entry)) {
    const auto end = core::kd_sockets::trim_ascii(entry.mute_until);
    // An empty end or "0" means there is no end. Otherwise the end is appended directly, so the
    // translated text has to bring its own trailing space.
    chips.push_back(end.empty() || end == "0"
                        ? languages::ui_text(texts::program::muted_indefinitely)
                        : languages::ui_text(texts::program::muted_until) + std::string(end));
  }
  std::string out;
  // The separator goes in only once something has been written, so a single chip stands without
  // blanks around it.
  for (const auto& chip : chips) out += (out.empty() ? "" : "  ") + chip;
  return out;
}

std::string safety_detail_text(const ContactEntry& entry) {
  // The chips say whether the subject is blocked or muted: the detail lines
  // below them do not say it again.
  ContactEntry without_states = entry;
  // Changed on a copy, because the chips below still need the real states of `entry`.
  without_states.block = without_states.mute = "none";
  const std::string rest = contact_detail_text(without_states);
  const std::string chips = safety_state_chips(entry);
  return rest.empty() ? chips : chips + "\n" + rest;
}

void contact_safety_menu_open(const ContactEntry& entry, const std::shared_ptr<MoreButtonAnchor>& anchor,
                              const ContactsPageContext& page) {
  if (!page.overlay) return;
  // Each menu action keeps its own copy of the subject, so it does not depend on `entry` outliving
  // the menu.
  const SubjectAction subject = subject_action_of(entry, page);
  std::vector<ContactsMenuItem> items;
  if (blocked(entry)) {
    items.push_back(
        {languages::ui_text(texts::contacts::unblock), [subject](OverlayHandle& h) { contact_unblock_start(subject, h); }});
  }
  if (muted(entry)) {
    items.push_back(
        {languages::ui_text(texts::contacts::unmute), [subject](OverlayHandle& h) { contact_unmute_start(subject, h); }});
  }
  // A subject that is neither blocked nor muted gets no menu at all, which also keeps the height
  // below from being worked out for zero items.
  if (items.empty()) return;
  const float n = float(items.size());
  // The height is the rows, 6 between neighbours and 24 extra: one item gives a row height + 24,
  // two give 2 row heights + 30.
  contacts_menu_open(*page.overlay, anchor, std::move(items), (n - 1) * 6 + n * contacts_menu_row_height() + 24);
}

void contact_safety_row_build(SafetyRowSpec spec, VantrelController& c, WidgetId parent) {
  const auto row = vc::controller_insert_child(
      c, parent, {}, contacts_grow(),
      std::make_unique<flex::VantrelRow>(
          flex::FlexLayout{0, 0, 0, 0, 12, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, false}));
  contacts_texts_column(c, row, 0, contact_title(spec.entry), 16, 16, spec.detail_text, spec.detail_height);
  const auto more_column = vc::controller_insert_child(
      c, row, {}, contacts_exact(30, std::nullopt),
      std::make_unique<flex::VantrelColumn>(
          flex::FlexLayout{0, 0, 0, 0, 0, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true}));
  // The button and its press handler share this anchor, which ties the menu to the row it was
  // opened from.
  auto anchor = std::make_shared<MoreButtonAnchor>();
  // Entry and page are copied into the handler, since `spec` is gone once this function returns.
  contacts_more_button_build(c, more_column, anchor, [entry = spec.entry, anchor, page = spec.page] {
    contact_safety_menu_open(entry, anchor, page);
  });
}

}  // namespace qim_app_shared::pages::contacts
