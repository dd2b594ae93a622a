/*
 * Reads a calendar file whole, up to a size limit, and turns each kind of read failure into a
 * message in the interface language that names the file.
 */
#include "calendar_ics/ics_file.h"

#include "base/atomic_file.h"
#include "calendar_ics/ics_lines.h"
#include "languages/placeholders.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_ics {

qim::Result<std::string> read_calendar_file_bytes(const std::filesystem::path& path) {
  auto bytes = qim::base::read_file(path, kMaxCalendarFileBytes, qim::base::Links::Followed);
  if (bytes) return std::move(*bytes);
  using Kind = qim::base::ReadFileError::Kind;
  const std::string name = path.string();
  std::string text;
  // There is no default case: a kind added without one here would leave the message empty.
  switch (bytes.error().kind) {
    case Kind::NotRegular:
      text = languages::fill_placeholders(languages::ui_text(texts::program::file_is_not_regular), {name});
      break;
    case Kind::TooLarge:
      // The shift turns bytes into whole MiB, rounded down: 10,485,760 would show as 10.
      text = languages::fill_placeholders(languages::ui_text(texts::program::file_is_larger_than),
                                          {name, std::to_string(kMaxCalendarFileBytes >> 20)});
      break;
    case Kind::NotFound:
      text = languages::fill_placeholders(languages::ui_text(texts::program::file_does_not_exist), {name});
      break;
    case Kind::Failed:
      text = languages::fill_placeholders(languages::ui_text(texts::program::file_could_not_be_read), {name});
      break;
  }
  // The underlying cause travels beside the text, which does not include it.
  return qim::fail(std::move(text), std::nullopt, bytes.error().error.cause);
}

}  // namespace qim_app_shared::calendar_ics
