#pragma once
// The form's repeat fields and the stored rule text: the rule a save sends
// (or the stored one kept unchanged), and the fields a stored rule fills in.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "pages/event_editor/event_form/event_draft.h"

namespace qim_app_shared::pages::event_editor {

/// The rule to save, possibly empty (no rule), or the user's error message.
qim::Result<std::string> build_repeat_rule(const EventDraft& draft);

/// Milliseconds since the epoch of a local date-time in a zone id, with the
/// user's message for an invalid or skipped time.
qim::Result<std::int64_t> until_local_to_utc_ms(const LocalDateTime& local, ZoneId zone);

/// Fills the form's repeat fields from a stored rule and resets its edit marks.
void read_repeat_rule(EventDraft& draft, std::string_view text);

/// The name of a zone id, "UTC" for an unknown one.
std::string zone_name_or_utc(ZoneId zone);

}  // namespace qim_app_shared::pages::event_editor
