/*
 * Tests the picture editor from choosing a file to uploading or saving the crop, against a fake
 * profile server, a shell script in place of the file dialog and real cropper worker threads. Most
 * tests open the editor on a generated PNG, press a button and let the workers finish. They then
 * look at three places: the requests the server received, the commands queued for overlays and the
 * editor's shared cells. Work on other threads has to be joined or waited for before any of these
 * is checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "pages/profile/picture_editor/picture_editor.h"
#include "pages/profile/picture_editor/picture_upload_actions.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/tests/profile_fixture.h"
#include "pages/wellbeing/dialog_rows/tests/overlay_probe.h"
#include "testing/fake_profile/fake_profile_edits.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_geometry.h"
#include "vantrel_widgets/vantrelImageCropper/mod/vantrel_image_cropper.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_worker_threads.h"

namespace qim_app_shared::pages::profile {
namespace {

namespace fs = std::filesystem;
namespace vic = qim::vantrel_widgets::vantrel_image_cropper;
namespace ovr = qim::vantrel_overlay::runtime;
namespace dlg = qim::vantrel_overlay::dialog;

// Adds a temporary directory with a test picture, the fake upload server and the editor's parts to
// the profile fixture.
class PictureEditorTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    edits = std::make_unique<tavik::testing::FakeProfileEdits>(server(), *profiles);
    edits->set_push_sink({});
    // The process id keeps test processes running at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("picture_editor_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    image = dir / "photo.png";
    std::ofstream(image, std::ios::binary) << test_png(90, 60, 120);
  }
  void TearDown() override {
    // The workers are joined first, so none is still running when the editor's parts and the
    // directory go away.
    vic::join_cropper_workers();
    parts.reset();
    ProfileTest::TearDown();
    fs::remove_all(dir);
  }
  /// File dialogs answering with the shell `body`; each notes its arguments.
  void dialog_answers(const std::string& body) {
    const fs::path script = dir / "dialog";
    // Writes each argument on its own line to the args file, then runs the given body. That is why
    // the tests search for a title followed by a line break. The temporary stream closes the
    // script at the end of this statement, before it is made executable and run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir / "args").string() << "'\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
    handles.file_dialogs = std::make_shared<file_dialog::ZenityFileDialogs>(script.string());
  }
  std::string dialog_arguments() const {
    std::ifstream in(dir / "args");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Opens the editor's parts without a real dialog and loads the test picture into the cropper.
  void open_editor(ProfileImageKind kind) {
    parts = picture_editor_parts(handles, kind);
    ASSERT_TRUE(parts);
    std::ifstream in(image, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    vic::image_cropper_decode(parts->cells->cropper, std::move(bytes));
    // A made-up dialog id, so that a command to close the editor can be told from other overlay
    // commands by asking for 77.
    parts->cells->editor_dialog_id = 77;
    frames();
  }
  /// Lets the cropper's workers finish and draws, as the window would.
  void frames() {
    // Each round joins the workers, draws and then polls, so work that one round starts is
    // finished in the next. A single round would leave the last step pending.
    for (int i = 0; i < 6; ++i) {
      vic::join_cropper_workers();
      qim::vantrel_widgets::DisplayList out;
      auto& w = *parts->cropper.widget;
      w.render(out, {0, 0, ctx.px_to_units_x(720), ctx.px_to_units_y(640)}, ctx);
      w.poll_after_frame();
    }
  }
  // Lists the kinds of the queued commands, for one overlay or for all of them. It locks the
  // runtime's mutex itself, so the tests call it before taking that lock.
  std::vector<ovr::CommandKind> queued_kinds(std::optional<ovr::OverlayId> id = std::nullopt) {
    std::lock_guard lock(handles.overlay.runtime->mutex);
    std::vector<ovr::CommandKind> out;
    for (const auto& c : handles.overlay.runtime->commands) {
      if (!id || c.id == *id) out.push_back(c.kind);
    }
    return out;
  }
  qim::vantrel_widgets::LayoutContext ctx{1440, 1280, 1};
  std::unique_ptr<tavik::testing::FakeProfileEdits> edits;
  std::optional<PictureEditorParts> parts;
  fs::path dir, image;
};

// Runs the whole upload for both kinds, since the output size depends on the kind: a square for
// the picture, three to one for the banner.
TEST_F(PictureEditorTest, UploadSendsTheCropAtTheKindsSizeAndClosesTheEditor) {
  struct Case {
    ProfileImageKind kind;
    std::uint32_t width, height;
  };
  for (const Case c : {Case{ProfileImageKind::Picture, 800, 800}, Case{ProfileImageKind::Banner, 1800, 600}}) {
    SCOPED_TRACE(int(c.kind));
    open_editor(c.kind);
    picture_upload_click(parts->cells);
    picture_upload_click(parts->cells);  // a second quick press changes nothing
    frames();
    ASSERT_TRUE(settle());
    const auto uploads = edits->uploads();
    // Two presses were made, so a count of one shows that the second was ignored.
    ASSERT_EQ(uploads.size(), 1u);
    const auto decoded = decode_profile_image(uploads[0].body, 4096);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, c.width);
    EXPECT_EQ(decoded->height, c.height);
    EXPECT_EQ(uploads[0].body.substr(0, 2), "\xFF\xD8");  // JPEG
    EXPECT_EQ(queued_kinds(77), std::vector<ovr::CommandKind>{ovr::CommandKind::Close});
    // One comparison covers both kinds: the picture's busy flag must be set after a picture upload
    // and clear after a banner upload.
    EXPECT_TRUE(profile_page_snapshot(*handles.state).picture_busy == (c.kind == ProfileImageKind::Picture));
    // No page is running to collect the result, so the test takes it and clears the busy flags
    // itself. Otherwise the banner case would start with leftovers from the picture case.
    handles.slot->take_result();
    handles.state->with([](ProfilePageFields& f) { f.picture_busy = f.banner_busy = false; });
    vic::join_cropper_workers();
    parts.reset();
    // A new fake starts with an empty upload list, which lets the next case expect exactly one
    // upload again.
    edits = std::make_unique<tavik::testing::FakeProfileEdits>(server(), *profiles);
    edits->set_push_sink({});
    std::lock_guard lock(handles.overlay.runtime->mutex);
    handles.overlay.runtime->commands.clear();
  }
}

TEST_F(PictureEditorTest, ACropFinishedWhileTheProfileLoadsKeepsTheEditorOpen) {
  open_editor(ProfileImageKind::Picture);
  // Occupies the slot as a running load would, so the upload that follows the crop cannot start.
  ASSERT_TRUE(handles.slot->start("loading"));
  picture_upload_click(parts->cells);
  frames();
  // The flag has to drop again after the refusal, or the later press on Upload would be ignored.
  EXPECT_FALSE(parts->cells->upload_in_progress);
  EXPECT_TRUE(queued_kinds(77).empty());  // not closed
  EXPECT_EQ(queued_kinds(), std::vector<ovr::CommandKind>{ovr::CommandKind::OpenDialog});  // "task already in progress"
  handles.slot->abandon();
  // The crop is still there: Upload works once the slot is free.
  picture_upload_click(parts->cells);
  frames();
  ASSERT_TRUE(settle());
  EXPECT_EQ(edits->uploads().size(), 1u);
}

// Covers the three outcomes of the file dialog. Cancelling queues nothing, an unreadable file
// queues one dialog but no editor, and a real picture queues the editor itself; the count alone
// cannot tell the last two apart, hence the separate editor flag.
TEST_F(PictureEditorTest, ThePickOpensTheEditorOnlyForAFile) {
  struct Case {
    const char* name;
    std::string answer;
    std::size_t dialogs;
    bool editor;
  };
  const Case cases[] = {
      {"cancelled", "exit 1", 0, false},
      {"unreadable", "echo " + (dir / "missing.png").string(), 1, false},
      {"picked", "echo " + image.string(), 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_answers(c.answer);
    picture_editor_pick(handles, ProfileImageKind::Banner);
    // The target must still be the banner after this call, and the recorded title confirms that
    // the first request is the one that reached the dialog.
    picture_editor_pick(handles, ProfileImageKind::Picture);  // ignored while the first pick runs
    EXPECT_EQ(handles.state->with([](ProfilePageFields& f) { return f.picker_target; }),
              std::uint8_t(ProfileImageKind::Banner));
    // The dialog runs on a spawned task. Once that has ended, the answer stays pending until it is
    // taken, and only then is the target reset.
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    EXPECT_TRUE(picture_pick_pending(handles));
    picture_editor_take_pick(handles);
    EXPECT_FALSE(picture_pick_pending(handles));
    EXPECT_EQ(handles.state->with([](ProfilePageFields& f) { return f.picker_target; }), kNoPickerTarget);
    EXPECT_EQ(queued_kinds().size(), c.dialogs);
    EXPECT_NE(dialog_arguments().find("--title=Banner Picture\n"), std::string::npos) << dialog_arguments();
    auto editor = handles.editor->cells.lock();
    EXPECT_EQ(bool(editor), c.editor);
    if (editor) { EXPECT_EQ(editor->kind, ProfileImageKind::Banner); }
    // Locked after the last call to queued_kinds in this round. Clearing the queue keeps one
    // case's dialogs out of the next case's count.
    std::lock_guard lock(handles.overlay.runtime->mutex);
    handles.overlay.runtime->commands.clear();
  }
  vic::join_cropper_workers();
  EXPECT_TRUE(edits->log().empty());
}

// Saving goes to the chosen path and not to the server, so the file and the empty request log are
// checked together.
TEST_F(PictureEditorTest, SaveJpgWritesTheCropWhereTheUserChose) {
  const fs::path target = dir / "saved.jpg";
  dialog_answers("echo " + target.string());
  open_editor(ProfileImageKind::Banner);
  picture_save_jpg_click(parts->cells);
  frames();
  std::ifstream in(target, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(saved.size(), 2u);
  EXPECT_EQ(saved.substr(0, 2), "\xFF\xD8");
  const auto decoded = decode_profile_image(saved, 4096);
  ASSERT_TRUE(decoded);
  // Only the banner's shape is checked, three times as wide as high, not a fixed size in pixels.
  EXPECT_EQ(decoded->width, 3 * decoded->height);
  EXPECT_TRUE(queued_kinds().empty());  // no failure dialog
  EXPECT_TRUE(edits->log().empty());    // nothing sent
  EXPECT_NE(dialog_arguments().find("--title=Save JPG\n--save\n"), std::string::npos) << dialog_arguments();
}

TEST_F(PictureEditorTest, EachToolNamesItsActionOverItsIconAndDoesIt) {
  open_editor(ProfileImageKind::Picture);
  const qim::vantrel_widgets::Rect local{0, 0, 28, 28};
  // Makes a fresh button, taps it and returns it, so that its toggled look can be compared with
  // the cropper afterwards.
  const auto tap = [&](PictureEditorTool tool) {
    auto button = picture_editor_tool_button(parts->cells, tool);
    EXPECT_TRUE(button->tap(0, 0, local, ctx));
    return button;
  };
  struct Case {
    PictureEditorTool tool;
    languages::TextId name;
  };
  for (const Case c : {Case{PictureEditorTool::Select, texts::common::select},
                       Case{PictureEditorTool::Reset, texts::additional::reset},
                       Case{PictureEditorTool::Snap, texts::additional::snap},
                       Case{PictureEditorTool::Fill, texts::additional::fill}}) {
    const auto button = picture_editor_tool_button(parts->cells, c.tool);
    EXPECT_FALSE(button->hover_hint().empty());
    EXPECT_EQ(button->hover_hint(), languages::ui_text(c.name));
  }
  // Reset takes a turned, zoomed and moved view back to the fitted picture.
  float fit_zoom = 0;
  {
    // The borrow ends with this block, before Reset is tapped, because the tap works on the same
    // cropper.
    auto s = parts->cells->cropper.borrow();
    fit_zoom = s->fit_zoom;
    ASSERT_TRUE(vic::image_cropper_set_rotation(*s, 30));
    // Zoom, rotation and filter are all moved off their starting values, so the checks after Reset
    // cannot pass by chance.
    s->zoom = fit_zoom * 2;
    s->filter = vic::CropFilter{3, {}};
  }
  tap(PictureEditorTool::Reset);
  {
    auto s = parts->cells->cropper.borrow();
    EXPECT_EQ(s->rotation_degrees, 0);
    EXPECT_EQ(s->zoom, fit_zoom);
    EXPECT_EQ(s->filter.tag, 0u);
  }
  // Snap and Fill are switches: the button's selected look follows the cropper's switch.
  const auto snap = tap(PictureEditorTool::Snap);
  const auto fill = tap(PictureEditorTool::Fill);
  auto s = parts->cells->cropper.borrow();
  // Snap is compared with its button, without assuming which way the switch stood at first; Fill
  // is also expected to be on after one tap.
  EXPECT_EQ(s->snap_enabled, snap->toggled);
  EXPECT_EQ(s->fill_pick_mode, fill->toggled);
  EXPECT_TRUE(s->fill_pick_mode);
}

// Under the pointer in the open editor each tool names itself, and a click
// there does what it names once.
TEST_F(PictureEditorTest, UnderThePointerEachToolNamesItselfAndAClickDoesItOnce) {
  namespace vc = qim::vantrel_controller;
  using qim::vantrel_widgets::vantrel_button::VantrelButton;
  open_editor(ProfileImageKind::Picture);
  pages::wellbeing::testing::OverlayProbe probe;
  // Points the editor at the probe's overlay before its content is built, so the dialog and its
  // buttons live in the tree being clicked.
  parts->cells->handles.overlay = probe.overlay;
  // Copied before the parts are moved into the dialog, which leaves the test a way to read the
  // cropper.
  auto cells = parts->cells;
  dlg::overlay_open_dialog(probe.overlay, dlg::application_dialog_spec(), picture_editor_content(std::move(*parts)));
  // Finds the button by label in the open overlays, checks that it is the topmost target at its
  // position and clicks there. The search is repeated for each click, after a few frames have let
  // the layout settle.
  const auto click = [&](const std::string& label) {
    for (int i = 0; i < 3; ++i) {
      vic::join_cropper_workers();
      probe.frame();
    }
    vc::controller_ensure_layout(*probe.c);
    std::optional<vc::WidgetId> found;
    for (const auto& entry : probe.overlay.runtime->entries) {
      std::vector<vc::WidgetId> ids;
      vc::controller_collect_subtree(*probe.c, entry.root, ids);
      for (auto id : ids) {
        const auto* b = vc::controller_widget_as<VantrelButton>(*probe.c, id);
        if (b && b->label == label) found = id;
      }
    }
    ASSERT_TRUE(found) << label;
    const auto b = vc::controller_widget_bounds(*probe.c, *found);
    ASSERT_TRUE(b);
    const vc::Point p{b->x, b->y};
    ASSERT_EQ(vc::controller_topmost_target(*probe.c, p), found) << label << " is under the pointer";
    EXPECT_EQ(vc::controller_widget(*probe.c, *found)->hover_hint(), label) << "the icon alone does not say it";
    vc::controller_pointer_down(*probe.c, p, false);
    // The tap is dispatched only when releasing the pointer reports false, so a click never adds a
    // second one. A doubled tap would show: a switch going from off to on and back to off would
    // fail the check that it changed.
    if (!vc::controller_pointer_up(*probe.c, p, false)) vc::controller_dispatch_tap(*probe.c, p);
    probe.frame();
  };
  const auto snap = [&] { return cells->cropper.borrow()->snap_enabled; };
  const auto fill = [&] { return cells->cropper.borrow()->fill_pick_mode; };
  const bool snap_before = snap(), fill_before = fill();
  click(languages::ui_text(texts::additional::snap));
  EXPECT_NE(snap(), snap_before);
  click(languages::ui_text(texts::additional::fill));
  EXPECT_NE(fill(), fill_before);
  {
    auto s = cells->cropper.borrow();
    ASSERT_TRUE(vic::image_cropper_set_rotation(*s, 40));
  }
  click(languages::ui_text(texts::additional::reset));
  EXPECT_EQ(cells->cropper.borrow()->rotation_degrees, 0);
  // Joined while the probe and the dialog still exist, since both are local and go away when the
  // test returns.
  vic::join_cropper_workers();
}

// The parts are made but no picture is decoded. Upload must then explain itself in one dialog,
// send nothing and leave the button ready for another press.
TEST_F(PictureEditorTest, UploadWithoutAnImageSaysSoAndCanBePressedAgain) {
  parts = picture_editor_parts(handles, ProfileImageKind::Picture);
  ASSERT_TRUE(parts);
  picture_upload_click(parts->cells);
  EXPECT_FALSE(parts->cells->upload_in_progress);
  EXPECT_EQ(queued_kinds(), std::vector<ovr::CommandKind>{ovr::CommandKind::OpenDialog});
  EXPECT_TRUE(edits->log().empty());
}

}  // namespace
}  // namespace qim_app_shared::pages::profile
