#include "pages/contacts/contact_texts.h"

#include <algorithm>
#include <cmath>

#include "core/kdSockets/text_util.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "pages/contacts/contacts_state.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace ks = core::kd_sockets;

std::string trimmed(std::string_view text) { return std::string(ks::trim_unicode(text)); }

// Quarter-pixel rounding of finite sizes below a million; halves away from zero.
float quarter(float value) {
  if (!std::isfinite(value) || value >= 1'000'000.0f) return value;
  return std::round(value * 4.0f) / 4.0f;
}

}  // namespace

std::string contact_title(const ContactEntry& entry) {
  if (auto name = trimmed(text_at(entry.profile, 1)); !name.empty()) return name;
  for (std::size_t column : {7, 5, 6, 4}) {
    if (auto text = trimmed(text_at(entry.columns, column)); !text.empty()) return text;
  }
  return text_at(entry.columns, 3);
}

std::string subject_kind_label(std::string_view kind) {
  if (kind == "user") return contacts_text(44);
  if (kind == "phone" || kind == "external_phone") return contacts_text(45);
  if (kind == "email" || kind == "external_email") return contacts_text(46);
  return contacts_text(47);
}

std::string subject_value(const Texts& columns) {
  const std::string& kind = text_at(columns, 2);
  if (kind == "user") return text_at(columns, 4);
  if (kind.find("phone") != std::string::npos) return text_at(columns, 6);
  if (kind.find("email") != std::string::npos) return text_at(columns, 5);
  const std::string& key = text_at(columns, 3);
  const auto colon = key.find(':');
  return colon == std::string::npos ? key : key.substr(colon + 1);
}

std::string contact_detail_text(const Texts& columns) {
  std::string text = subject_kind_label(text_at(columns, 2)) + ": " + subject_value(columns);
  text += "\n" + contacts_text(37) + ": " + relationship_state_label(text_at(columns, 8)) + "  " + contacts_text(7) +
          ": " + relationship_state_label(text_at(columns, 9)) + "  " + contacts_text(24) + ": " +
          relationship_state_label(text_at(columns, 10));
  if (const auto& notes = text_at(columns, 14); !ks::is_blank(notes)) text += "\n" + contacts_text(20) + ": " + notes;
  if (const auto& tags = text_at(columns, 15); !ks::is_blank(tags) && tags != "[]") {
    text += "\n" + contacts_text(43) + ": " + tags;
  }
  return text;
}

std::string relationship_state_label(std::string_view state) {
  if (state.empty() || state == "none") return contacts_text(51);
  if (state == "contact") return contacts_text(37);
  // The table has no entries for these states yet; they are shown in English.
  for (std::string_view known : {"muted", "invited", "removed", "blocked", "accepted"}) {
    if (state == known) {
      std::string label(known);
      label[0] = static_cast<char>(label[0] - 'a' + 'A');
      return label;
    }
  }
  return std::string(state);
}

std::string contact_display_label(const Texts& names) {
  if (names.size() >= 2) {
    if (auto name = trimmed(names[1]); !name.empty()) return name;
  }
  if (auto id = trimmed(text_at(names, 0)); !id.empty()) return id;
  return "Contact";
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
