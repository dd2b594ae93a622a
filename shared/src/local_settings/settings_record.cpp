/*
 * Writes the settings as one flat JSON object and reads them back strictly in form but leniently
 * in content. Malformed JSON, a repeated known field or a wrong value type fails with line and
 * column, while unknown fields are skipped and unknown strings become defaults. Both directions
 * run on positions in kFields, which switch_field maps to the bool members.
 */
#include "local_settings/settings_record.h"

#include <array>
#include <bitset>

#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::local_settings {
namespace {

namespace ks = core::kd_sockets;

// Positions matter: switch_field knows the booleans by index, and writer and reader treat 4, 5 and
// 9 as language, theme and page. Inserting a name in the middle shifts them all.
constexpr std::array<std::string_view, 10> kFields = {
    "auto_manage_reminders", "notification_sound",      "notification_vibrate",
    "alarm_style_reminders", "language",                "theme",
    "calendar_zoom_enabled", "double_tap_create_event", "long_tap_create_event",
    "last_viewed_page"};

// The null result marks a string field. Otherwise the pointer refers into s and is valid as long
// as s is.
bool* switch_field(LocalSettings& s, std::size_t index) {
  switch (index) {
    case 0: return &s.auto_manage_reminders;
    case 1: return &s.notification_sound;
    case 2: return &s.notification_vibrate;
    case 3: return &s.alarm_style_reminders;
    case 6: return &s.calendar_zoom_enabled;
    case 7: return &s.double_tap_create_event;
    case 8: return &s.long_tap_create_event;
    default: return nullptr;
  }
}

// "at line L column C" for a byte offset (columns count bytes, from 1).
std::string where(std::string_view text, std::size_t pos) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// The reader's own description, without its byte offset.
std::string description(const qim::Error& e) {
  std::string text = e.cause.empty() ? e.message : e.cause;
  auto at = text.rfind(" at byte ");
  if (at != std::string::npos) text.erase(at);
  return text;
}

}  // namespace

std::string write_settings_record(const LocalSettings& s) {
  // switch_field needs a mutable object, so the writer hands it a copy.
  LocalSettings copy = s;
  std::string out = "{";
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (i) out += ',';
    out += '"';
    out += kFields[i];
    out += "\":";
    if (bool* b = switch_field(copy, i)) {
      out += *b ? "true" : "false";
      continue;
    }
    // No escaping is needed, as the values come from the fixed key arrays, which hold letters and
    // underscores.
    out += '"';
    if (i == 4) out += language_code(s.language);
    if (i == 5) out += theme_key(s.theme);
    if (i == 9) out += page_key(s.last_viewed_page);
    out += '"';
  }
  out += '}';
  return out;
}

qim::Result<LocalSettings> read_settings_record(std::string_view bytes) {
  ks::JsonReader reader(bytes);
  auto failed = [&](std::string what) {
    return qim::fail(what + where(bytes, reader.position()));
  };
  auto reader_failed = [&](const qim::Error& e) { return failed(description(e)); };

  // Starts from the defaults, so a field the record lacks keeps its default and "{}" reads as a
  // complete settings object.
  LocalSettings s;
  std::bitset<kFields.size()> seen;
  if (auto r = reader.begin_object(); !r) return reader_failed(r.error());
  for (;;) {
    auto key = reader.next_key();
    if (!key) return reader_failed(key.error());
    // An empty key marks the end of the object, as opposed to an error.
    if (!*key) break;
    std::size_t index = 0;
    while (index < kFields.size() && kFields[index] != **key) ++index;
    if (index == kFields.size()) {
      if (auto r = reader.skip_value(); !r) return reader_failed(r.error());
      continue;
    }
    if (seen[index]) return failed("duplicate field `" + **key + "`");
    seen[index] = true;
    if (bool* b = switch_field(s, index)) {
      // Looking at the kind first lets the error name the type that was found, which a failed
      // read_bool would not guarantee.
      auto kind = reader.peek();
      if (!kind) return reader_failed(kind.error());
      if (*kind != ks::JsonReader::Kind::True && *kind != ks::JsonReader::Kind::False) {
        return failed(std::string("invalid type: ") + ks::json_kind_name(*kind) +
                      ", expected a boolean");
      }
      // The first letter names the kind; the rest may still be no literal.
      auto value = reader.read_bool();
      if (!value) return reader_failed(value.error());
      *b = *value;
      continue;
    }
    auto kind = reader.peek();
    if (!kind) return reader_failed(kind.error());
    if (*kind != ks::JsonReader::Kind::String) {
      return failed(std::string("invalid type: ") + ks::json_kind_name(*kind) +
                    ", expected a string");
    }
    auto text = reader.read_string();
    if (!text) return reader_failed(text.error());
    // Strings outside the known sets fall back to the default, so a record
    // written by a newer version still reads.
    if (index == 4) s.language = language_from_code(*text).value_or(Language::en);
    if (index == 5) s.theme = theme_from_key(*text).value_or(ThemeChoice::classic_light);
    if (index == 9) s.last_viewed_page = page_from_key(*text).value_or(LastViewedPage::calendar_month);
  }
  // Content after the closing brace fails the whole record, even though the fields were read.
  if (auto r = reader.expect_end(); !r) return reader_failed(r.error());
  return s;
}

}  // namespace qim_app_shared::local_settings
