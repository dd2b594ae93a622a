#pragma once
// The text a view shows, in the language of the frame being built. The host
// names that language once at the start of each frame (and again when it
// rebuilds its views in a newly chosen one), so every text of one frame is in
// one language and no lookup reads the settings; the settings name it too
// when they are read from storage or changed, for what runs outside the
// host's frames. Code that has a language of its own at hand (a task that
// carries the user's language, an export) asks translate(language, text).

#include <string>

#include "languages/language.h"
#include "languages/text_id.h"

namespace qim_app_shared::languages {

/// Names the language of the frame being built; English until first named.
/// Any thread may read it.
void set_frame_language(Language language);
Language frame_language();

/// `text` in the frame's language.
std::string ui_text(TextId text);

}  // namespace qim_app_shared::languages
