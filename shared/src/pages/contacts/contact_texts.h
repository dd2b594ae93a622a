#pragma once
// The texts that name a contact in every row and dialog of the contacts
// page and in the sharing screens, and the height of a row of detail text
// beside a column of buttons. Pure: no state, lock or service.

#include <cstdint>
#include <string>
#include <string_view>

#include "pages/contacts/contact_records.h"

namespace qim_app_shared::pages::contacts {

/// The person's display name, else the first of the entry's display name,
/// e-mail, phone and user id (trimmed), else the subject key.
std::string contact_title(const ContactEntry& entry);
/// "User", "Phone", "Email" or "Subject" for an exact subject kind.
std::string subject_kind_label(std::string_view kind);
/// The subject's value as its kind keeps it (never trimmed).
std::string subject_value(const ContactEntry& entry);
/// Kind and value, then contact, block and mute states, then notes and tags when present.
std::string contact_detail_text(const ContactEntry& entry);
/// The label of a relationship state; unknown states are shown as they are.
std::string relationship_state_label(std::string_view state);
/// The display name, else the user id (both trimmed), else "Contact".
std::string contact_display_label(const core::relationships::ContactPerson& person);

/// How high the detail text lays out at `wrap_px` physical pixels with the
/// given font size and line height (physical too).
using DetailMeasure = float (*)(std::string_view text, float wrap_px, float font_px, float line_px);
/// The framework's text layout.
float contact_detail_layout_height(std::string_view text, float wrap_px, float font_px, float line_px);

struct ContactRowHeights {
  float row = 0;
  float detail = 0;
};
/// Row and detail heights in unscaled units for a row `width` wide with `buttons` buttons.
ContactRowHeights contact_row_heights(std::string_view detail, DetailMeasure measure, float width,
                                      std::uint64_t buttons, float scale);

}  // namespace qim_app_shared::pages::contacts
