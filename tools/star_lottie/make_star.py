#!/usr/bin/env python3
"""Writes the carried "star" animation: a glowing five-pointed star as Lottie
JSON, 1024 x 1024 at 60 frames per second, frames 0 to 106.

The star grows in over frames 0 to 8; from frame 8 to frame 92 it turns by one
point (72 degrees) while its glow breathes once, so frame 92 equals frame 8 and
that range loops without a seam. After 92 it keeps turning at the same pace.
Only shape layers with plain animated values are used: no expressions, layer
effects or image assets.

Usage: make_star.py OUTPUT.json
"""

import json
import sys

W = H = 1024
FPS = 60
IP, OP = 0, 107
LOOP_START, LOOP_END = 8, 92
CENTRE = [W / 2, H / 2, 0]


def linear(t, start, end):
    return {"t": t, "s": start, "e": end, "i": {"x": [1], "y": [1]}, "o": {"x": [0], "y": [0]}}


def eased(t, start, end):
    return {"t": t, "s": start, "e": end, "i": {"x": [0.58], "y": [1]}, "o": {"x": [0.42], "y": [0]}}


def last(t, value):
    return {"t": t, "s": value}


def static(value):
    return {"a": 0, "k": value}


def animated(keys):
    return {"a": 1, "k": keys}


def transform(rotation=None, scale=None, opacity=None):
    return {
        "o": opacity or static(100),
        "r": rotation or static(0),
        "p": static(CENTRE),
        "a": static([0, 0, 0]),
        "s": scale or static([100, 100, 100]),
    }


def group(items, opacity=100):
    tr = {"ty": "tr", "p": static([0, 0]), "a": static([0, 0]), "s": static([100, 100]),
          "r": static(0), "o": static(opacity), "sk": static(0), "sa": static(0)}
    return {"ty": "gr", "nm": "group", "it": items + [tr]}


def fill(rgb, opacity=100):
    return {"ty": "fl", "c": static(rgb + [1]), "o": static(opacity), "r": 1}


def star(outer, inner, roundness=0):
    return {"ty": "sr", "sy": 1, "d": 1, "pt": static(5), "p": static([0, 0]), "r": static(0),
            "or": static(outer), "os": static(roundness), "ir": static(inner), "is": static(roundness)}


def disc(radius):
    return {"ty": "el", "d": 1, "p": static([0, 0]), "s": static([2 * radius, 2 * radius])}


def rect(w, h, radius):
    return {"ty": "rc", "d": 1, "p": static([0, 0]), "s": static([w, h]), "r": static(radius)}


def ray(width, length, angle):
    bar = group([rect(width, length, width / 2), fill([1.0, 0.96, 0.72], 34)])
    bar["it"][-1]["r"] = static(angle)
    return bar


def layer(index, name, shapes, ks):
    return {"ddd": 0, "ind": index, "ty": 4, "nm": name, "sr": 1, "ks": ks, "ao": 0,
            "shapes": shapes, "ip": IP, "op": OP, "st": 0, "bm": 0}


def turn(per_loop):
    """Rotation: still until the loop starts, one symmetric step per loop, then on at that pace."""
    after = per_loop * (OP - 1 - LOOP_END) / (LOOP_END - LOOP_START)
    return animated([linear(IP, [0], [0]), linear(LOOP_START, [0], [per_loop]),
                     linear(LOOP_END, [per_loop], [per_loop + after]), last(OP - 1, [per_loop + after])])


def grow_then_breathe(peak):
    zero, full, big = [0, 0, 100], [100, 100, 100], [peak, peak, 100]
    mid = (LOOP_START + LOOP_END) // 2
    return animated([eased(IP, zero, full), eased(LOOP_START, full, big), eased(mid, big, full), last(LOOP_END, full)])


def build():
    gold, light, warm = [1.0, 0.78, 0.18], [1.0, 0.96, 0.72], [1.0, 0.62, 0.12]
    glow = layer(4, "glow", [
        group([disc(470), fill(warm, 10)]),
        group([disc(390), fill(warm, 16)]),
        group([disc(320), fill(gold, 22)]),
    ], transform(scale=grow_then_breathe(114)))
    # Four bars through the centre, long and short in turn: the rays look the
    # same every 90 degrees, so one loop turns them by that much.
    rays = layer(3, "rays", [ray(20 if k % 2 == 0 else 12, 900 if k % 2 == 0 else 640, 45 * k) for k in range(4)],
                 transform(rotation=turn(90), scale=grow_then_breathe(106)))
    body = layer(2, "star", [
        group([star(150, 70, 10), fill(light)]),
        group([star(300, 135, 6), fill(gold)]),
    ], transform(rotation=turn(72), scale=grow_then_breathe(104)))
    spark = layer(1, "core", [group([disc(46), fill([1, 1, 1], 90)])],
                  transform(scale=grow_then_breathe(130)))
    return {"v": "5.7.4", "fr": FPS, "ip": IP, "op": OP, "w": W, "h": H, "nm": "star", "ddd": 0,
            "assets": [], "layers": [spark, body, rays, glow],
            "markers": [{"tm": 50, "cm": "rest", "dr": 0}]}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "w", encoding="ascii") as out:
        json.dump(build(), out, separators=(",", ":"))


if __name__ == "__main__":
    main()
