/*
 * Fetches one page of effective reminders and turns its rows into typed values, or fails with the
 * first fault found. load_effective_reminders sends the window, offset and page size, reads three
 * counters from the reply, checks them against the request and the number of rows, and then passes
 * each row to parse_effective_reminder. That function checks delivery, identities, numbers and the
 * time window. The helpers above them accept a number or an identity only if the whole text is
 * one.
 */
#include "core/horlane/effective_reminders.h"

#include <cctype>
#include <charconv>

namespace qim_app_shared::core::horlane {

namespace {

// Accepts one leading '+', which std::from_chars itself does not. "+5" gives 5; "", "+", "-5", "5
// " and values above 2^64 - 1 fail.
qim::Result<std::uint64_t> unsigned_field(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // std::from_chars stops at the first character it cannot use and still reports success, so "12a"
  // would read as 12 without the comparison of `end`.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return qim::fail("invalid unsigned integer \"" + std::string(text) + "\"");
  }
  return value;
}

qim::Result<std::int64_t> signed_field(std::string_view text) {
  std::string_view digits = text;
  const bool plus = !digits.empty() && digits.front() == '+';
  if (plus) digits.remove_prefix(1);
  // Once the '+' is removed, "+-5" would parse as -5, so a second sign is refused here.
  if (plus && digits.starts_with("-")) return qim::fail("invalid integer \"" + std::string(text) + "\"");
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return qim::fail("invalid integer \"" + std::string(text) + "\"");
  }
  return value;
}

// True for an empty text, so callers settle the length first. The cast matters because
// std::isxdigit is undefined for negative char values.
bool hex_digits(std::string_view text) {
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

/// 32 hex digits, hyphenated 36, braced 38, or the URN form.
bool is_uuid(std::string_view text) {
  // Only the prefix is removed here; what follows may be any of the other three forms.
  if (text.starts_with("urn:uuid:")) text.remove_prefix(9);
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() == 32) return hex_digits(text);
  if (text.size() != 36) return false;
  // Hyphens at these places leave groups of 8, 4, 4, 4 and 12 digits, checked below.
  for (std::size_t i : {8u, 13u, 18u, 23u})
    if (text[i] != '-') return false;
  return hex_digits(text.substr(0, 8)) && hex_digits(text.substr(9, 4)) && hex_digits(text.substr(14, 4)) &&
         hex_digits(text.substr(19, 4)) && hex_digits(text.substr(24));
}

}  // namespace

qim::Result<EffectiveReminder> parse_effective_reminder(const Texts& row, std::int64_t window_start,
                                                        std::int64_t window_end, const std::string& audience) {
  namespace column = effective_reminder_column;
  // The length is tested first, since the columns read here go up to 13. Longer rows pass; the
  // page loader insists on exactly 15.
  if (row.size() < 15 || (row[column::delivery] != "notification" && row[column::delivery] != "email")) {
    return qim::fail("Invalid reminder row");
  }
  if (!is_uuid(row[column::schedule_id]) || !is_uuid(row[column::subject_id])) {
    return qim::fail("Invalid schedule identity");
  }
  EffectiveReminder r;
  // Pairs each numeric column with the member it fills, so the first text that is not a signed
  // integer ends the parse with its own error.
  for (auto [index, field] :
       {std::pair{column::occurrence_start, &r.number_12}, std::pair{column::revision, &r.revision},
        std::pair{column::fire_at, &r.fire_at_ms}, std::pair{column::number_13, &r.number_13}}) {
    auto value = signed_field(row[index]);
    if (!value) return tl::unexpected(value.error());
    *field = *value;
  }
  // The window is half-open: for [1000, 2000) a reminder at 1000 passes and one at 2000 is
  // refused, so it belongs to just one of two adjoining windows.
  if (r.revision < 0 || r.fire_at_ms < window_start || r.fire_at_ms >= window_end) {
    return qim::fail("Invalid schedule revision or time");
  }
  r.schedule_id = row[column::schedule_id];
  r.text_1 = row[column::text_1];
  r.subject_id = row[column::subject_id];
  r.calendar_id = row[column::calendar_id];
  r.event_id = row[column::event_id];
  r.delivery = row[column::delivery];
  r.audience = audience;
  return r;
}

qim::Result<EffectiveRemindersPage> load_effective_reminders(const HorlaneClient& client,
                                                             std::int64_t window_start, std::int64_t window_end,
                                                             std::uint64_t offset) {
  auto reply = horlane_call(
      client, "HAPI_ListMyEffectiveReminders",
      {std::to_string(window_start), std::to_string(window_end), std::to_string(offset), std::to_string(kReminderPageSize)},
      {}, {});
  if (!reply) return tl::unexpected(reply.error());
  if (reply->p3.size() < 3) return qim::fail("Incomplete reminder pagination");
  std::uint64_t numbers[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    auto value = unsigned_field(reply->p3[i]);
    if (!value) return tl::unexpected(value.error());
    numbers[i] = *value;
  }
  const auto [total, page_offset, limit] = numbers;
  const std::uint64_t count = reply->p4.size();
  // The order matters: page_offset > total is ruled out before total - page_offset, which would
  // wrap around as an unsigned value. With total 120, offset 100 and limit 50, between 1 and 20
  // rows pass; 21 are too many, and none is refused because rows remain. At offset 120 an empty
  // page is valid.
  if (page_offset != offset || limit < 1 || limit > kReminderPageSize || count > limit || page_offset > total ||
      count > total - page_offset || (count == 0 && page_offset < total)) {
    return qim::fail("Invalid reminder page");
  }
  EffectiveRemindersPage page{{}, total, offset};
  for (const Texts& row : reply->p4) {
    const std::size_t audience = effective_reminder_column::audience;
    if (row.size() != 15 || (row[audience] != "personal" && row[audience] != "group")) {
      return qim::fail("Invalid effective reminder audience");
    }
    // The audience is checked above and handed over, because the row parser stores it without
    // looking at it.
    auto parsed = parse_effective_reminder(row, window_start, window_end, row[audience]);
    if (!parsed) return tl::unexpected(parsed.error());
    page.rows.push_back(std::move(*parsed));
  }
  return page;
}

}  // namespace qim_app_shared::core::horlane
