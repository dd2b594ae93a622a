/*
 * Builds the tab view with one list per feed and drives the page each frame. The index i ties a
 * tab, its list, its range cells and its feed's state together, so the tabs must stay in the order
 * of the PostsFeed values.
 */
#include "pages/posts/posts_views.h"

#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "languages/ui_text.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"

namespace qim_app_shared::pages::posts {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

PostsViews posts_views_build(vc::VantrelController& c, vc::WidgetId parent, PostsPageState& page,
                             std::shared_ptr<std::size_t> selected_tab) {
  PostsViews views;
  views.selected_tab = std::move(selected_tab);
  auto tabs = std::make_unique<vw::vantrel_tab_view::VantrelTabView>(
      vw::vantrel_tab_view::VantrelTabView()
          .with_tab(languages::ui_text(texts::program::all_posts))
          .with_tab(languages::ui_text(texts::program::following)));
  // The tabs choose between the page's two feeds: they are read under its title.
  tabs->accessible_name = languages::ui_text(texts::program::posts);
  tabs->bar_height = 44.0f;
  tabs->indicator_thickness = 3.0f;
  tabs->label_size = 14.0f;
  tabs->switch_duration = std::chrono::milliseconds(260);
  tabs->set_selected(tabs->normalised(*views.selected_tab));
  // The callback holds the shared index, not the views struct, which is returned by value. The
  // choice therefore outlives these widgets.
  tabs->on_change = std::make_shared<std::function<void(std::size_t)>>(
      [selected = views.selected_tab](std::size_t index) { *selected = index; });
  // Taken before the tab view is moved into the controller. The lists need the tab view's id as
  // parent, so their own ids can be filled in only afterwards, through this pointer.
  auto contents = tabs->contents;
  vc::LayoutProps props;
  props.flex = 1.0f;
  views.tab_view = vc::controller_insert_child(c, parent, {}, props, std::move(tabs));
  for (std::size_t i = 0; i < 2; ++i) {
    auto list = std::make_unique<vw::vantrel_list_view::VantrelListView>();
    // posts_load_more reads these same cells to learn how far the list has been scrolled.
    list->set_range_cells(page.ranges[i]);
    list->row_spacing = 8.0f;
    // The feed scrolls under the tab bar: its rows are cut at its own edges.
    vc::LayoutProps list_props;
    list_props.clip_children = 1;
    views.lists[i] = vc::controller_insert_child(c, views.tab_view, {}, list_props, std::move(list));
    (*contents)[i] = views.lists[i];
  }
  return views;
}

// Data comes first so that the rows show results taken in this frame. Loading more comes last, so
// its status text and trailing row appear with the next frame's rebuild.
void posts_views_sync(vc::VantrelController& c, PostsViews& views, PostsPageState& page) {
  posts_page_data_step(page);
  for (const auto feed : kPostsFeeds) {
    const std::size_t i = std::size_t(feed);
    posts_page_sync(page, c, views.lists[i], feed, views.rows[i]);
  }
  for (const auto feed : kPostsFeeds) posts_load_more(page, feed);
}

}  // namespace qim_app_shared::pages::posts
