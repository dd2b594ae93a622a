/*
 * Maps a permission text to its position in `kPermissionLevels`, and from there to a translated
 * label and the card's permission line.
 */
#include "shell/dialogs/calendar/sharing/sharing_texts.h"

#include "base/unicode_space.h"
#include "core/horlane/text.h"
#include "languages/placeholders.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

std::optional<std::size_t> sharing_permission_index(std::string_view permission) {
  // Only the input is normalised, so the table's entries must stay lower case and without spaces:
  // " Writer " becomes "writer" and gives 1.
  const std::string level = core::horlane::ascii_lower(qim::trim_unicode_space(permission));
  for (std::size_t i = 0; i < kPermissionLevels.size(); ++i) {
    if (level == kPermissionLevels[i]) return i;
  }
  return std::nullopt;
}

std::string sharing_permission_label(std::string_view permission) {
  // The name the user reads for each of kPermissionLevels.
  constexpr std::array<languages::TextId, kPermissionLevels.size()> kLabels{
      texts::sharing::admin, texts::sharing::writer, texts::sharing::reader, texts::sharing::free_busy};
  // The labels follow the order of `kPermissionLevels`. The fallback 2 is the position of
  // "reader", so reordering the levels means changing both the label list and this number.
  return languages::ui_text(kLabels[sharing_permission_index(permission).value_or(2)]);
}

std::string sharing_permission_line(std::string_view permission) {
  return languages::fill_named_placeholder(ui_text(texts::additional::permission_line), "{permission}",
                                           sharing_permission_label(permission));
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
