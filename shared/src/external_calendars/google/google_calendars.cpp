/*
 * Fetches the account's calendar list from Google page by page and turns its entries into
 * GoogleCalendarInfo values. google_list_calendars follows page tokens, read_calendar_list_items
 * filters and converts a page's entries, and read_entry parses one of them strictly. The result is
 * all or nothing: one bad page or entry fails the whole listing, so a caller never takes a partial
 * list for the full one.
 */
#include "external_calendars/google/google_calendars.h"

#include <array>
#include <optional>
#include <set>

#include "core/kdSockets/json_reader.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/google/google_http.h"
#include "external_calendars/google/google_settings.h"

namespace qim_app_shared::external_calendars::google {
namespace {

using core::kd_sockets::JsonReader;

// Google's former calendar colours and the colours it shows in their place.
constexpr std::array<std::pair<const char*, const char*>, 24> kCalendarColours = {{
    {"#ac725e", "#795548"}, {"#d06b64", "#e67c73"}, {"#f83a22", "#d50000"}, {"#fa573c", "#f4511e"},
    {"#ff7537", "#ef6c00"}, {"#ffad46", "#f09300"}, {"#42d692", "#009688"}, {"#16a765", "#0b8043"},
    {"#7bd148", "#7cb342"}, {"#b3dc6c", "#c0ca33"}, {"#fbe983", "#e4c441"}, {"#fad165", "#f6bf26"},
    {"#92e1c0", "#33b679"}, {"#9fe1e7", "#039be5"}, {"#9fc6e7", "#4285f4"}, {"#4986e7", "#3f51b5"},
    {"#9a9cff", "#7986cb"}, {"#b99aff", "#b39ddb"}, {"#c2c2c2", "#616161"}, {"#cabdbf", "#a79b8e"},
    {"#cca6ac", "#ad1457"}, {"#f691b2", "#d81b60"}, {"#cd74e6", "#8e24aa"}, {"#a47ae2", "#9e69af"},
}};
// Stands in when the entry has no background or one that is not "#" and six hexadecimal digits.
constexpr const char* kDefaultColour = "#4285f4";

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads an unsigned decimal with an optional plus sign: "7", "+7" and "007" all give 7. An empty
// text, a lone sign, a minus sign or any other character gives no number.
std::optional<unsigned long long> colour_number(const std::string& text) {
  if (text.empty() || text == "+" || text == "-") return std::nullopt;
  std::size_t i = text[0] == '+' ? 1 : 0;
  unsigned long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const unsigned digit = static_cast<unsigned>(text[i] - '0');
    // Tests for overflow before multiplying, since unsigned arithmetic would wrap silently. With
    // 64 bits, 18446744073709551615 is still accepted and 18446744073709551616 is refused.
    if (value > (~0ULL - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The optional members stay empty both when a field is absent and when it is null;
// read_calendar_list_items then applies the defaults.
struct ListEntry {
  std::string id;
  std::optional<std::string> summary, color_id, background, access_role, time_zone;
  std::optional<bool> deleted;
};

qim::Result<ListEntry> read_entry(std::string_view text) {
  JsonReader reader(text);
  if (auto r = reader.begin_object(); !r) return tl::unexpected(r.error());
  ListEntry entry;
  std::set<std::string> seen;
  bool has_id = false;
  while (true) {
    auto key = reader.next_key();
    if (!key) return tl::unexpected(key.error());
    if (!*key) break;
    const std::string& name = **key;
    // The five optional text fields share one path below: this points at the member to fill and is
    // null for "id", "deleted" and unknown names.
    std::optional<std::string>* text_slot = name == "summary"           ? &entry.summary
                                            : name == "colorId"         ? &entry.color_id
                                            : name == "backgroundColor" ? &entry.background
                                            : name == "accessRole"      ? &entry.access_role
                                            : name == "timeZone"        ? &entry.time_zone
                                                                        : nullptr;
    const bool known = text_slot || name == "id" || name == "deleted";
    if (!known) {
      // An unknown value must still be consumed, or the reader would not stand at the next key.
      // Unknown names are not recorded, so repeats of them are harmless.
      if (auto r = reader.skip_value(); !r) return tl::unexpected(r.error());
      continue;
    }
    // The name is recorded before its value is looked at, so a null counts as well: a null
    // "summary" followed by "summary":"A" is refused as a duplicate.
    if (!seen.insert(name).second) return qim::fail("duplicate field `" + name + "`");
    auto kind = reader.peek();
    if (!kind) return tl::unexpected(kind.error());
    if (name == "deleted") {
      if (*kind == JsonReader::Kind::Null) {
        // peek has just seen the null.
        qim::ignore_result(reader.read_null());
      } else {
        auto flag = reader.read_bool();
        if (!flag) return qim::fail("invalid type for `deleted`");
        entry.deleted = *flag;
      }
      continue;
    }
    // A null id is not skipped like the other nulls; it goes on to read_string, because the id is
    // required.
    if (*kind == JsonReader::Kind::Null && name != "id") {
      // peek has just seen the null.
      qim::ignore_result(reader.read_null());
      continue;
    }
    auto value = reader.read_string();
    if (!value) return qim::fail("invalid type for `" + name + "`");
    if (name == "id") {
      entry.id = std::move(*value);
      has_id = true;
    } else {
      *text_slot = std::move(*value);
    }
  }
  // The flag tells an absent id from an empty one, which is read without complaint here.
  if (!has_id) return qim::fail("missing field `id`");
  return entry;
}

}  // namespace

// Swaps a former colour for its present one when both the colour id and the background name the
// same table entry. Id "7" with "#42D692" gives "#009688"; id "7" with "#42d693" is a custom
// colour and is returned as it came.
std::string google_calendar_colour(const std::optional<std::string>& color_id,
                                   const std::optional<std::string>& background) {
  if (!background || background->size() != 7 || (*background)[0] != '#') return kDefaultColour;
  for (std::size_t i = 1; i < 7; ++i) {
    if (!is_hex((*background)[i])) return kDefaultColour;
  }
  if (color_id) {
    // Ids count from 1 and the table from 0, so the range check must come before the subtraction:
    // 0 would wrap and 25 would read past the end.
    if (auto number = colour_number(*color_id); number && *number >= 1 && *number <= 24) {
      const auto& [legacy, shown] = kCalendarColours[*number - 1];
      bool same = true;
      // The table is in lower case, so only the background's letters need folding. Both texts have
      // seven characters, which the size check above ensures for the background.
      for (std::size_t i = 0; i < 7; ++i) same = same && lower((*background)[i]) == legacy[i];
      if (same) return shown;
    }
  }
  return *background;
}

qim::Result<std::vector<GoogleCalendarInfo>> read_calendar_list_items(const std::vector<std::string>& items) {
  std::vector<GoogleCalendarInfo> calendars;
  for (const auto& item : items) {
    auto entry = read_entry(item);
    if (!entry) return tl::unexpected(entry.error());
    if (entry->deleted.value_or(false)) continue;
    if (!google_text_release(entry->id)) continue;
    // A missing role is taken as "reader": the calendar is listed but not writable. The two roles
    // skipped next give no access to event details.
    const std::string role = entry->access_role.value_or("reader");
    if (role == "none" || role == "freeBusyReader") continue;
    GoogleCalendarInfo info;
    info.id = entry->id;
    // A calendar without a usable summary is shown under its id, so the name is not left empty for
    // lack of one.
    info.name = google_text_release(entry->summary).value_or(entry->id);
    info.color_hex = google_calendar_colour(entry->color_id, entry->background);
    info.time_zone = entry->time_zone.value_or("UTC");
    info.writable = role == "owner" || role == "writer";
    calendars.push_back(std::move(info));
  }
  return calendars;
}

qim::Result<std::vector<GoogleCalendarInfo>> google_list_calendars(const GoogleAccess& access) {
  auto endpoints = google_endpoints();
  if (!endpoints) return tl::unexpected(endpoints.error());
  std::vector<GoogleCalendarInfo> calendars;
  // Holds the page tokens already followed; a token that comes back would otherwise send the loop
  // round the same pages.
  std::set<std::string> seen_tokens;
  std::string token;
  for (int page_number = 1;; ++page_number) {
    // Checked before the request, so at most kMaxListingPages pages are fetched even if Google
    // keeps giving new tokens.
    if (page_number > kMaxListingPages) return qim::fail("Google Calendar returned invalid data");
    std::vector<std::pair<std::string, std::string>> query = {{"maxResults", "250"}};
    if (!token.empty()) query.emplace_back("pageToken", token);
    auto reply = google_get(endpoints->calendar_api + "/users/me/calendarList?" + form_body(query),
                            access.access_token, "Google calendar list failed");
    if (!reply) return tl::unexpected(reply.error());
    if (reply->status == 401) return qim::fail("Google Calendar access expired; reconnect this account");
    if (reply->status < 200 || reply->status > 299) return tl::unexpected(google_status_error(*reply));
    auto page = read_listing_page(reply->body);
    // The user sees the general message, while the parser's own text goes along as the error's
    // detail.
    if (!page) return qim::fail("Google Calendar returned invalid data", std::nullopt, page.error().message);
    auto converted = read_calendar_list_items(page->items);
    if (!converted) return qim::fail("Google Calendar returned invalid data", std::nullopt, converted.error().message);
    calendars.insert(calendars.end(), converted->begin(), converted->end());
    // An empty token marks the last page and is the loop's only successful exit.
    if (page->next_page_token.empty()) return calendars;
    if (!seen_tokens.insert(page->next_page_token).second) return qim::fail("Google Calendar returned invalid data");
    token = std::move(page->next_page_token);
  }
}

}  // namespace qim_app_shared::external_calendars::google
