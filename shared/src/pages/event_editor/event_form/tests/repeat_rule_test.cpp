/*
 * Pins down how an event draft's repeat fields and a stored FREQ rule turn into one another.
 * Drafts come from small builders and are then changed field by field. One test builds rules from
 * a table of drafts, one reads rules back into drafts, and one compares RepeatRuleInputs snapshots
 * taken before and after an edit. Rules are compared as plain strings through built, which folds a
 * success and a failure into one value.
 */
#include "pages/event_editor/event_form/repeat_rule.h"

#include <gtest/gtest.h>

namespace qim_app_shared::pages::event_editor {
namespace {

namespace zi = core::horlane::zone_ids;

// Sets repeat_edited because the build takes the rule from these fields only once they are marked
// edited; an unedited series keeps its preserved text. Frequency 5 comes out as WEEKLY, 4 is what
// DAILY reads as, and 0 means no repeat.
EventDraft repeating(std::uint8_t frequency, std::uint32_t interval) {
  EventDraft d = fallback_event_draft();
  d.frequency = frequency;
  d.repeat_interval = interval;
  d.repeat_edited = true;
  return d;
}

// The dates are passed as the text of a JSON array, so "[]" is a list with nothing in it, not a
// missing value.
OccurrenceContext occurrence(EditScope scope, std::string excluded_dates = "[]") {
  OccurrenceContext o;
  o.recurrence.excluded_dates = std::move(excluded_dates);
  o.edit_scope = scope;
  return o;
}

// The prefix keeps a refusal apart from a successful build that gives an empty rule, which means
// the event has no repeat.
std::string built(const EventDraft& d) {
  auto rule = build_repeat_rule(d);
  return rule ? *rule : "error: " + rule.error().message;
}

TEST(EditorRepeatRule, BuildsKeepsOrRefuses) {
  EventDraft until = repeating(5, 1);
  until.event_zone = *zi::zone_id("Europe/Paris");
  until.repeat_until = LocalDateTime{2026, 12, 31, 0, 0};
  // The drafts below are copies, so each inherits what was set before it: gap, framed and
  // new_framed all start with the weekly rule and the Paris zone of until.
  EventDraft gap = until;
  gap.event_zone = *zi::zone_id("Europe/Berlin");
  // Berlin clocks jump from 02:00 to 03:00 on this night, so 02:30 never occurs and the end can't
  // be converted to UTC.
  gap.repeat_until = LocalDateTime{2026, 3, 29, 2, 30};
  EventDraft framed = until;
  framed.recurring_series = true;
  // With a UTC frame, the end of midnight on 31 December stays 20261231T000000Z. Read in the Paris
  // event zone, one hour ahead in winter, it would be 20261230T230000Z, as the plain until case
  // expects.
  framed.frame_zone = zi::kUtcZone;
  // A new event that repeats keeps its times in its frame as well.
  EventDraft new_framed = until;
  new_framed.frame_zone = zi::kUtcZone;
  EventDraft kept = repeating(4, 3);
  kept.recurring_series = true;
  // Unedited, so the preserved text must win over frequency 4 and interval 3, and come out without
  // its surrounding spaces.
  kept.repeat_edited = false;
  kept.preserved_repeat_rule = "  FREQ=YEARLY  ";
  EventDraft extra_dates = kept;
  extra_dates.preserved_repeat_rule = "";
  extra_dates.occurrence = occurrence(EditScope::All, "[\"20260101T090000Z\"]");
  EventDraft special = repeating(0, 1);
  special.special_day = true;
  special.repeat_edited = false;
  EventDraft stop = repeating(0, 1);
  stop.recurring_series = true;
  // Turning the repeat off is accepted for this and following occurrences; must_keep below makes
  // the same change without an occurrence context and is refused.
  stop.occurrence = occurrence(EditScope::Following);
  EventDraft must_keep = repeating(0, 1);
  must_keep.recurring_series = true;
  EventDraft this_only = repeating(5, 2);
  // A single occurrence carries no rule of its own, so the weekly fields must be ignored.
  this_only.occurrence = occurrence(EditScope::This);
  const struct {
    const char* name;
    EventDraft draft;
    std::string rule;
  } cases[] = {
      {"weekly 2", repeating(5, 2), "FREQ=WEEKLY;INTERVAL=2"},
      {"until at UTC+1", until, "FREQ=WEEKLY;INTERVAL=1;UNTIL=20261230T230000Z"},
      {"until in the frame zone", framed, "FREQ=WEEKLY;INTERVAL=1;UNTIL=20261231T000000Z"},
      {"a new series' until in its frame zone", new_framed, "FREQ=WEEKLY;INTERVAL=1;UNTIL=20261231T000000Z"},
      {"gap", gap, "error: Selected date/time does not exist in the working timezone."},
      {"preserved", kept, "FREQ=YEARLY"},
      {"extra dates keep no rule", extra_dates, ""},
      {"special day from fields", special, ""},
      {"new event, no repeat", repeating(0, 1), ""},
      {"series stopped", stop, ""},
      {"series must keep a rule", must_keep, "error: Recurring series must keep a repeat rule."},
      {"this occurrence", this_only, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(built(c.draft), c.rule) << c.name;
}

TEST(EditorRepeatRule, ReadingResetsTheEditMarks) {
  // Starts from values the rule doesn't hold (interval 45, an end in 2020), so leftovers would
  // show after the read.
  EventDraft d = repeating(2, 45);
  d.repeat_until = LocalDateTime{2020, 1, 1, 0, 0};
  read_repeat_rule(d, " FREQ=DAILY;BYDAY=MO ");
  EXPECT_EQ(d.preserved_repeat_rule, "FREQ=DAILY;BYDAY=MO");
  // BYDAY has no field in the form, so the rule is kept as text and marked not editable, while the
  // frequency is still read from it.
  EXPECT_FALSE(d.repeat_rule_editable);
  EXPECT_FALSE(d.repeat_edited);
  EXPECT_EQ(d.frequency, 4);
  EXPECT_EQ(d.repeat_interval, 1u);
  EXPECT_FALSE(d.repeat_until.has_value());

  EventDraft series = fallback_event_draft();
  series.recurring_series = true;
  // The two zones differ on purpose: 23:00 UTC on 30 December is midnight on the 31st in Paris, so
  // the expected end proves that the frame zone is used and not the event zone.
  series.event_zone = zi::kUtcZone;
  series.frame_zone = *zi::zone_id("Europe/Paris");
  read_repeat_rule(series, "FREQ=MONTHLY;INTERVAL=2;UNTIL=20261230T230000Z");
  EXPECT_TRUE(series.repeat_rule_editable);
  EXPECT_EQ(series.repeat_until, (LocalDateTime{2026, 12, 31, 0, 0}));
}

// A save builds the rule once and later tells by what it was built of
// whether the form still gives it: each field the rule reads shows in that,
// and two forms alike in it give the same rule, whatever else differs.
TEST(EditorRepeatRule, WhatTheRuleIsBuiltOfTellsFormsApart) {
  EventDraft base = repeating(5, 2);
  base.recurring_series = true;
  base.event_zone = *zi::zone_id("Europe/Paris");
  base.frame_zone = *zi::zone_id("Europe/Berlin");
  base.repeat_until = LocalDateTime{2026, 12, 31, 0, 0};
  // Must be set, since the scope and left-out dates edits below reach through the optional without
  // checking it.
  base.occurrence = occurrence(EditScope::All);
  const RepeatRuleInputs sent = repeat_rule_inputs(base);
  const struct {
    const char* name;
    void (*edit)(EventDraft&);
    bool alike;
  } cases[] = {
      {"the title", [](EventDraft& d) { d.title = "Other"; }, true},
      {"the event zone of a framed series", [](EventDraft& d) { d.event_zone = zi::kUtcZone; }, true},
      {"the frame zone", [](EventDraft& d) { d.frame_zone = zi::kUtcZone; }, false},
      {"the interval", [](EventDraft& d) { d.repeat_interval = 3; }, false},
      {"the frequency", [](EventDraft& d) { d.frequency = 4; }, false},
      {"the end", [](EventDraft& d) { d.repeat_until.reset(); }, false},
      {"the scope", [](EventDraft& d) { d.occurrence->edit_scope = EditScope::Following; }, false},
      {"no occurrence", [](EventDraft& d) { d.occurrence.reset(); }, false},
      {"left-out dates", [](EventDraft& d) { d.occurrence->recurrence.excluded_dates = "[\"20260101T090000Z\"]"; },
       false},
      {"the series mark", [](EventDraft& d) { d.recurring_series = false; }, false},
      {"the special-day mark", [](EventDraft& d) { d.special_day = true; }, false},
      {"the edit mark", [](EventDraft& d) { d.repeat_edited = false; }, false},
      {"the kept rule", [](EventDraft& d) { d.preserved_repeat_rule = "FREQ=YEARLY"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one edit from leaking into the next.
    EventDraft edited = base;
    c.edit(edited);
    const RepeatRuleInputs now = repeat_rule_inputs(edited);
    EXPECT_EQ(now == sent, c.alike);
    // Equal inputs must mean equal rules. The reverse isn't demanded: inputs may differ and still
    // give the same text.
    if (c.alike) EXPECT_EQ(built(edited), built(base));
    // Building from the snapshot must match building from the draft, errors included; otherwise
    // the snapshot would lack something the rule depends on.
    auto from_inputs = build_repeat_rule(now);
    EXPECT_EQ(from_inputs ? *from_inputs : "error: " + from_inputs.error().message, built(edited));
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
