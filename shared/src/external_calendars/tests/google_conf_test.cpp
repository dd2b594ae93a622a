/*
 * Feeds configuration texts to google_client_from_conf and checks the id and secret it returns;
 * text without a usable line gives empty values, not an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "external_calendars/google/google_settings.h"

namespace qim_app_shared::external_calendars::google {
namespace {

// google-oauth.conf as installers and editors write it.
TEST(GoogleConf, NamesTheClientOfItsLastSettingLines) {
  struct Case {
    const char* name;
    std::string text;
    std::string id, secret;
  };
  // Spaces, tabs and the CR around a value are trimmed, and a later line replaces an earlier one.
  // The name must begin the line and touch the "=", so an indented line, a comment and "client_id
  // =z" set nothing.
  const Case cases[] = {
      {"two lines", "client_id=abc.apps.googleusercontent.com\nclient_secret=GOCSPX-x\n",
       "abc.apps.googleusercontent.com", "GOCSPX-x"},
      {"CR LF, spaces and no final line end", "# comment\r\nclient_id=  id \r\nclient_secret=\tsecret\t", "id",
       "secret"},
      {"the last of repeated lines", "client_id=one\nclient_id=two\nclient_secret=s\nclient_secret=t\n", "two",
       "t"},
      {"names only at a line's start", " client_id=x\n#client_secret=y\nclient_id =z\n", "", ""},
      {"an empty value", "client_id=\nclient_secret=s\n", "", "s"},
      {"nothing", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto client = google_client_from_conf(c.text);
    EXPECT_EQ(client.id, c.id);
    EXPECT_EQ(client.secret, c.secret);
  }
}

}  // namespace
}  // namespace qim_app_shared::external_calendars::google
