/*
 * Builds a complete theme record from a theme choice by reading one column out of constant
 * per-theme tables. The choice is turned into a column index once and that index serves each
 * table, so their columns must all follow the order of ThemeChoice. The sizes are common to the
 * themes. Once the tables are copied, a dark theme has its fills decoded to linear light, and the
 * pink theme gains its graphics, calendar decoration and text overrides. The equality test
 * compares that decoration separately from the rest of the record.
 */
#include "appthemes/app_theme.h"

#include <array>

#include "appthemes/pink_range_decoration.h"
#include "appthemes/theme_graphic.h"
#include "vantrel_colour/hex_colour.h"
#include "vantrel_icon/linear_colour.h"

namespace qim_app_shared::appthemes {
namespace {

namespace vt = qim::vantrel_theme;
using vt::Rgb;
using vt::Rgba;

// Serves as the tables' width and as the bound for accepting a choice or a byte. Raising it means
// adding a column to every table: an std::array given too few initialisers still compiles and
// value-initialises the rest.
constexpr int kThemes = 5;  // in ThemeChoice order
template <class T>
using PerTheme = std::array<T, kThemes>;

// Splits 0xRRGGBB into its bytes, so 0x9CA8B7 passes 0x9C, 0xA8 and 0xB7. Bits above the lowest 24
// are cut off by the narrowing casts, and no alpha is passed.
constexpr vt::PackedColour hex(std::uint32_t rgb) {
  return vt::pack_rgba(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
}

// The 32 leading colour slots of the record, in its order; columns: classic
// dark, coastal light, graphite dark, pink, classic light.
constexpr std::array<PerTheme<Rgba>, 32> kSlots{{
    {{{0.96f, 0.08f, 0.48f, 1}, {0.96f, 0.08f, 0.48f, 1}, {0.96f, 0.08f, 0.48f, 1}, {0.96f, 0.08f, 0.48f, 1}, {0.96f, 0.08f, 0.48f, 1}}},
    {{{0.145f, 0.175f, 0.22f, 1}, {1, 1, 1, 1}, {0.125f, 0.155f, 0.185f, 1}, {1, 0.985f, 0.995f, 1}, {1, 1, 1, 1}}},
    {{{0.31f, 0.36f, 0.44f, 1}, {0.58f, 0.76f, 0.74f, 1}, {0.28f, 0.33f, 0.35f, 1}, {0.82f, 0.61f, 0.72f, 1}, {0.74f, 0.79f, 0.86f, 1}}},
    {{{0.44f, 0.61f, 0.9f, 1}, {0.19f, 0.5f, 0.53f, 1}, {0.41f, 0.72f, 0.68f, 1}, {0.65f, 0.2f, 0.43f, 1}, {0.36f, 0.52f, 0.78f, 1}}},
    {{{0.68f, 0.82f, 1, 1}, {0.12f, 0.45f, 0.48f, 1}, {0.57f, 0.86f, 0.82f, 1}, {0.58f, 0.16f, 0.38f, 1}, {0.11f, 0.42f, 0.84f, 1}}},
    {{{1, 1, 1, 0.08f}, {0.12f, 0.45f, 0.48f, 0.08f}, {1, 1, 1, 0.06f}, {0.65f, 0.2f, 0.43f, 0.08f}, {0.11f, 0.42f, 0.84f, 0.08f}}},
    {{{1, 1, 1, 0.24f}, {0.12f, 0.45f, 0.48f, 0.22f}, {1, 1, 1, 0.18f}, {0.65f, 0.2f, 0.43f, 0.16f}, {0.11f, 0.42f, 0.84f, 0.28f}}},
    {{{0.145f, 0.175f, 0.22f, 1}, {1, 1, 1, 1}, {0.125f, 0.155f, 0.185f, 1}, {1, 0.985f, 0.995f, 1}, {1, 1, 1, 1}}},
    {{{0.31f, 0.36f, 0.44f, 1}, {0.58f, 0.76f, 0.74f, 1}, {0.28f, 0.33f, 0.35f, 1}, {0.82f, 0.61f, 0.72f, 1}, {0.74f, 0.79f, 0.86f, 1}}},
    {{{0.68f, 0.82f, 1, 1}, {0.12f, 0.45f, 0.48f, 1}, {0.57f, 0.86f, 0.82f, 1}, {0.58f, 0.16f, 0.38f, 1}, {0.11f, 0.42f, 0.84f, 1}}},
    {{{1, 1, 1, 0.08f}, {0.12f, 0.45f, 0.48f, 0.08f}, {1, 1, 1, 0.06f}, {0.65f, 0.2f, 0.43f, 0.08f}, {0.11f, 0.42f, 0.84f, 0.08f}}},
    {{{1, 1, 1, 0.24f}, {0.12f, 0.45f, 0.48f, 0.22f}, {1, 1, 1, 0.18f}, {0.65f, 0.2f, 0.43f, 0.16f}, {0.11f, 0.42f, 0.84f, 0.28f}}},
    {{{0.11f, 0.14f, 0.18f, 1}, {0.948f, 0.968f, 0.962f, 1}, {0.09f, 0.11f, 0.13f, 1}, {0.995f, 0.92f, 0.96f, 1}, {0.965f, 0.973f, 0.986f, 1}}},
    {{{0.28f, 0.34f, 0.43f, 1}, {0.67f, 0.79f, 0.76f, 1}, {0.23f, 0.3f, 0.33f, 1}, {0.84f, 0.62f, 0.74f, 1}, {0.76f, 0.81f, 0.89f, 1}}},
    {{{0.31f, 0.36f, 0.44f, 1}, {0.58f, 0.76f, 0.74f, 1}, {0.28f, 0.33f, 0.35f, 1}, {0.82f, 0.61f, 0.72f, 1}, {0.74f, 0.79f, 0.86f, 1}}},
    {{{0.44f, 0.61f, 0.9f, 1}, {0.19f, 0.5f, 0.53f, 1}, {0.41f, 0.72f, 0.68f, 1}, {0.65f, 0.2f, 0.43f, 1}, {0.36f, 0.52f, 0.78f, 1}}},
    {{{0.68f, 0.82f, 1, 1}, {0.12f, 0.45f, 0.48f, 1}, {0.57f, 0.86f, 0.82f, 1}, {0.58f, 0.16f, 0.38f, 1}, {0.11f, 0.42f, 0.84f, 1}}},
    {{{1, 1, 1, 0.08f}, {0.12f, 0.45f, 0.48f, 0.08f}, {1, 1, 1, 0.06f}, {0.65f, 0.2f, 0.43f, 0.08f}, {0.11f, 0.42f, 0.84f, 0.08f}}},
    {{{1, 1, 1, 0.24f}, {0.12f, 0.45f, 0.48f, 0.22f}, {1, 1, 1, 0.18f}, {0.65f, 0.2f, 0.43f, 0.16f}, {0.11f, 0.42f, 0.84f, 0.28f}}},
    {{{0.63f, 0.32f, 0.39f, 1}, {0.89f, 0.64f, 0.68f, 1}, {0.63f, 0.32f, 0.39f, 1}, {0.89f, 0.64f, 0.68f, 1}, {0.89f, 0.64f, 0.68f, 1}}},
    {{{0.84f, 0.47f, 0.56f, 1}, {0.82f, 0.31f, 0.38f, 1}, {0.84f, 0.47f, 0.56f, 1}, {0.82f, 0.31f, 0.38f, 1}, {0.82f, 0.31f, 0.38f, 1}}},
    {{{0.95f, 0.63f, 0.69f, 1}, {0.82f, 0.31f, 0.38f, 1}, {0.95f, 0.63f, 0.69f, 1}, {0.82f, 0.31f, 0.38f, 1}, {0.82f, 0.31f, 0.38f, 1}}},
    {{{0.38f, 0.75f, 0.52f, 1}, {0.25f, 0.61f, 0.39f, 1}, {0.38f, 0.75f, 0.52f, 1}, {0.25f, 0.61f, 0.39f, 1}, {0.25f, 0.61f, 0.39f, 1}}},
    {{{0.11f, 0.14f, 0.18f, 1}, {0.84f, 0.9f, 0.89f, 1}, {0.09f, 0.11f, 0.12f, 1}, {0.97f, 0.82f, 0.9f, 1}, {0.89f, 0.91f, 0.94f, 1}}},
    {{{0.24f, 0.29f, 0.36f, 1}, {0.63f, 0.78f, 0.75f, 1}, {0.21f, 0.27f, 0.28f, 1}, {0.86f, 0.62f, 0.75f, 1}, {0.78f, 0.83f, 0.9f, 1}}},
    {{{0.29f, 0.34f, 0.41f, 1}, {0.63f, 0.78f, 0.75f, 1}, {0.24f, 0.3f, 0.32f, 1}, {0.86f, 0.62f, 0.75f, 1}, {0.74f, 0.79f, 0.86f, 1}}},
    {{{0.12f, 0.15f, 0.2f, 1}, {0.975f, 0.988f, 0.983f, 1}, {0.1f, 0.12f, 0.14f, 1}, {1, 0.965f, 0.985f, 1}, {0.987f, 0.991f, 0.998f, 1}}},
    {{{0.29f, 0.35f, 0.45f, 1}, {0.67f, 0.79f, 0.76f, 1}, {0.24f, 0.31f, 0.34f, 1}, {0.84f, 0.62f, 0.74f, 1}, {0.76f, 0.81f, 0.89f, 1}}},
    {{{0.11f, 0.14f, 0.18f, 1}, {0.948f, 0.968f, 0.962f, 1}, {0.09f, 0.11f, 0.13f, 1}, {0.995f, 0.92f, 0.96f, 1}, {0.965f, 0.973f, 0.986f, 1}}},
    {{{0.28f, 0.34f, 0.43f, 1}, {0.67f, 0.79f, 0.76f, 1}, {0.23f, 0.3f, 0.33f, 1}, {0.84f, 0.62f, 0.74f, 1}, {0.76f, 0.81f, 0.89f, 1}}},
    {{{0.1f, 0.13f, 0.17f, 1}, {0.973f, 0.987f, 0.983f, 1}, {0.08f, 0.1f, 0.12f, 1}, {1, 0.965f, 0.985f, 1}, {0.985f, 0.99f, 0.998f, 1}}},
    {{{0.28f, 0.34f, 0.43f, 1}, {0.67f, 0.79f, 0.76f, 1}, {0.23f, 0.3f, 0.33f, 1}, {0.84f, 0.62f, 0.74f, 1}, {0.76f, 0.81f, 0.89f, 1}}},
}};

// The packed text colours are not among the values decode_dark_fills converts, so their dark
// columns reach the record as written here.
constexpr PerTheme<vt::PackedColour> kText{hex(0xE4EBF4), hex(0x222A36), hex(0xE4EBF4), hex(0x4C243A), hex(0x222A36)};
// The light themes' secondary grey is dark enough for body text on their
// palest fills (4.5:1 on white and on the window background, Coastal's on
// its sand-coloured today cell, and Classic's on a selected day's #dddee0,
// where a day's "+N more" lands when a language's longer titles leave fewer
// rows, and on the #dfe6ef of its lines, which a week's "No events" crosses).
constexpr PerTheme<vt::PackedColour> kTextSecondary{hex(0x9CA8B7), hex(0x566069), hex(0x9CA8B7), hex(0x70445C), hex(0x59636F)};
// Unlike the body text, which the two dark themes share, the emphasis has its own shade in each of
// the five columns.
constexpr PerTheme<vt::PackedColour> kEmphasis{hex(0xF0F5FF), hex(0x154A50), hex(0xE4F9F6), hex(0x5E1A3D), hex(0x193A6E)};
// Every accent is light enough that a dark face reads on it; the body text's
// light grey of the dark themes would vanish there.
constexpr PerTheme<vt::PackedColour> kOnAccent{hex(0x10151C), hex(0x222A36), hex(0x10151C), hex(0x2A0F1F), hex(0x222A36)};
// One shade serves both dark themes and another the three light ones, so a changed danger fill has
// to stay readable under the shade of its group.
constexpr PerTheme<vt::PackedColour> kDangerText{hex(0xF7D2D9), hex(0x7C1C29), hex(0xF7D2D9), hex(0x7C1C29), hex(0x7C1C29)};
// In the light columns this equals kDangerText, so only the dark themes set emphasised danger text
// apart by colour.
constexpr PerTheme<vt::PackedColour> kDangerEmphasis{hex(0xFFECF0), hex(0x7C1C29), hex(0xFFECF0), hex(0x7C1C29), hex(0x7C1C29)};

// From here on the fills are Rgb and carry no alpha. As in kSlots, the dark columns (0 and 2) are
// written as screen levels and the light ones as linear light, so a value can't be copied between
// the two groups unchanged.
constexpr PerTheme<Rgb> kControlFill{{{0.17f, 0.2f, 0.25f}, {0.93f, 0.97f, 0.96f}, {0.15f, 0.18f, 0.2f}, {1, 0.93f, 0.97f}, {0.96f, 0.97f, 0.99f}}};
// Feeds both the active control and the selected dialog row, so a change here shows in both.
constexpr PerTheme<Rgb> kActiveFill{{{0.23f, 0.35f, 0.55f}, {0.72f, 0.89f, 0.87f}, {0.23f, 0.45f, 0.43f}, {0.96f, 0.75f, 0.86f}, {0.82f, 0.89f, 0.99f}}};
// Equal in every column to row 12 of kSlots, the dialog fill, which makes a dialog's header and
// body one colour; change both to keep them matched.
constexpr PerTheme<Rgb> kHeaderFill{{{0.11f, 0.14f, 0.18f}, {0.948f, 0.968f, 0.962f}, {0.09f, 0.11f, 0.13f}, {0.995f, 0.92f, 0.96f}, {0.965f, 0.973f, 0.986f}}};
constexpr PerTheme<Rgb> kDangerFill{{{0.28f, 0.16f, 0.19f}, {0.996f, 0.947f, 0.949f}, {0.28f, 0.16f, 0.19f}, {0.996f, 0.947f, 0.949f}, {0.996f, 0.947f, 0.949f}}};
constexpr PerTheme<Rgb> kDangerActive{{{0.46f, 0.19f, 0.25f}, {0.985f, 0.865f, 0.878f}, {0.46f, 0.19f, 0.25f}, {0.985f, 0.865f, 0.878f}, {0.985f, 0.865f, 0.878f}}};
constexpr PerTheme<Rgb> kCalendarBackground{{{0.08f, 0.1f, 0.13f}, {0.982f, 0.989f, 0.974f}, {0.06f, 0.07f, 0.08f}, {1, 0.97f, 0.985f}, {0.99f, 0.99f, 1}}};
constexpr PerTheme<Rgb> kWindowBackground{{{0.11f, 0.14f, 0.18f}, {0.87f, 0.94f, 0.92f}, {0.09f, 0.11f, 0.12f}, {0.99f, 0.86f, 0.93f}, {0.93f, 0.96f, 0.99f}}};
constexpr PerTheme<Rgb> kCalendarAlt{{{0.12f, 0.15f, 0.19f}, {0.95f, 0.98f, 0.97f}, {0.1f, 0.12f, 0.13f}, {1, 0.94f, 0.975f}, {0.97f, 0.98f, 1}}};
constexpr PerTheme<Rgb> kHighlight{{{0.2f, 0.27f, 0.38f}, {0.86f, 0.94f, 0.92f}, {0.16f, 0.25f, 0.24f}, {0.97f, 0.82f, 0.91f}, {0.92f, 0.96f, 1}}};

// Rows are indices into the theme's calendar_colours. Row 0 is linear light in all five columns
// and is left out of the dark decoding; rows 1 to 11 hold screen levels in their dark columns.
constexpr std::array<PerTheme<Rgb>, 12> kCalendarColours{{
    {{{0.31f, 0.47f, 0.77f}, {0.31f, 0.47f, 0.77f}, {0.31f, 0.47f, 0.77f}, {0.65f, 0.2f, 0.43f}, {0.31f, 0.47f, 0.77f}}},
    {{{0.075f, 0.09f, 0.12f}, {1, 1, 1}, {0.075f, 0.09f, 0.12f}, {1, 0.97f, 0.985f}, {1, 1, 1}}},
    {{{0.11f, 0.14f, 0.18f}, {0.97f, 0.97f, 0.98f}, {0.11f, 0.14f, 0.18f}, {1, 0.94f, 0.975f}, {0.97f, 0.97f, 0.98f}}},
    {{{0.17f, 0.23f, 0.31f}, {0.69f, 0.86f, 0.84f}, {0.13f, 0.24f, 0.24f}, {0.96f, 0.77f, 0.88f}, {0.79f, 0.86f, 0.96f}}},
    {{{0.28f, 0.34f, 0.43f}, {0.83f, 0.85f, 0.88f}, {0.28f, 0.34f, 0.43f}, {0.87f, 0.66f, 0.77f}, {0.83f, 0.85f, 0.88f}}},
    {{{0.115f, 0.145f, 0.185f}, {1, 1, 1}, {0.115f, 0.145f, 0.185f}, {1, 0.985f, 0.995f}, {1, 1, 1}}},
    {{{0.095f, 0.12f, 0.155f}, {0.955f, 0.957f, 0.962f}, {0.095f, 0.12f, 0.155f}, {0.96f, 0.92f, 0.945f}, {0.955f, 0.957f, 0.962f}}},
    {{{0.135f, 0.17f, 0.22f}, {0.981f, 0.984f, 0.989f}, {0.135f, 0.17f, 0.22f}, {0.995f, 0.94f, 0.975f}, {0.981f, 0.984f, 0.989f}}},
    {{{0.44f, 0.34f, 0.25f}, {0.86f, 0.78f, 0.61f}, {0.42f, 0.34f, 0.22f}, {1, 0.86f, 0.72f}, {0.96f, 0.84f, 0.75f}}},
    {{{0.24f, 0.39f, 0.62f}, {0.72f, 0.89f, 0.87f}, {0.23f, 0.45f, 0.43f}, {0.96f, 0.75f, 0.86f}, {0.82f, 0.89f, 0.99f}}},
    {{{0.23f, 0.29f, 0.36f}, {0.8f, 0.88f, 0.86f}, {0.19f, 0.24f, 0.26f}, {0.9f, 0.77f, 0.84f}, {0.88f, 0.895f, 0.92f}}},
    {{{0.3f, 0.37f, 0.46f}, {0.72f, 0.82f, 0.79f}, {0.24f, 0.31f, 0.34f}, {0.85f, 0.65f, 0.76f}, {0.81f, 0.84f, 0.89f}}},
}};

constexpr std::array<float, 4> kWhiteTint{1, 1, 1, 0.64f};

// Rows of kSlots and the pointers below are paired only by position: slots[12] is dialog_fill, so
// for column 0 it receives row 12's 0.11, 0.14, 0.18. Every entry is an Rgba, so moving or
// inserting one in a single list shifts the colours after it without a compile error.
void fill_slots(vt::Theme& t, int c) {
  Rgba* slots[32] = {&t.attention_colour, &t.background, &t.control_border, &t.accent_secondary, &t.accent,
                     &t.control_hover_tint, &t.control_pressed_tint, &t.field_fill, &t.field_border, &t.field_focus,
                     &t.field_hover_tint, &t.field_pressed_tint, &t.dialog_fill, &t.dialog_border, &t.dialog_shadow,
                     &t.dialog_border_hover, &t.dialog_focus, &t.dialog_hover_tint, &t.dialog_pressed_tint,
                     &t.danger_light, &t.danger, &t.danger_strong, &t.success, &t.muted_fill, &t.divider,
                     &t.separator, &t.dialog_frame_fill, &t.dialog_frame_border, &t.surface_fill, &t.surface_border,
                     &t.menu_fill, &t.menu_border};
  // The column is not checked here; the caller has already brought it into 0 to 4.
  for (std::size_t i = 0; i < kSlots.size(); ++i) *slots[i] = kSlots[i][c];
}

// The dark columns are the levels the screen shows, as a dark palette is
// picked by eye; the record holds linear light, so each of their fills is
// decoded here. Taken as linear light unchanged, the dark surfaces came out
// mid-grey, and the light text on them fell below a readable contrast. The
// attention colour and the calendars' default colour are the light themes'
// own, already linear.
void decode_dark_fills(vt::Theme& t) {
  namespace vc = qim::vantrel_colour;
  // Converts the three colour components and leaves an Rgba's alpha alone, since alpha is coverage
  // and not light. It is generic so that the same code takes Rgba and Rgb. As an example, a level
  // of 0.11 becomes about 0.012.
  const auto decode = [](auto& c) {
    for (int i = 0; i < 3; ++i) c[i] = vc::srgb_to_linear(c[i]);
  };
  // The hover and pressed tints are left out because they are pure white in both dark columns, and
  // 1 decodes to 1; only their alpha makes them faint. A dark tint of another colour would have to
  // join this list.
  Rgba* slots[] = {&t.background, &t.control_border, &t.accent_secondary, &t.accent, &t.field_fill, &t.field_border,
                   &t.field_focus, &t.dialog_fill, &t.dialog_border, &t.dialog_border_hover, &t.dialog_focus,
                   &t.danger_light, &t.danger, &t.danger_strong, &t.success, &t.muted_fill, &t.divider, &t.separator,
                   &t.dialog_frame_fill, &t.dialog_frame_border, &t.surface_fill, &t.surface_border, &t.menu_fill,
                   &t.menu_border};
  // Decoding is done in place and can't be repeated harmlessly: 0.11 gives 0.012 the first time
  // and about 0.0009 the second. So no field may be listed twice, and the function must run once
  // per freshly filled theme.
  for (Rgba* c : slots) decode(*c);
  // Fields filled from the same table, such as control_fill_active and dialog_selected_fill, are
  // separate copies by now, so each needs its own entry.
  Rgb* fills[] = {&t.control_fill, &t.control_fill_active, &t.dialog_header_fill, &t.dialog_selected_fill,
                  &t.danger_fill, &t.danger_fill_active, &t.calendar_background, &t.window_background,
                  &t.calendar_alt_fill, &t.highlight_fill};
  for (Rgb* c : fills) decode(*c);
  // Starts at 1 to pass over the default calendar colour, which is already linear.
  for (std::size_t i = 1; i < t.calendar_colours.size(); ++i) decode(t.calendar_colours[i]);
}

// Takes no column: every theme gets the same sizes, so switching themes alters none of them.
void fill_metrics(vt::Theme& t) {
  t.row_height = 35;
  t.body_text_size = 14;
  t.line_height = 20;
  t.corner_radius = 8;
  t.dialog_row_height = 35;
  t.dialog_text_size = 14;
  t.dialog_title_size = 20;
  t.dialog_corner_radius = 8;
  t.input_height = 35;
  t.input_text_size = 14;
  t.input_padding_x = 12;
  t.input_padding_y = 4;
  t.input_multiline_text_size = 14;
  t.input_corner_radius = 8;
  t.dialog_spacing = 8;
  t.dialog_frame_radius = 8;
  t.surface_radius = 8;
  t.menu_radius = 8;
}

// Runs for super_pink alone; in the other themes these members keep whatever a new vt::Theme gives
// them.
void add_pink_decorations(vt::Theme& t) {
  t.graphics = {theme_graphic("super-pink-menu-scrollwork", 320, 210, {0.5f, 0.0f}, kWhiteTint, true),
                theme_graphic("super-pink-menu-flourish", 140, 180, {1.0f, 1.0f}, kWhiteTint, true)};
  // The drawer's one named set, "calendars".
  t.graphics_alt = {theme_graphic("super-pink-calendar-scrollwork", 320, 210, {0.5f, 0.0f}, kWhiteTint, true),
                    theme_graphic("super-pink-calendar-flourish", 240, 260, {1.0f, 1.0f}, kWhiteTint, true)};
  // The theme keeps a bare pointer that is copied along with it, so the decoration must outlive
  // every copy. It must also really be a RangeDecoration, because app_theme_eq casts it back to
  // that type unchecked.
  t.calendar_decoration = &range_decoration_init();
  // The pink of the calendars' and pages' text, deep enough for body text on
  // the theme's deepest pink fills (the selected day, the weekday header).
  const auto accent = qim::vantrel_icon::colour_parse_linear_rgba("#B8286F");
  // Both overrides take the one parsed value, which keeps calendar and page text the same pink.
  t.calendar_text_override = accent;
  t.page_text_override = accent;
}

}  // namespace

// The answer also decides whether app_theme_build decodes the fills. A choice named here needs its
// columns written as screen levels; any other needs linear light.
bool theme_choice_is_dark(ThemeChoice choice) {
  return choice == ThemeChoice::classic_dark || choice == ThemeChoice::graphite_dark;
}

// Accepts any byte: 2 gives graphite_dark, while 5 and above fall back to classic_light instead of
// producing a choice with no column.
ThemeChoice theme_choice_from_byte(std::uint8_t value) {
  return value < kThemes ? ThemeChoice(value) : ThemeChoice::classic_light;
}

vt::Theme app_theme_build(ThemeChoice choice) {
  // The tables are indexed without a bounds check, so a choice past the last column is replaced by
  // classic light here. Everything below uses c and not the argument, so the fallback gets
  // matching colours, decoding and decorations.
  const int c = int(choice) < kThemes ? int(choice) : int(ThemeChoice::classic_light);
  vt::Theme t;
  fill_slots(t, c);
  fill_metrics(t);
  t.text_colour = kText[c];
  t.text_secondary_colour = kTextSecondary[c];
  t.control_fill = kControlFill[c];
  t.control_fill_active = kActiveFill[c];
  t.emphasis_text_colour = kEmphasis[c];
  t.on_accent_text_colour = kOnAccent[c];
  // Dialog text reads the same tables as the text outside dialogs, so the two can't drift apart; a
  // separate dialog shade would need its own table.
  t.dialog_text_colour = kText[c];
  t.dialog_secondary_text_colour = kTextSecondary[c];
  t.chevron_colour = kTextSecondary[c];
  t.dialog_header_fill = kHeaderFill[c];
  t.dialog_selected_fill = kActiveFill[c];
  t.dialog_selected_text_colour = kText[c];
  t.dialog_emphasis_text_colour = kEmphasis[c];
  t.danger_fill = kDangerFill[c];
  t.danger_fill_active = kDangerActive[c];
  t.danger_text_colour = kDangerText[c];
  t.danger_emphasis_text_colour = kDangerEmphasis[c];
  t.calendar_background = kCalendarBackground[c];
  t.window_background = kWindowBackground[c];
  t.calendar_alt_fill = kCalendarAlt[c];
  t.highlight_fill = kHighlight[c];
  // The bound is the table's 12 rows, so the record's array must have room for at least that many.
  for (std::size_t i = 0; i < kCalendarColours.size(); ++i) t.calendar_colours[i] = kCalendarColours[i][c];
  // Has to follow all the table copies above: a dark fill assigned after this would stay a screen
  // level and come out too light.
  if (theme_choice_is_dark(ThemeChoice(c))) decode_dark_fills(t);
  if (c == int(ThemeChoice::super_pink)) add_pink_decorations(t);
  return t;
}

bool app_theme_eq(const vt::Theme& a, const vt::Theme& b) {
  // The decorations are compared through their own function, so two themes holding different but
  // equal decoration objects can still be equal. A difference here also returns before the records
  // are copied.
  if (!range_decoration_eq(static_cast<const RangeDecoration*>(a.calendar_decoration),
                           static_cast<const RangeDecoration*>(b.calendar_decoration))) {
    return false;
  }
  // The arguments are const, so copies are made whose decoration pointers can be cleared;
  // otherwise the record's own equality would compare addresses. Fields added to vt::Theme are
  // covered as far as its operator== covers them.
  vt::Theme a_rest = a, b_rest = b;
  a_rest.calendar_decoration = b_rest.calendar_decoration = nullptr;
  return a_rest == b_rest;
}

}  // namespace qim_app_shared::appthemes
