#pragma once
// One bug report, feature request or survey answer as the calendar service
// receives it. Limits count UTF-8 bytes; the messages are the user's sentences.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "languages/language.h"

namespace qim_app_shared::core::horlane::feedback {

inline constexpr std::string_view kClientVersion = "2.4.4";
inline constexpr std::string_view kClientPlatform = "linux";
inline constexpr std::size_t kTitleLimit = 240;
inline constexpr std::size_t kDescriptionLimit = 12000;
inline constexpr std::size_t kClientFieldLimit = 96;

struct FeedbackRequest {
  std::string kind = "bug";
  std::string title;
  std::string description;
  std::string client_version{kClientVersion};
  std::string client_platform{kClientPlatform};
  /// Kept unchanged across retries, so the service can tell a repeat.
  std::string request_uuid;

  /// The defaults with a freshly drawn random `request_uuid`.
  static FeedbackRequest make();
  /// Nothing when every rule holds; else the message of the first broken
  /// rule, in `language`.
  std::optional<std::string> validate(languages::Language language) const;

  bool operator==(const FeedbackRequest&) const = default;
};

/// True for a UUID in simple, hyphenated, braced or URN form, either case.
bool parses_as_uuid(std::string_view text);

}  // namespace qim_app_shared::core::horlane::feedback
