/*
 * Fills a help registry with one topic in each language, then wires it to a message dialog. Call
 * event_help_registry first and pass its registry to show_help_on, which sets the language and the
 * show callback.
 */
#include "pages/event_editor/event_messages/event_type_help.h"

#include "languages/ui_text.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace hp = qim::vantrel_widgets::vantrel_helper;

hp::HelpRegistryRef event_help_registry() {
  auto registry = std::make_shared<hp::HelpRegistry>();
  auto& topic = registry->topics[kEventTypeHelpTopic];
  // Casting the counter relies on the Language values running from 0 without gaps up to
  // kLanguageCount.
  for (int i = 0; i < local_settings::kLanguageCount; ++i) {
    const auto language = static_cast<local_settings::Language>(i);
    topic[std::string(local_settings::language_code(language))] = hp::HelpText{
        std::string(languages::translate(language, texts::event::event_type)), std::string(languages::translate(language, texts::event::choose_event_for_a))};
  }
  registry->fallback_language = std::string(local_settings::language_code(local_settings::Language::en));
  return registry;
}

void show_help_on(hp::HelpRegistry& registry, const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  // The language is read once, here; after a language change this has to be called again.
  registry.current_language = std::string(local_settings::language_code(languages::frame_language()));
  registry.on_show = std::make_shared<std::function<void(const std::string&, const std::string&, const std::string&,
                                                         const std::optional<std::string>&)>>(
      [overlay](const std::string&, const std::string&, const std::string& title, const std::optional<std::string>& text) {
        // An entry without text still opens the dialog, with an empty body.
        show_message_dialog(overlay, title, text.value_or(std::string()));
      });
}

}  // namespace qim_app_shared::pages::event_editor
