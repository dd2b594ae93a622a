#include "pages/notifications/notification_texts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "base/unicode_space.h"
#include "base/utf8.h"
#include "core/horlane/calendar.h"
#include "core/kdSockets/text_util.h"
#include "core/zun/client/calendar_notification.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/notifications/notification_times.h"
#include "texts/text_ids.h"
#include "vantrel_colour/hex_colour.h"

namespace qim_app_shared::pages::notifications {
namespace {

namespace ks = core::kd_sockets;
namespace db = qim_app_shared::core::calendar_store;
using Json = nlohmann::json;

// The first of `keys` holding a string that is not blank, trimmed.
std::optional<std::string> payload_text(const Json& payload, std::initializer_list<const char*> keys) {
  if (!payload.is_object()) return std::nullopt;
  for (const char* key : keys) {
    auto it = payload.find(key);
    if (it == payload.end() || !it->is_string()) continue;
    auto trimmed = qim::trim_unicode_space(it->get_ref<const std::string&>());
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::nullopt;
}

std::optional<std::array<float, 4>> parse_hex_colour_linear(std::string_view text) {
  const auto bytes = qim::vantrel_colour::parse_hex_colour(qim::trim_unicode_space(text));
  if (!bytes) return std::nullopt;
  const auto linear = [](std::uint8_t byte) { return qim::vantrel_colour::srgb_to_linear(byte / 255.0f); };
  return std::array<float, 4>{linear((*bytes)[0]), linear((*bytes)[1]), linear((*bytes)[2]), 1.0f};
}

languages::TextId calendar_notification_title(zc::CalendarNotification kind) {
  switch (kind) {
    case zc::CalendarNotification::ReminderDue: return texts::notifications::event_reminder;
    case zc::CalendarNotification::CalendarCreated: return texts::notifications::calendar_created;
    case zc::CalendarNotification::CalendarEdited: return texts::notifications::calendar_edited;
    case zc::CalendarNotification::CalendarDeleted: return texts::notifications::calendar_deleted;
    case zc::CalendarNotification::EventCreated: return texts::notifications::event_created;
    case zc::CalendarNotification::EventEdited: return texts::notifications::event_edited;
    case zc::CalendarNotification::EventDeleted: return texts::notifications::event_deleted;
    case zc::CalendarNotification::RecurringEventEdited: return texts::notifications::recurring_event_edited;
    case zc::CalendarNotification::RecurringEventRestored: return texts::notifications::recurring_event_restored;
    case zc::CalendarNotification::CalendarShared: return texts::notifications::calendar_shared;
    case zc::CalendarNotification::CalendarAccessRemoved: return texts::notifications::calendar_access_removed;
  }
  return texts::notifications::system_notification;
}

std::string calendar_title(const std::string& code, const Json& payload, languages::Language language) {
  if (auto kind = zc::calendar_notification(code))
    return std::string(languages::translate(language, calendar_notification_title(*kind)));
  return humanize_code(payload_text(payload, {"notificationType"}).value_or(code), language);
}

std::string actor_text(const zc::ZunNotificationItem& item, languages::Language language) {
  for (const std::string* candidate : {&item.event.actor.texts[1], &item.event.actor.texts[0], &item.event.actor_user_id}) {
    auto trimmed = qim::trim_unicode_space(*candidate);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::string(languages::translate(language, texts::notifications::system));
}

}  // namespace

std::string tab_name(zc::NotificationTab tab, languages::Language language) {
  return std::string(languages::translate(
      language, tab == zc::NotificationTab::Calendar ? texts::notifications::calendar : texts::notifications::system));
}

std::string notifications_tab_label(zc::NotificationTab tab, std::int64_t total, std::int64_t unread,
                                    languages::Language language) {
  return tab_name(tab, language) + " — " + std::to_string(std::max<std::int64_t>(total, 0)) + " " +
         std::string(languages::translate(language, texts::notifications::total)) + ", " +
         std::to_string(std::max<std::int64_t>(unread, 0)) + " " +
         std::string(languages::translate(language, texts::notifications::unread));
}

std::string humanize_code(std::string_view code, languages::Language language) {
  const std::string_view text = zc::code_without_service_prefix(qim::trim_unicode_space(code));
  std::string spaced(text);
  std::replace(spaced.begin(), spaced.end(), '_', ' ');
  if (spaced.empty()) return std::string(languages::translate(language, texts::notifications::system_notification));
  std::string out;
  std::size_t pos = 0;
  bool previous_lower = false;
  bool first = true;
  while (pos < spaced.size()) {
    const std::size_t start = pos;
    auto cp = qim::utf8::decode(spaced, pos);
    if (!cp) {
      out.push_back(spaced[start]);
      pos = start + 1;
      previous_lower = false;
      first = false;
      continue;
    }
    const bool upper = u_hasBinaryProperty(UChar32(*cp), UCHAR_UPPERCASE);
    if (upper && previous_lower) out.push_back(' ');
    if (first) {
      // The full upper-case mapping, which may be longer than one character.
      std::u16string one = qim::utf8::to_utf16(spaced.substr(start, pos - start));
      UChar buffer[8];
      UErrorCode status = U_ZERO_ERROR;
      const int32_t n = u_strToUpper(buffer, 8, reinterpret_cast<const UChar*>(one.data()), int32_t(one.size()), "", &status);
      out += U_SUCCESS(status) ? qim::utf8::from_utf16(std::u16string_view(reinterpret_cast<char16_t*>(buffer), n))
                               : spaced.substr(start, pos - start);
    } else {
      out.append(spaced, start, pos - start);
    }
    previous_lower = u_hasBinaryProperty(UChar32(*cp), UCHAR_LOWERCASE);
    first = false;
  }
  return out;
}

std::uint64_t notification_row_key(std::string_view event_id) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : event_id) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash == 0 ? 1 : hash;
}

NotificationDisplay notification_display(const zc::ZunNotificationItem& item, zc::NotificationTab tab,
                                         const db::CalendarHandle* calendar, languages::Language language) {
  const Json& payload = item.event.payload;
  const db::ZoneRef zone = calendar ? calendar->time_zone() : nullptr;
  NotificationDisplay d;
  d.is_read = item.is_read;
  d.key = notification_row_key(item.event.event_id);
  d.actor = actor_text(item, language);
  d.occurred = occurred_text(item.event.occurred_at_ms, zone, language);
  if (tab == zc::NotificationTab::System) {
    d.title = humanize_code(item.event.api_code, language);
    d.label = languages::ui_text(texts::notifications::system);
    d.colour = {0.45f, 0.49f, 0.55f, 1.0f};
    auto reason = payload_text(payload, {"reason", "title", "notificationType"});
    d.subject = reason ? humanize_code(*reason, language)
                       : std::string(languages::translate(language, texts::notifications::system_notification));
    d.when = d.occurred;
    return d;
  }
  d.title = calendar_title(item.event.api_code, payload, language);
  const auto calendar_id = payload_text(payload, {"calendarUuid", "calendar_uuid"});
  const auto stored_calendar = calendar && calendar_id ? calendar->calendar(*calendar_id) : std::nullopt;
  if (auto name = payload_text(payload, {"calendarName", "calendar_name"})) {
    d.label = std::move(*name);
  } else if (auto stored = stored_calendar ? std::string(qim::trim_unicode_space(stored_calendar->name)) : std::string();
             !stored.empty()) {
    d.label = std::move(stored);
  } else {
    d.label = calendar_id.value_or(std::string(languages::translate(language, texts::notifications::calendar)));
  }
  d.colour = {0.31f, 0.47f, 0.77f, 1.0f};
  bool coloured = false;
  if (payload.is_object()) {
    for (const char* key : {"calendarColor", "calendarColour", "calendarColorHex", "calendarColourHex", "colorHex",
                            "colourHex"}) {
      auto it = payload.find(key);
      if (it == payload.end() || !it->is_string()) continue;
      if (auto colour = parse_hex_colour_linear(it->get_ref<const std::string&>())) {
        d.colour = *colour;
        coloured = true;
        break;
      }
    }
  }
  if (!coloured && stored_calendar) {
    if (auto colour = parse_hex_colour_linear(stored_calendar->colour)) d.colour = *colour;
  }
  d.when = event_when_text(payload, zone, language);
  d.subject = payload_text(payload, {"title", "eventName", "event_name"})
                  .value_or(std::string(languages::translate(language, texts::event::untitled_event)));
  return d;
}

}  // namespace qim_app_shared::pages::notifications
