#pragma once
// The position the incremental sync continues from.

#include <string>
#include <string_view>

namespace qim_app_shared::pages::calendar_month {

struct CalendarContext;

/// The stored token; else the token of the store's most recently loaded
/// current window; else "v4:0". What it finds becomes the stored token.
std::string current_sync_token(CalendarContext& context);
/// A non-blank token replaces the stored one; a blank one changes nothing.
void month_sync_cursor_store(CalendarContext& context, std::string_view token);

}  // namespace qim_app_shared::pages::calendar_month
