/*
 * Holds the current language in one process-wide atomic and copies out the text translate finds
 * for it; relaxed order suffices because no other data is published through it.
 */
#include "languages/ui_text.h"

#include <atomic>

#include "languages/translate.h"

namespace qim_app_shared::languages {
namespace {

// Worker tasks look texts up too.
std::atomic<Language> g_frame_language{Language::en};

}  // namespace

void set_frame_language(Language language) { g_frame_language.store(language, std::memory_order_relaxed); }

Language frame_language() { return g_frame_language.load(std::memory_order_relaxed); }

std::string ui_text(TextId text) { return std::string(translate(frame_language(), text)); }

}  // namespace qim_app_shared::languages
