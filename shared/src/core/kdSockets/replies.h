#pragma once
// Reading what a reply means for everyone: the update-required notice, the
// user's text for a failed reply, the invalid-session test and the test for
// calendar mutations.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/kdSockets/robj.h"
#include "languages/language.h"

namespace qim_app_shared::core::kd_sockets {

/// A reply's demand for a newer app, with the version it names (p3[0], which
/// may be empty).
struct UpdateRequired {
  std::string version;
  bool operator==(const UpdateRequired&) const = default;
};
/// The kind of a failure that is a reply's demand for a newer app.
extern const qim::ErrorKind kUpdateRequiredKind;

/// The demand of a "Fail" with p2 "APP_UPDATE_REQUIRED", "200014" or
/// "210001"; nothing otherwise.
std::optional<UpdateRequired> update_required(const RObj& reply);
/// The same demand in words for the log: "APP_UPDATE_REQUIRED:" + the version.
std::optional<std::string> update_required_text(const RObj& reply);
/// Stores the reply's demand, if any (the last one wins), and raises frame demand.
void note_update_required(const RObj& reply);
/// The host's side: reads and empties the notice.
std::optional<UpdateRequired> take_update_required_notice();

/// True exactly for p1 "Fail" with p2 "200003" or "210232".
bool robj_is_session_invalid(const RObj& reply);

/// Where the user's texts for response codes come from. The application
/// services install their table and language; until then English texts of the
/// common codes are used.
struct ResponseTexts {
  std::function<languages::Language()> current_language;
  std::function<std::optional<std::string>(std::string_view code, languages::Language language)> message;
  std::function<std::string(languages::Language language)> default_message;
};
void set_response_texts(ResponseTexts texts);
/// The language failures are told in: the installed one, else English.
languages::Language response_language();

/// The text to show for a reply: for "Fail" with six ASCII digits in p2
/// (trimmed), the code's message in the current language (or the generic
/// text with the code); the fallback otherwise.
std::string robj_failure_text(const RObj& reply, std::string_view fallback);

/// True when a successful call of the operation changes calendar data.
bool horlane_is_calendar_mutation(std::string_view operation);

}  // namespace qim_app_shared::core::kd_sockets
