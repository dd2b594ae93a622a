#pragma once
// Whether a text someone means to show is one of the table's, in the user's
// language: a failure's words often come from far away (a service, a file
// error, a sentence written into the code), and only a text of the table
// may reach the user as it stands.

#include <string_view>

#include "languages/language.h"

namespace qim_app_shared::languages {

/// True when `text` is a UI text or a response-code message as `language`
/// shows it (its own, or English where it has none), a placeholder ("{}",
/// "{count}") standing for any words. A pattern made of placeholders with
/// little text between them stands for nothing, so that it cannot pass
/// arbitrary words.
bool is_table_text(Language language, std::string_view text);

}  // namespace qim_app_shared::languages
