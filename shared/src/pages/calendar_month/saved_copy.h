#pragma once
// The account's saved copy on the calendar pages: read once per account on a
// worker and put into the store while it holds nothing from the service, so a
// start without the services shows what the last loads brought at once. The
// time the copy was last brought up to date stays known until a load from
// the service replaces what it showed.

#include <optional>
#include <string>

#include "languages/language.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::pages::calendar_month {

/// Starts reading `account`'s copy on a worker before any page asks for it:
/// a start that restores a stored session knows the account first, and the
/// file is read meanwhile. The first `show_saved_copy` for that account once
/// it is signed in takes what was read instead of reading the file again; a
/// show for another account, or signed out, drops it. Nothing for a blank
/// account.
void read_saved_copy_ahead(const std::string& account);
/// The account a copy is read ahead for and not yet taken; empty when none.
std::string saved_copy_read_ahead_account();

/// Starts reading `account`'s copy into the page's store unless it was
/// started for that account already (a reset for another account lets it
/// start again). A blank account (signed out) drops what was read ahead, and
/// shows nothing. What was read ahead for the
/// account is put in at once when the read has finished (this frame shows
/// it), else as soon as it has. While `restoring` (the stored session is
/// being taken up, the account-switch reset for its sign-in still to come)
/// the read-ahead stays kept for the show after that reset.
void show_saved_copy(CalendarContext& context, const std::string& account, bool restoring = false);

/// When the copy the pages show was last brought up to date; none once a
/// load from the service landed, or when no copy is shown.
std::optional<UtcTime> saved_copy_shown_since(const CalendarContext& context);
/// When what the pages show was last brought up to date, as the offline mark
/// shows it: in the display zone, written as `language` writes a date and
/// time ("18 Dec 2026, 09:30", "18.12.2026, 09:30"): the copy's time while it
/// shows, else when the service's last answer landed; empty when none.
std::string saved_copy_time_text(const CalendarContext& context, languages::Language language);
/// `since` as the offline mark writes it: in the pages' display zone, as
/// `language` writes a date and time; empty when it does not read as a day.
/// Other pages' copies (the habits) are dated by it too.
std::string updated_time_text(const CalendarContext& context, UtcTime since, languages::Language language);

}  // namespace qim_app_shared::pages::calendar_month
