# Reads a calendar file as another program would (python3-icalendar, with
# dateutil expanding the rules and zoneinfo placing wall times), and prints
# what it finds, one fact a line:
#   OCC|title|start|end        each occurrence touching [window start, end),
#                              times as UTC ("...Z"), dates as dates
#   UID|uid|title|vevents|rrules|exdates|recurrence ids
#   VTZ|tzid|observances       each VTIMEZONE
# and any fault of the file:
#   AMBIGUOUS|title|wall       a zone's wall time that names two instants
#   VTZ-MISSING|tzid           a TZID without its VTIMEZONE
#   VTZ-MISMATCH|tzid|wall     the VTIMEZONE's offset differs from the zone's
#   LOOSE|uid|recurrence id    an override no occurrence of its series has
# Arguments: the file, the window's start and end as YYYYMMDDTHHMMSSZ.
import datetime
import itertools
import sys
import zoneinfo

import icalendar
from dateutil import rrule as du

UTC = datetime.timezone.utc
# Occurrences of a series checked against the file's VTIMEZONE, beyond the
# window: enough to reach years past the events' own. icalendar expands a
# VTIMEZONE's yearly rules to the end of 2038 only, so later times are not
# compared.
CHECKED_OCCURRENCES = 600
DESCRIBED_UNTIL = datetime.datetime(2038, 12, 31)


def parse_z(text):
    return datetime.datetime.strptime(text, '%Y%m%dT%H%M%SZ').replace(tzinfo=UTC)


path, window_start, window_end = sys.argv[1], parse_z(sys.argv[2]), parse_z(sys.argv[3])
cal = icalendar.Calendar.from_ical(open(path, 'rb').read())
zones = {str(tz['TZID']): tz for tz in cal.walk('VTIMEZONE')}
described = {}
for tzid, tz in zones.items():
    print('VTZ|%s|%d' % (tzid, len(tz.subcomponents)))
    described[tzid] = tz.to_tz()
faults = set()


def check_zone(wall, tzid, title):
    zone = zoneinfo.ZoneInfo(tzid)
    first = wall.replace(tzinfo=zone, fold=0).astimezone(UTC)
    second = wall.replace(tzinfo=zone, fold=1).astimezone(UTC)
    if first != second:
        faults.add('AMBIGUOUS|%s|%s' % (title, wall.isoformat()))
    elif tzid not in described:
        faults.add('VTZ-MISSING|' + tzid)
    elif wall < DESCRIBED_UNTIL and described[tzid].localize(wall).astimezone(UTC) != first:
        faults.add('VTZ-MISMATCH|%s|%s' % (tzid, wall.isoformat()))
    return first


def value_of(dt, tzid, title):
    """A datetime as an aware one in its zone (wall-clock arithmetic), a date as a date."""
    if not isinstance(dt, datetime.datetime):
        return dt
    if tzid:
        check_zone(dt.replace(tzinfo=None), tzid, title)
        return dt.replace(tzinfo=None).replace(tzinfo=zoneinfo.ZoneInfo(tzid))
    return dt.astimezone(UTC) if dt.tzinfo else dt.replace(tzinfo=UTC)


def prop_value(prop, title):
    return value_of(prop.dt, prop.params.get('TZID'), title)


def text_of(value):
    if isinstance(value, datetime.datetime):
        return value.astimezone(UTC).strftime('%Y-%m-%dT%H:%M:%SZ')
    return value.isoformat()


def as_utc(value):
    if isinstance(value, datetime.datetime):
        return value.astimezone(UTC)
    return datetime.datetime.combine(value, datetime.time(), UTC)


def emit(title, start, end):
    if as_utc(start) < window_end and (as_utc(end) > window_start or (start == end and as_utc(start) >= window_start)):
        print('OCC|%s|%s|%s' % (title, text_of(start), text_of(end)))


def listed(component, name):
    found = component.get(name)
    if found is None:
        return []
    return found if isinstance(found, list) else [found]


by_uid = {}
for event in cal.walk('VEVENT'):
    by_uid.setdefault(str(event['UID']), []).append(event)

for uid, events in by_uid.items():
    masters = [e for e in events if 'RECURRENCE-ID' not in e]
    overrides = [e for e in events if 'RECURRENCE-ID' in e]
    exdates = [(d.dt, ex.params.get('TZID')) for m in masters for ex in listed(m, 'EXDATE') for d in ex.dts]
    title = str((masters or overrides)[0].get('SUMMARY'))
    print('UID|%s|%s|%d|%d|%d|%d' % (uid, title, len(events), sum('RRULE' in m for m in masters), len(exdates),
                                    len(overrides)))
    replaced = set()
    for o in overrides:
        title = str(o.get('SUMMARY'))
        replaced.add(as_utc(prop_value(o['RECURRENCE-ID'], title)))
        start = prop_value(o['DTSTART'], title)
        emit(title, start, prop_value(o['DTEND'], title) if 'DTEND' in o else start)
    slots = set()
    for m in masters:
        title = str(m.get('SUMMARY'))
        start = prop_value(m['DTSTART'], title)
        end = prop_value(m['DTEND'], title) if 'DTEND' in m else start
        if 'RRULE' not in m:
            emit(title, start, end)
            continue
        length = end - start
        first = start
        if not isinstance(first, datetime.datetime):
            first = datetime.datetime.combine(first, datetime.time())
        series = du.rruleset()
        series.rrule(du.rrulestr(m['RRULE'].to_ical().decode(), dtstart=first))
        for dt, tzid in exdates:
            value = value_of(dt, tzid, title)
            series.exdate(value if isinstance(value, datetime.datetime) else datetime.datetime.combine(value, datetime.time()))
        tzid = m['DTSTART'].params.get('TZID')
        for at in itertools.islice(series, CHECKED_OCCURRENCES):
            if tzid:
                check_zone(at.replace(tzinfo=None), tzid, title)
        low = (window_start - length - datetime.timedelta(days=1))
        high = window_end
        if first.tzinfo is None:
            low, high = low.replace(tzinfo=None), high.replace(tzinfo=None)
        for at in series.between(low, high, inc=True):
            value = at if isinstance(start, datetime.datetime) else at.date()
            slots.add(as_utc(value))
            if as_utc(value) in replaced:
                continue
            emit(title, value, value + length)
        # Overrides of slots beyond the window are not looked for.
        for at in replaced:
            if low.replace(tzinfo=None) <= at.replace(tzinfo=None) <= high.replace(tzinfo=None) and at not in slots:
                faults.add('LOOSE|%s|%s' % (uid, at.isoformat()))

for fault in sorted(faults):
    print(fault)
