#!/usr/bin/python3
"""Writes a tiny OpenType font with an SVG table, used to test colour emoji
drawn from SVG documents: glyph 1 uses a shared path and gradient, glyph 2 is
self-contained.

usage: make_svg_fixture_font.py OUT.ttf"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable

DOC = (
    '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">'
    '<defs>'
    '<linearGradient id="grad" x1="0" y1="0" x2="1024" y2="0" gradientUnits="userSpaceOnUse">'
    '<stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient>'
    '<path id="shape" d="M0 -900H1024V124H0Z"/>'
    '<path id="unused" d="M0 0H10V10H0Z"/>'
    '</defs>'
    '<g id="glyph1"><use xlink:href="#shape" fill="url(#grad)"/></g>'
    '<g id="glyph2"><rect x="100" y="-800" width="400" height="400" fill="#00ff00"/></g>'
    '</svg>'
)


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((500, 0))
    pen.lineTo((500, 500))
    pen.lineTo((0, 500))
    pen.closePath()
    return pen.glyph()


def main():
    order = ['.notdef', 'one', 'two']
    fb = FontBuilder(1024, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: 'one', 0x42: 'two'})
    fb.setupGlyf({name: square() for name in order})
    fb.setupHorizontalMetrics({name: (1024, 0) for name in order})
    fb.setupHorizontalHeader(ascent=900, descent=-124)
    fb.setupNameTable({'familyName': 'Svg Fixture', 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    svg = newTable('SVG ')
    svg.docList = [(DOC, 1, 2)]
    svg.compressed = False
    fb.font['SVG '] = svg
    fb.save(sys.argv[1])


if __name__ == '__main__':
    main()
