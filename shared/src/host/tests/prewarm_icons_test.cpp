#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "host/run_app.h"

namespace qim_app_shared::host {
namespace {

// The run function queues these by name before the first frame; a name the
// program does not carry is skipped silently, and that icon is then drawn
// from scratch on the frame that first shows it.
TEST(PrewarmedIcons, AreAllCarriedByTheProgram) {
  for (const char* name : kPrewarmedIcons) EXPECT_NE(app_icons::app_icon(name), nullptr) << name;
}

}  // namespace
}  // namespace qim_app_shared::host
