/*
 * Pins down the affirmation settings in three respects: which configs validation refuses, the
 * exact JSON the encoder writes, and what the decoder accepts. The validation and reader tests are
 * tables whose rows change one valid sample, so a failing row points at one rule. Reading and
 * validating are separate steps: the reader table accepts a uuid of "u", which checks only shape
 * and types, while the uuid rules are tested on the validator. A round trip ties the encoder and
 * decoder together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/wellbeing/affirmation_config.h"
#include "core/wellbeing/tests/body_cases.h"

namespace qim_app_shared::core::wellbeing {
namespace {

const std::string kText = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
const std::string kRem = "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb";

// The base the validation rows start from. It is enabled, so it needs its one enabled text and one
// enabled reminder, and their uuids must differ.
AffirmationConfig valid() {
  AffirmationConfig c;
  c.texts = {{kText, "I am calm", true}};
  c.time_zone = "Europe/London";
  c.rotation = "shuffle";
  c.seed = "s";
  c.start_date = "2024-03-05";
  c.reminders = {{kRem, "08:30", {1, 7}, true}};
  c.version = 3;
  c.enabled = true;
  return c;
}

// Gives a distinct, well-formed uuid for each n by writing n + 1 as eight hex digits: 0 gives
// 00000001-..., 100 gives 00000065-.... The buffer holds the 36 characters and the closing NUL.
std::string uuid_n(std::size_t n) {
  char buf[37];
  std::snprintf(buf, sizeof buf, "%08zx-0000-4000-8000-000000000001", n + 1);
  return buf;
}

TEST(WellbeingAffirmationConfig, ValidationRules) {
  struct Case {
    const char* name;
    std::function<void(AffirmationConfig&)> change;
    bool refused;
  };
  // The flag is true where the config must be refused. Limits are tested from both sides, such as
  // 2000 and 2001 characters or 23:59 and 23:60. The white space row ends in U+3000, so blankness
  // is not judged by ASCII spaces alone, and the NUL row passes a length of 3 because a plain
  // literal would stop at "a".
  const Case cases[] = {
      {"valid as built", [](auto&) {}, false},
      {"100 texts and 8 reminders",
       [](auto& c) {
         c.texts.clear();
         for (std::size_t i = 0; i < 100; ++i) c.texts.push_back({uuid_n(i), "t", true});
         c.reminders.clear();
         // Numbering goes on from 100 because texts and reminders share one set of uuids; starting
         // at 0 again would have the config refused for a repeat instead of testing the counts.
         for (std::size_t i = 100; i < 108; ++i) c.reminders.push_back({uuid_n(i), "07:00", {}, true});
       },
       false},
      {"101 texts",
       [](auto& c) {
         // These join the text that valid() already holds: 1 + 100 = 101.
         for (std::size_t i = 0; i < 100; ++i) c.texts.push_back({uuid_n(i), "t", true});
       },
       true},
      {"9 reminders",
       [](auto& c) {
         // 1 + 8 = 9 reminders, with uuids that differ from the two in valid(), so only the count
         // is wrong.
         for (std::size_t i = 0; i < 8; ++i) c.reminders.push_back({uuid_n(i), "07:00", {}, true});
       },
       true},
      {"disabled and empty",
       [](auto& c) {
         // A disabled config is excused from having an enabled text and reminder.
         c.enabled = false;
         c.texts.clear();
         c.reminders.clear();
       },
       false},
      {"enabled without an enabled text", [](auto& c) { c.texts[0].enabled = false; }, true},
      {"enabled without an enabled reminder", [](auto& c) { c.reminders[0].enabled = false; }, true},
      {"reminder shares a text's uuid", [](auto& c) { c.reminders[0].uuid = kText; }, true},
      {"two texts with one uuid", [](auto& c) { c.texts.push_back(c.texts[0]); }, true},
      {"nil uuid", [](auto& c) { c.texts[0].uuid = "00000000-0000-0000-0000-000000000000"; }, true},
      {"uuid without hyphens, upper case", [](auto& c) { c.texts[0].uuid = "AAAAAAAAAAAA4AAA8AAAAAAAAAAAAAAA"; }, false},
      {"braced uuid", [](auto& c) { c.texts[0].uuid = "{" + kText + "}"; }, false},
      {"urn uuid", [](auto& c) { c.texts[0].uuid = "urn:uuid:" + kText; }, false},
      {"uuid with a wrong group", [](auto& c) { c.texts[0].uuid = "aaaaaaa-aaaaa-4aaa-8aaa-aaaaaaaaaaaa"; }, true},
      {"zone Local", [](auto& c) { c.time_zone = "Local"; }, true},
      {"zone wrongly cased", [](auto& c) { c.time_zone = "europe/london"; }, true},
      {"zone unknown", [](auto& c) { c.time_zone = "Mars/Base"; }, true},
      {"start date without leading zero", [](auto& c) { c.start_date = "2024-3-05"; }, true},
      {"start date 30 February", [](auto& c) { c.start_date = "2024-02-30"; }, true},
      {"rotation other", [](auto& c) { c.rotation = "Shuffle"; }, true},
      {"sequential rotation", [](auto& c) { c.rotation = "sequential"; }, false},
      {"text of 2000 characters", [](auto& c) { c.texts[0].text = std::string(2000, 'x'); }, false},
      {"text of 2001 characters", [](auto& c) { c.texts[0].text = std::string(2001, 'x'); }, true},
      {"text of 2000 two-byte characters",
       [](auto& c) {
         c.texts[0].text.clear();
         // One character in two UTF-8 bytes. The text is 4000 bytes long and still accepted, so
         // the limit counts characters, not bytes.
         for (int i = 0; i < 2000; ++i) c.texts[0].text += "\xc3\xa9";
       },
       false},
      {"text of white space only", [](auto& c) { c.texts[0].text = " \t\xe3\x80\x80"; }, true},
      {"text with NUL", [](auto& c) { c.texts[0].text = std::string("a\0b", 3); }, true},
      {"seed of 128 characters", [](auto& c) { c.seed = std::string(128, 's'); }, false},
      {"seed of 129 characters", [](auto& c) { c.seed = std::string(129, 's'); }, true},
      {"seed with NUL", [](auto& c) { c.seed = std::string(1, '\0'); }, true},
      {"weekday 0", [](auto& c) { c.reminders[0].weekdays = {0}; }, true},
      {"weekday 8", [](auto& c) { c.reminders[0].weekdays = {8}; }, true},
      {"weekday repeated", [](auto& c) { c.reminders[0].weekdays = {2, 2}; }, true},
      {"no weekdays", [](auto& c) { c.reminders[0].weekdays = {}; }, false},
      {"hour without leading zero", [](auto& c) { c.reminders[0].time = "8:30"; }, true},
      {"hour 24", [](auto& c) { c.reminders[0].time = "24:00"; }, true},
      {"minute 60", [](auto& c) { c.reminders[0].time = "23:60"; }, true},
      {"last minute", [](auto& c) { c.reminders[0].time = "23:59"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto config = valid();
    c.change(config);
    // Validation must only judge. The braced, urn and unhyphenated uuids would show it if they
    // were rewritten to the plain form.
    const auto before = config;
    // A result of true means refused, not valid.
    EXPECT_EQ(validate_affirmation_config(config), c.refused);
    EXPECT_EQ(config, before);
  }
}

TEST(WellbeingAffirmationConfig, EncodesKeysInByteOrder) {
  auto c = valid();
  // The quotes make the encoder escape text; the expected JSON holds them as \".
  c.texts[0].text = "say \"hi\"";
  EXPECT_EQ(encode_affirmation_config(c),
            R"({"enabled":true,"reminders":[{"enabled":true,"time":"08:30","uuid":")" + kRem +
                R"(","weekdays":[1,7]}],"rotation":"shuffle","seed":"s","start_date":"2024-03-05",)"
                R"("texts":[{"enabled":true,"text":"say \"hi\"","uuid":")" + kText +
                R"("}],"time_zone":"Europe/London","version":3})");
  // A default config still writes all eight members, with empty strings and arrays rather than
  // leaving them out.
  AffirmationConfig empty;
  EXPECT_EQ(encode_affirmation_config(empty),
            R"({"enabled":false,"reminders":[],"rotation":"","seed":"","start_date":"","texts":[],"time_zone":"","version":0})");
}

TEST(WellbeingAffirmationConfig, ReadsWhatItWrites) {
  auto c = valid();
  // The second text brings a line break, which JSON must escape, and a false flag, so neither can
  // be lost on the way back unnoticed.
  c.texts.push_back({"cccccccc-cccc-4ccc-8ccc-cccccccccccc", "line\nbreak", false});
  const std::string text = encode_affirmation_config(c);
  kd_sockets::JsonReader r(text);
  auto back = decode_affirmation_config(r);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c);
}

TEST(WellbeingAffirmationConfig, ReaderRules) {
  // The members stand in another order than the encoder writes, so reading cannot depend on key
  // order. It is the order in which the positional array rows below give their values.
  const std::string members =
      R"("texts":[{"uuid":"u","text":"t","enabled":true}],"enabled":true,"time_zone":"UTC","rotation":"shuffle",)"
      R"("seed":"","start_date":"2024-03-05","reminders":[],"version":2)";
  auto with = [&](const std::string& from, const std::string& to) {
    return "{" + testing::replaced(members, from, to) + "}";
  };
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  };
  // Null stands for an empty list, but an absent member fails. Unknown members are skipped and
  // repeated ones refused. A version must be written as an integer: 1.0 fails, -1 passes, and
  // 9223372036854775808 is one above the largest int64.
  const Case cases[] = {
      {"as written", "{" + members + "}", true},
      {"texts null", with(R"([{"uuid":"u","text":"t","enabled":true}])", "null"), true},
      {"texts absent", with(R"("texts":[{"uuid":"u","text":"t","enabled":true}],)", ""), false},
      {"text as array of three", with(R"({"uuid":"u","text":"t","enabled":true})", R"(["u","t",true])"), true},
      {"text as array of two", with(R"({"uuid":"u","text":"t","enabled":true})", R"(["u","t"])"), false},
      {"future key", "{" + members + R"(,"later":{"a":[1]}})", true},
      {"version 1.0", with(R"("version":2)", R"("version":1.0)"), false},
      {"version -1", with(R"("version":2)", R"("version":-1)"), true},
      {"version above int64", with(R"("version":2)", R"("version":9223372036854775808)"), false},
      {"enabled twice", "{" + members + R"(,"enabled":true})", false},
      {"zone as number", with(R"("time_zone":"UTC")", R"("time_zone":0)"), false},
      {"array of eight", R"([[],false,"UTC","shuffle","","2024-03-05",[],1])", true},
      {"array of seven", R"([[],false,"UTC","shuffle","","2024-03-05",[]])", false},
      {"array of nine", R"([[],false,"UTC","shuffle","","2024-03-05",[],1,0])", false},
      {"text body", R"("config")", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kd_sockets::JsonReader r(c.text);
    // A row passes only if the record is read and nothing follows it in the text.
    EXPECT_EQ(decode_affirmation_config(r).has_value() && r.expect_end().has_value(), c.ok);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
