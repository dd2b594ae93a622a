#!/usr/bin/python3
"""A stand-in for the desktop's notification service on a private session
bus: answers org.freedesktop.Notifications, appends each Notify call to a
record file as one JSON line, and takes the action the test names through
its own interface, as a user clicking the notice would.

usage: notification_server.py RECORD_FILE ADDRESS_FILE
ADDRESS_FILE receives the bus address once the service's name is taken."""

import json
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NOTIFICATIONS = "org.freedesktop.Notifications"


class StandIn(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.last_id = 0

    @dbus.service.method(NOTIFICATIONS, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout):
        self.last_id += 1
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps({"id": self.last_id, "app": str(app_name), "summary": str(summary),
                                  "body": str(body), "actions": [str(a) for a in actions]}) + "\n")
        return self.last_id

    @dbus.service.method(NOTIFICATIONS, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(NOTIFICATIONS, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ["stand-in", "tests", "1", "1.2"]

    @dbus.service.method(NOTIFICATIONS, in_signature="u", out_signature="")
    def CloseNotification(self, notice_id):
        self.NotificationClosed(notice_id, 3)

    @dbus.service.signal(NOTIFICATIONS, signature="us")
    def ActionInvoked(self, notice_id, action_key):
        pass

    @dbus.service.signal(NOTIFICATIONS, signature="uu")
    def NotificationClosed(self, notice_id, reason):
        pass

    # The test's door: the user takes the action of a notice.
    @dbus.service.method("org.tavik.NotificationStandIn", in_signature="us", out_signature="")
    def Take(self, notice_id, action_key):
        self.ActionInvoked(notice_id, action_key)


def main():
    record, address_file = sys.argv[1], sys.argv[2]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NOTIFICATIONS, bus)
    server = StandIn(bus, record)
    tmp = address_file + ".tmp"
    with open(tmp, "w", encoding="utf-8") as out:
        out.write(os.environ["DBUS_SESSION_BUS_ADDRESS"] + "\n")
    os.rename(tmp, address_file)
    GLib.MainLoop().run()
    del name, server


if __name__ == "__main__":
    main()
