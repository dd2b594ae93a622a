/*
 * Reads the accessible node of a plain field and of an obscured one, and checks that the caret
 * offset refers to the text the node gives, not to the stored text.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelTextInput/tests/text_input_fixture.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

TEST(TextInputAccessible, APasswordIsReadAsItIsShownAndAFieldAsItsText) {
  RecordingInput field("héllo");
  field.input.placeholder = "E-mail";
  field.select(1, 3);  // "é" is two bytes: the selection covers it
  const AccessibleNode plain = field.input.accessible();
  EXPECT_EQ(plain.role, AccessibleRole::Text);
  EXPECT_EQ(plain.name, "E-mail");
  EXPECT_EQ(plain.text, "héllo");
  EXPECT_EQ(plain.anchor, 1u);
  EXPECT_EQ(plain.caret, 3u);
  EXPECT_TRUE(plain.editable);
  EXPECT_FALSE(plain.multi_line);

  // Four ASCII letters and one 18-byte cluster make 22 bytes but five clusters. The stored caret
  // at 22 must therefore be reported as 5, the end of the five stars.
  RecordingInput secret("s3cr" + kFamily);
  secret.input.placeholder = "Password";
  secret.input.obscured = true;
  const AccessibleNode password = secret.input.accessible();
  EXPECT_EQ(password.role, AccessibleRole::PasswordText);
  EXPECT_EQ(password.text, "*****") << "one star a cluster, never the password";
  EXPECT_EQ(password.caret, 5u) << "the caret as an offset into what is shown";

  field.input.read_only = true;
  field.input.multi_line = true;
  // A new node is requested, since `plain` describes the field before the flags changed.
  EXPECT_FALSE(field.input.accessible().editable);
  EXPECT_TRUE(field.input.accessible().multi_line);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
