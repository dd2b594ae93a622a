/*
 * Connects an input's change callback to a shared cell and checks that typed edits reach the cell
 * while set_text does not.
 */
#include "vantrel_widgets/vantrelTextInput/shared_text_cell.h"

#include <gtest/gtest.h>

#include <optional>

#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

TEST(SharedTextCell, InputEditsReachThePageAndTheReferenceGoesWithTheInput) {
  auto cell = std::make_shared<SharedTextCell>();
  {
    std::optional<VantrelTextInput> input(std::in_place);
    input->on_change = store_changes_in(cell);
    // The test holds one reference and the callback the other. Leaving the block destroys the
    // input, and the callback's share with it.
    EXPECT_EQ(cell.use_count(), 2);
    input->text_input("ab");
    input->key_action(KeyAction::Backspace);
    EXPECT_EQ(cell->get(), "a");
    input->set_text("page value");  // not an edit: the page already holds it
    EXPECT_EQ(cell->get(), "a");
  }
  EXPECT_EQ(cell.use_count(), 1);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
