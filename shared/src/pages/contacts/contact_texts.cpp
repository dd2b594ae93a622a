#include "pages/contacts/contact_texts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "pages/contacts/contacts_state.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace ks = core::kd_sockets;

// A record id (alone, or after a "kind:" prefix) means nothing to a person.
bool names_record_id(std::string_view text) {
  const auto colon = text.rfind(':');
  return ks::is_uuid_text(qim::trim_unicode_space(colon == std::string_view::npos ? text : text.substr(colon + 1)));
}

// Quarter-pixel rounding of finite sizes below a million; halves away from zero.
float quarter(float value) {
  if (!std::isfinite(value) || value >= 1'000'000.0f) return value;
  return std::round(value * 4.0f) / 4.0f;
}

}  // namespace

std::string contact_title(const ContactEntry& entry) {
  if (auto name = std::string(qim::trim_unicode_space(entry.person.display_name)); !name.empty()) return name;
  for (const std::string* field : {&entry.display_name, &entry.email, &entry.phone, &entry.user_id}) {
    if (auto text = std::string(qim::trim_unicode_space(*field)); !text.empty() && !names_record_id(text)) return text;
  }
  const std::string& key = entry.subject_key;
  return names_record_id(key) ? languages::ui_text(texts::contacts::contact) : key;
}

std::string subject_kind_label(std::string_view kind) {
  if (kind == "user") return languages::ui_text(texts::contacts::user);
  if (kind == "phone" || kind == "external_phone") return languages::ui_text(texts::contacts::phone);
  if (kind == "email" || kind == "external_email") return languages::ui_text(texts::contacts::email);
  return languages::ui_text(texts::contacts::subject);
}

std::string subject_value(const ContactEntry& entry) {
  const std::string& kind = entry.subject_kind;
  if (kind == "user") return entry.user_id;
  if (kind.find("phone") != std::string::npos) return entry.phone;
  if (kind.find("email") != std::string::npos) return entry.email;
  const std::string& key = entry.subject_key;
  const auto colon = key.find(':');
  return colon == std::string::npos ? key : key.substr(colon + 1);
}

std::string contact_detail_text(const ContactEntry& entry) {
  std::vector<std::string> lines;
  // A subject known only by its record id shows no value line.
  if (const std::string value = subject_value(entry); !ks::is_blank(value) && !names_record_id(value)) {
    lines.push_back(subject_kind_label(entry.subject_kind) + ": " + value);
  }
  // Only the states that hold, as words ("Invited  Blocked"); states that
  // do not hold are not listed.
  std::string states;
  for (const std::string* field : {&entry.state, &entry.block, &entry.mute}) {
    const std::string& state = *field;
    if (state.empty() || state == "none") continue;
    states += (states.empty() ? "" : "  ") + relationship_state_label(state);
  }
  if (!states.empty()) lines.push_back(std::move(states));
  if (const auto& notes = entry.notes; !ks::is_blank(notes))
    lines.push_back(languages::ui_text(texts::contacts::notes) + ": " + notes);
  if (const auto& tags = entry.tags; !ks::is_blank(tags) && tags != "[]") {
    lines.push_back(languages::ui_text(texts::contacts::tags) + ": " + tags);
  }
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

std::string relationship_state_label(std::string_view state) {
  if (state.empty() || state == "none") return languages::ui_text(texts::contacts::none);
  if (state == "contact") return languages::ui_text(texts::contacts::contact);
  if (state == "muted") return languages::ui_text(texts::program::muted);
  if (state == "invited") return languages::ui_text(texts::program::invited);
  if (state == "removed") return languages::ui_text(texts::program::removed);
  if (state == "blocked") return languages::ui_text(texts::program::blocked);
  if (state == "accepted") return languages::ui_text(texts::program::accepted);
  return std::string(state);
}

std::string contact_display_label(const core::relationships::ContactPerson& person) {
  if (auto name = std::string(qim::trim_unicode_space(person.display_name)); !name.empty()) return name;
  if (auto id = std::string(qim::trim_unicode_space(person.user_id)); !id.empty()) return id;
  return languages::ui_text(texts::contacts::contact);
}

float contact_detail_layout_height(std::string_view text, float wrap_px, float font_px, float line_px) {
  namespace vw = qim::vantrel_widgets;
  vw::TextStyleBytes style{};
  style[vw::kWrapByte] = 1;
  return vw::layout_text_cached(vw::text_request(text, wrap_px, font_px, line_px, style)).height;
}

ContactRowHeights contact_row_heights(std::string_view detail, DetailMeasure measure, float width,
                                      std::uint64_t buttons, float scale) {
  const float wrap = quarter(std::max(std::max(width - 116.0f, 120.0f) * scale, 1.0f));
  const float font = quarter(std::max(12.0f * scale, 1.0f));
  const float line = std::max(quarter(std::max(16.0f * scale, 1.0f)), font);
  const float divisor = scale > 0 ? scale : 1.0f;
  const float detail_height = std::max(measure(detail, wrap, font, line) / divisor, 16.0f);
  const float b = static_cast<float>(buttons);
  const float buttons_height = buttons == 0 ? 0.0f : 30.0f * b + 6.0f * (b - 1.0f);
  return {std::max(std::max(26.0f + detail_height, buttons_height) + 24.0f, 104.0f), detail_height};
}

}  // namespace qim_app_shared::pages::contacts
