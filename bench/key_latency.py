#!/usr/bin/python3
# Times keys to the screen: for each of COUNT keys (letters, into the
# focused window of $DISPLAY), the time from just before the key is sent to
# the first change of FIELD in FILE, a file its program rewrites at the
# start after each frame it presents (the application's
# TAVIKCAL_FRAME_COUNT_FILE, "window_pixels"; the bare window's
# BARE_KEY_FRAMES_FILE, "presented"). Keys are GAP seconds apart, so each
# key's frame is done before the next. The keys go as `xdotool key` sends
# them, through the XTEST extension, but from this process: starting a
# program for each key would be timed too. Prints one millisecond figure a
# line.
# Used by bench/key_latency.sh:
#   bench/key_latency.py FILE FIELD COUNT [GAP]
import ctypes
import os
import sys
import time


class Keyboard:
    """Presses and releases keys through XTEST on $DISPLAY."""

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the display")

    def tap(self, letter):
        code = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(letter.encode()))
        self.xtest.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtest.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x.XFlush(self.display)


def field_value(fd, field):
    for line in os.pread(fd, 4096, 0).decode(errors="replace").splitlines():
        name, _, value = line.partition(" ")
        if name == field:
            return value.strip()
    return None


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit("usage: key_latency.py FILE FIELD COUNT [GAP]")
    path, field, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    gap = float(sys.argv[4]) if len(sys.argv) == 5 else 0.15
    fd = os.open(path, os.O_RDONLY)
    keyboard = Keyboard()
    for i in range(count):
        before = field_value(fd, field)
        key = chr(ord("a") + i % 26)
        start = time.monotonic()
        keyboard.tap(key)
        limit = start + 2.0
        while field_value(fd, field) == before:
            if time.monotonic() > limit:
                sys.exit(f"no frame was presented within 2 s of key {i + 1}")
            time.sleep(0.0002)
        print(f"{(time.monotonic() - start) * 1000:.2f}", flush=True)
        time.sleep(gap)


if __name__ == "__main__":
    main()
