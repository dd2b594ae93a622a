#!/usr/bin/python3
# Fills the demo account's Personal calendar of the local services with a
# busy month: each of the given titles on each of 18 days, an hour each,
# from 07:00 in the demo's zone (20 titles: 360 events). The days are those
# a start shows whatever the date: the month opens with the week before
# today's at its top, so they run from that week's Monday (a week that
# starts on Sunday shows that Monday too).
# It signs in as the application does (identity sign-in, then the calendar
# credential exchanged for a session) and creates the events one request at
# a time, so the services keep them across restarts. Used by the start
# benchmarks:
#   bench/month_events.py BASE EMAIL PASSWORD 'Title one|Title two|...'
import datetime
import json
import sys
import urllib.request
import zoneinfo

PERSONAL = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0001"  # the demo seed's Personal calendar
ZONE = zoneinfo.ZoneInfo("Europe/Berlin")  # the demo's working zone
DAYS = 18


def call(url, req, p1="", p2="", p3=(), p4=()):
    body = json.dumps({"req": req, "p1": p1, "p2": p2, "p3": list(p3), "p4": [list(r) for r in p4],
                       "p5": [], "p6": []}).encode()
    request = urllib.request.Request(url, data=body, headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as answer:
        reply = json.load(answer)
    if reply.get("p1") != "Success":
        sys.exit(f"{req} failed: {reply}")
    return reply


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: month_events.py BASE EMAIL PASSWORD 'TITLE|TITLE|...'")
    base, email, password, titles = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].split("|")
    login = call(base + "/api", "EAAPI_Login", p3=[email, password, "tavik-horlane"])
    user = login["p3"][2]
    credential = next(row[2] for row in login["p4"] if row and row[0] == "tavik-horlane")
    session = call(base + "/api/auth/HOAPI_Auth_ExchangeIdentitySession", "HOAPI_Auth_ExchangeIdentitySession",
                   p3=[credential])["p3"][0]

    today = datetime.datetime.now(ZONE).date()
    first = today - datetime.timedelta(days=7 + today.weekday())
    made = 0
    for day in range(DAYS):
        date = first + datetime.timedelta(days=day)
        for slot, title in enumerate(titles):
            start = datetime.datetime(date.year, date.month, date.day, 7, tzinfo=ZONE) + datetime.timedelta(minutes=40 * slot)
            end = start + datetime.timedelta(hours=1)
            p3 = [""] * 24
            p3[0], p3[1] = PERSONAL, title
            p3[4], p3[5] = str(int(start.timestamp() * 1000)), str(int(end.timestamp() * 1000))
            p3[6] = "0"
            p3[14] = f"bench-month-{day}-{slot}"
            p3[15] = "default"
            p3[16], p3[17] = start.strftime("%Y-%m-%dT%H:%M:%S"), end.strftime("%Y-%m-%dT%H:%M:%S")
            p3[20] = "Europe/Berlin"
            call(base + "/api/horlane/HAPI_CreateEvent", "HAPI_CreateEvent", user, session, p3)
            made += 1
    print(f"{made} events from {first.isoformat()}")


if __name__ == "__main__":
    main()
