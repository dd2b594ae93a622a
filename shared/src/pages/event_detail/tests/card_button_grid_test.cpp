/*
 * Runs card_button_grid over a table of button widths, counts and card widths, each with buttons
 * 40 high, and checks the column count and total height it returns.
 */
#include "pages/event_detail/card_button_grid.h"

#include <gtest/gtest.h>

namespace qim_app_shared::pages::event_detail {
namespace {

TEST(CardButtonGrid, ColumnsFollowTheWidestButtonAndNeverOutnumberTheButtons) {
  struct Case {
    const char* name;
    float widest;
    std::size_t buttons;
    float width;
    std::size_t columns;
    float height;
  };
  // Heights are rows times 40 plus 8 between rows: three rows give 3*40 + 2*8 = 136, two give 88.
  // The column count stays at 1 even with no buttons or no usable width.
  for (const Case& k : {
           Case{"a wide card: one row", 80, 3, 520, 3, 40},
           Case{"room for one: three rows 8 apart", 80, 3, 150, 1, 136},
           Case{"narrow buttons count as 64 wide", 30, 3, 200, 2, 88},
           Case{"a lone Close", 60, 1, 520, 1, 40},
           Case{"no buttons", 0, 0, 520, 1, 0},
           Case{"a card narrower than its padding", 80, 3, 10, 1, 136},
       }) {
    const CardButtonGrid grid = card_button_grid(k.widest, k.buttons, k.width, 40);
    EXPECT_EQ(grid.columns, k.columns) << k.name;
    EXPECT_FLOAT_EQ(grid.height, k.height) << k.name;
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::event_detail
