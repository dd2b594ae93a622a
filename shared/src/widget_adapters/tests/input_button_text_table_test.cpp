// The input buttons read the text table in the language the local settings
// name, once the application installed its texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

#include "core/kdSockets/runtime_services.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "testing/client_fixtures/client_fixture.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/input_button/input_button_text_source.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "widget_adapters/input_button_text_table.h"

namespace qim_app_shared::widget_adapters {
namespace {

namespace ks = core::kd_sockets;
namespace ib = qim::vantrel_widgets::vantrel_input_button;
using local_settings::Language;

// Gives each test settings of its own in a temporary folder. The runtime services, the settings
// cache and the text source are shared by the whole process, so what SetUp installs has to be
// undone in TearDown.
class InputButtonTextTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tavik-button-texts-XXXXXX";
    m_dir = ::mkdtemp(folder);
    auto services = std::make_shared<ks::RuntimeServices>();
    services->storage = std::make_shared<tavik::testing::FolderSecureStorage>(m_dir);
    services->wake = [] {};
    ks::attach_runtime_services(services);
    // Settings cached from an earlier storage would hide the new folder, so the cache is dropped
    // once the new services are attached.
    local_settings::forget_cached_local_settings();
    install_input_button_texts();
  }
  // The text source goes first because it loads the settings, which rely on the attached services.
  // The cache is dropped again so that the next test does not start with this one's language.
  void TearDown() override {
    ib::set_input_button_text_source({});
    ks::attach_runtime_services(nullptr);
    local_settings::forget_cached_local_settings();
    std::filesystem::remove_all(m_dir);
  }
  // A failed ASSERT_TRUE returns from this helper only; the calling test carries on with the
  // language it had before.
  void set_language(Language language) {
    ASSERT_TRUE(local_settings::update_local_settings([language](local_settings::LocalSettings& s) { s.language = language; }));
  }

  std::filesystem::path m_dir;
};

TEST_F(InputButtonTextTableTest, ButtonsFollowTheLanguageOfTheSettings) {
  // The source is installed once, in SetUp, while the language changes on each pass, so a source
  // that remembered its first answer would fail at French.
  for (const Language language : {Language::de, Language::fr, Language::en}) {
    const auto index = static_cast<std::uint8_t>(language);
    // Cast to int because a std::uint8_t would be printed as a character.
    SCOPED_TRACE(int(index));
    set_language(language);
    const ib::VantrelInputButton button = ib::VantrelInputButton().localize();
    EXPECT_EQ(button.texts.cancel, languages::translate(language, texts::common::cancel));
    EXPECT_EQ(button.texts.telephone_number, languages::translate(language, texts::contacts::phone_number));
    // Month names count from zero, so index 2 is March.
    EXPECT_EQ(button.texts.calendar.month_names[2], languages::translate(language, texts::calendar::march));
    EXPECT_EQ(ib::InputButtonTexts::for_ui_language().set, languages::translate(language, texts::common::set))
        << "the date dialog's buttons";
  }
  // Guards the loop above: if German had no translation of its own, the comparisons could hold
  // without showing that the language was followed.
  EXPECT_NE(languages::translate(Language::de, texts::common::cancel), "Cancel") << "the table has a German Cancel";
}

TEST_F(InputButtonTextTableTest, AGivenLanguageWinsOverTheSettings) {
  set_language(Language::de);
  const auto french = Language::fr;
  // The texts are handed over ready-made, without localize(), while the settings say German;
  // French on the button can therefore only come from the argument.
  const ib::VantrelInputButton button = ib::VantrelInputButton().with_texts(input_button_texts(french));
  EXPECT_EQ(button.texts.search, languages::translate(french, texts::common::search));
  EXPECT_EQ(button.texts.colour, languages::translate(french, texts::calendar_export::colour));
  EXPECT_EQ(button.texts.calendar.month_names[2], languages::translate(french, texts::calendar::march));
  EXPECT_NE(button.texts.search, languages::translate(Language::de, texts::common::search))
      << "French and German differ, so the settings' language was not read";
}

}  // namespace
}  // namespace qim_app_shared::widget_adapters
