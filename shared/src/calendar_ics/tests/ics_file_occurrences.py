# Reads a calendar file as another program would (python3-icalendar, dateutil
# expanding the rules) and prints each occurrence that starts within
# [window start, end), one a line, sorted:
#   title|start|end     times as UTC ("...Z"), dates as dates
# A TZID is read through the file's own VTIMEZONE when it has one, else as a
# zone of the database or a Windows zone name. A DURATION's days count on the
# wall clock, its hours, minutes and seconds on the time line; without DTEND
# or DURATION a date lasts its day and a time ends at its start.
# Arguments: the file, the window's start and end as YYYYMMDDTHHMMSSZ.
import datetime
import sys
import zoneinfo

import icalendar
import pytz
from dateutil import rrule as du
from icalendar.windows_to_olson import WINDOWS_TO_OLSON

UTC = datetime.timezone.utc


def parse_z(text):
    return datetime.datetime.strptime(text, '%Y%m%dT%H%M%SZ').replace(tzinfo=UTC)


path, window_start, window_end = sys.argv[1], parse_z(sys.argv[2]), parse_z(sys.argv[3])
cal = icalendar.Calendar.from_ical(open(path, 'rb').read())
described = {str(tz['TZID']): tz.to_tz() for tz in cal.walk('VTIMEZONE')}


def instant(wall, tzid):
    """A wall-clock time in the named zone (floating and UTC ones as UTC) as a UTC datetime."""
    if not tzid:
        return wall.replace(tzinfo=UTC)
    if tzid in described:
        # A wall time shown twice is the earlier instant; one skipped is read
        # with the offset before the change.
        zone = described[tzid]
        try:
            return zone.localize(wall, is_dst=None).astimezone(UTC)
        except pytz.AmbiguousTimeError:
            return zone.localize(wall, is_dst=True).astimezone(UTC)
        except pytz.NonExistentTimeError:
            return zone.localize(wall, is_dst=False).astimezone(UTC)
    zone = zoneinfo.ZoneInfo(WINDOWS_TO_OLSON.get(tzid, tzid))
    return wall.replace(tzinfo=zone).astimezone(UTC)


class Time:
    """A DTSTART-like value: a date, or a wall clock with its zone."""

    def __init__(self, prop):
        value = prop.dt
        self.tzid = prop.params.get('TZID')
        if not isinstance(value, datetime.datetime):
            self.date, self.wall = value, None
            return
        self.date = None
        if value.tzinfo is not None and not self.tzid:
            value = value.astimezone(UTC)
        self.wall = value.replace(tzinfo=None)

    def at(self, wall):
        return instant(wall, self.tzid)

    def wall_of(self, utc):
        """The wall-clock time a UTC instant has in this time's zone."""
        if not self.tzid:
            return utc.astimezone(UTC).replace(tzinfo=None)
        zone = described.get(self.tzid) or zoneinfo.ZoneInfo(WINDOWS_TO_OLSON.get(self.tzid, self.tzid))
        return utc.astimezone(zone).replace(tzinfo=None)


def text(value):
    if isinstance(value, datetime.datetime):
        return value.astimezone(UTC).strftime('%Y-%m-%dT%H:%M:%SZ')
    return value.isoformat()


def bounds(event):
    """Start and end of an event's own DTSTART, as dates or UTC datetimes."""
    start = Time(event['DTSTART'])
    if 'DTEND' in event:
        end = Time(event['DTEND'])
        if start.date is not None:
            return start.date, end.date
        return start.at(start.wall), end.at(end.wall)
    length = event.decoded('DURATION') if 'DURATION' in event else None
    if start.date is not None:
        return start.date, start.date + (length if length else datetime.timedelta(days=1))
    if length is None:
        length = datetime.timedelta(0)
    days = datetime.timedelta(days=length.days)
    exact = length - days
    return start.at(start.wall), start.at(start.wall + days) + exact


def listed(component, name):
    found = component.get(name)
    if found is None:
        return []
    return found if isinstance(found, list) else [found]


def values(component, name):
    """The instants (or dates) of every EXDATE or RDATE line."""
    out = []
    for prop in listed(component, name):
        tzid = prop.params.get('TZID')
        for d in prop.dts:
            value = d.dt
            if isinstance(value, datetime.datetime):
                out.append(value.astimezone(UTC) if value.tzinfo and not tzid else
                           instant(value.replace(tzinfo=None), tzid))
            else:
                out.append(value)
    return out


lines = []


def emit(title, start, end):
    first = start if isinstance(start, datetime.datetime) else datetime.datetime.combine(start, datetime.time(), UTC)
    if window_start <= first < window_end:
        lines.append('%s|%s|%s' % (title, text(start), text(end)))


by_uid = {}
for event in cal.walk('VEVENT'):
    by_uid.setdefault(str(event['UID']), []).append(event)

for events in by_uid.values():
    overrides = {}
    for o in (e for e in events if 'RECURRENCE-ID' in e):
        rid = Time(o['RECURRENCE-ID'])
        overrides[rid.date if rid.date is not None else rid.at(rid.wall)] = o
    for m in (e for e in events if 'RECURRENCE-ID' not in e):
        title = str(m.get('SUMMARY'))
        start, end = bounds(m)
        if 'RRULE' not in m and 'RDATE' not in m:
            emit(title, start, end)
            continue
        begin = Time(m['DTSTART'])
        first = begin.wall if begin.date is None else datetime.datetime.combine(begin.date, datetime.time())
        walls = {first}
        if 'RRULE' in m:
            rule = m['RRULE']
            # dateutil walks wall-clock times: an UNTIL in UTC becomes the
            # wall-clock time it is in the event's zone.
            until = rule.get('UNTIL')
            if until and isinstance(until[0], datetime.datetime) and until[0].tzinfo is not None:
                rule = icalendar.vRecur(rule)
                rule['UNTIL'] = [begin.wall_of(until[0])]
            walls.update(du.rrulestr(rule.to_ical().decode(), dtstart=first))
        length = end - start
        slots = {}
        for wall in walls:
            slot = wall.date() if begin.date is not None else begin.at(wall)
            slots[slot] = slot
        for extra in values(m, 'RDATE'):
            slots[extra] = extra
        for gone in values(m, 'EXDATE'):
            slots.pop(gone, None)
        for slot in slots:
            if slot in overrides:
                continue
            emit(title, slot, slot + length)
    for o in overrides.values():
        start, end = bounds(o)
        emit(str(o.get('SUMMARY')), start, end)

for line in sorted(lines):
    print(line)
