/*
 * Looks for a data folder that is refused and words the refusal for the user. The search returns
 * the folder with its reason, and the text functions put both into a translated sentence.
 */
#include "core/kdSockets/refused_data_folder.h"

#include "languages/placeholders.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

namespace qb = qim::base;

languages::TextId reason_text(qb::FolderRefusal why) {
  switch (why) {
    case qb::FolderRefusal::SymbolicLink: return ::texts::program::folder_is_symbolic_link;
    case qb::FolderRefusal::NotFolder: return ::texts::program::folder_is_not_folder;
    case qb::FolderRefusal::OtherUsers: return ::texts::program::folder_of_another_user;
    case qb::FolderRefusal::WritableByOthers: return ::texts::program::folder_others_may_write;
    // Shares the return below the switch, which also serves a value outside the enumeration.
    case qb::FolderRefusal::Unopened: break;
  }
  return ::texts::program::folder_could_not_open;
}

}  // namespace

std::optional<qb::RefusedFolder> refused_data_folder() {
  const auto root = qb::app_data_dir();
  // Without a data root there is nothing to check, and the answer is the same as when no folder is
  // refused.
  if (!root) return std::nullopt;
  // The desktop's own records and the secure storage's, each from the data
  // folder down, as they are made.
  for (const auto& dir : {*root / "tavikcal-desktop", *root / "qim" / "secure"}) {
    // The first refusal ends the search, so when both folders are refused only the desktop's is
    // reported.
    if (auto refused = qb::refused_folder_below(*root, dir)) return refused;
  }
  return std::nullopt;
}

std::string refused_data_folder_text(const qb::RefusedFolder& refused, languages::Language language) {
  std::string text(languages::translate(language, ::texts::program::data_folder_refused));
  text = languages::fill_named_placeholder(std::move(text), "{folder}", refused.folder.string());
  // The reason is translated into the same language as the sentence around it.
  return languages::fill_named_placeholder(std::move(text), "{reason}",
                                           languages::translate(language, reason_text(refused.why)));
}

std::optional<std::string> refused_data_folder_text(languages::Language language) {
  if (auto refused = refused_data_folder()) return refused_data_folder_text(*refused, language);
  return std::nullopt;
}

}  // namespace qim_app_shared::core::kd_sockets
