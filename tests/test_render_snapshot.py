"""Rendered pixels, through Window.snapshot, checked against values computed from the geometry."""
import math

import pytest

from zal import Window

RED = (255, 0, 0, 255)
BLUE = (0, 0, 255, 255)
GREEN = (0, 160, 0, 255)
CLEAR = (0, 0, 0, 0)


class Frame:
    def __init__(self, window):
        self.width, self.height, self.pixels = window.snapshot()

    def at(self, x, y):
        i = (int(y) * self.width + int(x)) * 4
        return tuple(self.pixels[i:i + 4])

    def ink(self, x0, y0, x1, y1):
        """How many pixels with any alpha lie in [x0, x1) x [y0, y1)."""
        return sum(1 for y in range(max(y0, 0), min(y1, self.height))
                   for x in range(max(x0, 0), min(x1, self.width)) if self.at(x, y)[3])

    def ink_bounds(self):
        xs, ys = [], []
        for y in range(self.height):
            for x in range(self.width):
                if self.at(x, y)[3]:
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def near(actual, expected, tolerance=2):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def place(window, kind, x, y, width, height, parent=None, **props):
    node = window.create(kind, position="absolute", x=x, y=y, width=width, height=height, **props)
    (parent or window.root).add_child(node)
    return node


def test_snapshot_is_width_by_height_straight_rgba_and_follows_resize():
    window = Window(64, 48)
    width, height, pixels = window.snapshot()
    assert (width, height, len(pixels)) == (64, 48, 64 * 48 * 4)
    assert isinstance(pixels, bytes) and not any(pixels)
    # Half-transparent paint comes back unpremultiplied.
    place(window, "box", 0, 0, 10, 10, fill=(200, 100, 50, 128))
    window.resize(30, 20)
    frame = Frame(window)
    assert (frame.width, frame.height) == (30, 20)
    assert near(frame.at(5, 5), (200, 100, 50, 128))


def test_filled_box_covers_exactly_its_box():
    window = Window(100, 80)
    place(window, "box", 10, 20, 40, 30, fill=RED)
    frame = Frame(window)
    for x, y in [(10, 20), (49, 49), (30, 35)]:
        assert frame.at(x, y) == RED
    for x, y in [(9, 35), (50, 35), (30, 19), (30, 50), (0, 0)]:
        assert frame.at(x, y) == CLEAR


@pytest.mark.parametrize("radius", [0, 12])
def test_stroke_lies_wholly_inside_its_box(radius):
    window = Window(100, 100)
    place(window, "box", 20, 20, 60, 60, stroke_color=BLUE, stroke_width=4, corner_radius=radius)
    frame = Frame(window)
    # Along the middle of each side the stroke covers exactly the 4 pixels inside the edge.
    for x, y in [(20, 50), (23, 50), (79, 50), (76, 50), (50, 20), (50, 23), (50, 79), (50, 76)]:
        assert near(frame.at(x, y), BLUE), (x, y)
    for x, y in [(19, 50), (80, 50), (50, 19), (50, 80), (24, 50), (50, 24), (50, 50)]:
        assert frame.at(x, y)[3] == 0, (x, y)
    assert frame.ink_bounds() == (20, 20, 80, 80)


@pytest.mark.parametrize("radii", [(20, 0, 20, 0), (0, 20, 0, 20), (20, 20, 20, 20)])
def test_per_corner_radii_round_only_their_corners(radii):
    window = Window(100, 100)
    place(window, "box", 10, 10, 80, 80, fill=GREEN, corner_radius=radii)
    frame = Frame(window)
    corners = {  # the pixel in each corner of the box, in (top-left, top-right, bottom-right, bottom-left) order
        0: (10, 10), 1: (89, 10), 2: (89, 89), 3: (10, 89)}
    for index, (x, y) in corners.items():
        expected = CLEAR if radii[index] else GREEN
        assert frame.at(x, y) == expected, index
    assert frame.at(50, 50) == GREEN
    # 45° into each rounded corner the arc passes (1 − 1/√2)·r from both edges.
    for index, (x, y) in corners.items():
        if radii[index]:
            step = math.ceil((1 - 1 / math.sqrt(2)) * radii[index]) + 1
            inward = (x + step if x < 50 else x - step, y + step if y < 50 else y - step)
            assert frame.at(*inward) == GREEN, index


def test_opacity_composites_each_layer_once_and_nests_multiplicatively():
    window = Window(120, 60)
    # Parent at 0.5 with an opaque child covering part of it: inside the group the child
    # hides the parent, then the whole group is composited at half alpha.
    parent = place(window, "box", 0, 0, 60, 60, fill=RED, opacity=0.5)
    place(window, "box", 20, 20, 20, 20, parent=parent, fill=BLUE)
    # Nested halves: 0.5 x 0.5 of an opaque fill.
    outer = place(window, "box", 60, 0, 60, 60, opacity=0.5)
    place(window, "box", 0, 0, 60, 60, parent=outer, fill=GREEN, opacity=0.5)
    frame = Frame(window)
    assert near(frame.at(10, 10), (255, 0, 0, 128))
    assert near(frame.at(30, 30), (0, 0, 255, 128))
    assert near(frame.at(90, 30), (0, 160, 0, 64))


@pytest.mark.parametrize("clip", [True, False])
def test_clip_children_cuts_children_at_the_parents_box(clip):
    window = Window(100, 100)
    parent = place(window, "box", 20, 20, 40, 40, clip_children=clip)
    place(window, "box", -10, -10, 60, 60, parent=parent, fill=GREEN)
    frame = Frame(window)
    assert frame.at(30, 30) == GREEN
    outside = [(15, 15), (65, 65), (59 + 5, 30)]
    for x, y in outside:
        assert frame.at(x, y) == (CLEAR if clip else GREEN), (x, y)
    assert frame.ink_bounds() == ((20, 20, 60, 60) if clip else (10, 10, 70, 70))


def test_rotation_turns_the_box_about_its_centre():
    window = Window(200, 200)
    # A 60 x 20 bar centred on (100, 100), turned a quarter: it becomes 20 x 60.
    place(window, "box", 70, 90, 60, 20, fill=RED, rotation_deg=90)
    frame = Frame(window)
    assert frame.at(100, 100) == RED
    assert frame.at(100, 72) == RED and frame.at(100, 127) == RED
    assert frame.at(75, 100) == CLEAR and frame.at(125, 100) == CLEAR
    assert frame.ink_bounds() == (90, 70, 110, 130)


def checkerboard(width, height):
    """Texel (x, y) is red when x + y is even, else blue."""
    return bytes(b for y in range(height) for x in range(width)
                 for b in (RED if (x + y) % 2 == 0 else BLUE))


def texel_colour(x, y):
    return RED if (x + y) % 2 == 0 else BLUE


# A 4 x 2 checkerboard in a 40 x 40 box: for each fit, the source columns and rows drawn,
# the scale and the offset of the drawn image inside the box.
FITS = [
    # fill: every texel stretched, 10 x 20 each.
    ("fill", range(0, 4), range(0, 2), (10, 20), (0, 0)),
    # contain: s = min(40/4, 40/2) = 10, letterboxed 10 pixels from the top.
    ("contain", range(0, 4), range(0, 2), (10, 10), (0, 10)),
    # cover: the box is square, so the source is cropped to columns 1..2 (round(1) to round(3)).
    ("cover", range(1, 3), range(0, 2), (20, 20), (0, 0)),
]


@pytest.mark.parametrize("fit, columns, rows, scale, offset", FITS)
def test_image_fit_places_texels(fit, columns, rows, scale, offset):
    window = Window(80, 80)
    ox, oy = 20, 20
    place(window, "image", ox, oy, 40, 40, rgba=checkerboard(4, 2), pixel_width=4, pixel_height=2, fit=fit)
    frame = Frame(window)
    sx, sy = scale
    for j, row in enumerate(rows):
        for i, column in enumerate(columns):
            centre = (ox + offset[0] + sx * i + sx // 2, oy + offset[1] + sy * j + sy // 2)
            # Smooth (bilinear) sampling mixes in a few percent of the neighbouring texel
            # half a pixel off the texel's centre.
            assert near(frame.at(*centre), texel_colour(column, row), 32), (column, row)
    drawn = (ox + offset[0], oy + offset[1], ox + offset[0] + sx * len(columns), oy + offset[1] + sy * len(rows))
    assert frame.ink_bounds() == drawn


def gaussian_cdf(t):
    return 0.5 * (1 + math.erf(t / math.sqrt(2)))


def test_blurred_shadow_falls_off_as_a_gaussian_of_half_the_blur():
    window = Window(240, 240)
    x0, y0, size, blur = 80, 80, 80, 20
    place(window, "box", x0, y0, size, size, shadows=[((0, 0, 0, 255), 0, 0, blur, 0)])
    frame = Frame(window)
    sigma = blur / 2

    def expected_alpha(px, py):
        cover_x = gaussian_cdf((x0 + size - px) / sigma) - gaussian_cdf((x0 - px) / sigma)
        cover_y = gaussian_cdf((y0 + size - py) / sigma) - gaussian_cdf((y0 - py) / sigma)
        return 255 * cover_x * cover_y

    # Across the right edge at mid-height, and diagonally off the bottom-right corner.
    samples = [(x0 + size + d, y0 + size // 2) for d in (0, 3, 8, 15, 25, 40)]
    samples += [(x0 + size + d, y0 + size + d) for d in (0, 5, 12)]
    for px, py in samples:
        assert abs(frame.at(px, py)[3] - expected_alpha(px + 0.5, py + 0.5)) <= 8, (px, py)
    # Three standard deviations beyond the blur nothing is left.
    assert frame.ink(0, 0, 240, y0 - 4 * int(sigma) - 1) == 0


def test_sharp_shadow_is_the_offset_box_grown_by_its_spread():
    window = Window(120, 120)
    place(window, "box", 20, 20, 40, 40, shadows=[((0, 0, 0, 255), 10, 15, 0, 5)])
    frame = Frame(window)
    # (offset − spread) to (size + offset + spread): x 25..75, y 30..80.
    assert frame.ink_bounds() == (25, 30, 75, 80)
    assert frame.at(50, 50) == (0, 0, 0, 255)


TEXT = dict(text="Hello, world", font_size=24)


def test_text_ink_lies_inside_its_measured_box():
    window = Window(320, 120)
    x, y = 20, 30
    place(window, "text", x, y, 280, 80, fill=(0, 0, 0, 255), **TEXT)
    width, height = window.measure_text(TEXT["text"], font_size=24, max_width=280)
    frame = Frame(window)
    assert frame.ink(x, y, x + math.ceil(width), y + math.ceil(height)) > 100
    left, top, right, bottom = frame.ink_bounds()
    # Anti-aliased edges may touch the pixel just past the measured advance.
    assert left >= x and top >= y
    assert right <= x + math.ceil(width) + 1 and bottom <= y + math.ceil(height)
    # The fill is the text colour.
    assert any(frame.at(px, py) == (0, 0, 0, 255) for px in range(left, right) for py in range(top, bottom))


@pytest.mark.parametrize("props", [
    dict(max_lines=1, overflow="ellipsis"),
    dict(max_lines=1, overflow="clip"),
    dict(wrap="none", overflow="clip"),
])
def test_long_single_line_text_stays_within_its_box(props):
    window = Window(300, 120)
    x, y, width = 20, 20, 120
    text = "A line of text far longer than its box can show in one line"
    place(window, "text", x, y, width, 80, fill=(0, 0, 0, 255), text=text, font_size=16, **props)
    line_height = window.measure_text("A", font_size=16)[1]
    frame = Frame(window)
    left, top, right, bottom = frame.ink_bounds()
    assert left >= x and top >= y
    assert right <= x + width and bottom <= y + math.ceil(line_height)
    # The line reaches close to the box's end rather than stopping after a word.
    assert right >= x + width - 20


def test_ellipsis_line_measures_as_drawn():
    window = Window(300, 80)
    text = "A line of text far longer than its box can show in one line"
    place(window, "text", 0, 0, 120, 40, fill=(0, 0, 0, 255), text=text, max_lines=1, overflow="ellipsis")
    width, _ = window.measure_text(text, max_width=120, max_lines=1, overflow="ellipsis")
    right = Frame(window).ink_bounds()[2]
    assert width <= 120 and right <= math.ceil(width) + 1


def test_text_input_shows_its_placeholder_until_typed_into():
    window = Window(240, 60)
    field = place(window, "text_input", 10, 10, 200, 30, placeholder="Search", fill=(0, 0, 0, 255))
    placeholder = Frame(window)
    assert placeholder.ink(10, 10, 210, 40) > 30
    # 60 % of the text colour's alpha: no pixel of the placeholder is darker than that.
    assert max(placeholder.at(x, y)[3] for x in range(10, 210) for y in range(10, 40)) <= 154
    field.set(text="Search")
    typed = Frame(window)
    assert max(typed.at(x, y)[3] for x in range(10, 210) for y in range(10, 40)) == 255


def thumb_rows(frame, x):
    """The first and the last row + 1 where column x is mostly covered."""
    rows = [y for y in range(frame.height) if frame.at(x, y)[3] >= 128]
    return (rows[0], rows[-1] + 1) if rows else None


# A 100 x 200 view at (10, 10): its vertical thumb lies at x 94-98 of the view, along a
# 196-long track that starts 2 from the top.
@pytest.mark.parametrize("content, offset, thumb", [
    (400, 0, (2, 100)),     # content twice the viewport: 98 long, at 2
    (400, 200, (100, 198)),  # at the maximum it ends 2 above the bottom
    (100000, 0, (2, 34)),   # never shorter than 32
    (200, 0, None),         # everything fits: no thumb
])
def test_scroll_view_thumb_pixels(content, offset, thumb):
    window = Window(120, 220)
    view = place(window, "scroll_view", 10, 10, 100, 200, scrollbar_fill=RED)
    view.add_child(window.create("box", width=100, height=content))
    view.set(scroll_offset=offset)
    frame = Frame(window)
    rows = thumb_rows(frame, 10 + 96)
    if thumb is None:
        assert rows is None
        return
    assert near(rows, (10 + thumb[0], 10 + thumb[1]), 1)
    assert frame.at(10 + 96, 10 + (thumb[0] + thumb[1]) // 2) == RED
    assert frame.at(10 + 93, 10 + (thumb[0] + thumb[1]) // 2)[3] == 0
    assert frame.at(10 + 98, 10 + (thumb[0] + thumb[1]) // 2)[3] == 0


def test_thumbs_default_colour_and_virtual_list_thumb():
    window = Window(240, 220)
    view = place(window, "scroll_view", 0, 0, 100, 200)
    view.add_child(window.create("box", width=100, height=400))
    rows = window.create("virtual_list", item_count=50, item_extent=8, materialize=lambda i: window.create("box"),
                         position="absolute", x=120, y=0, width=100, height=200)
    window.root.add_child(rows)
    frame = Frame(window)
    assert near(frame.at(96, 50), (202, 196, 208, 140), 1)
    # The list's thumb: x from width - 6 to width - 2, the same 98 along 196 from 2.
    assert near(thumb_rows(frame, 120 + 96), (2, 100), 1)
    assert near(frame.at(120 + 95, 50), (202, 196, 208, 140), 1)
    assert frame.at(120 + 93, 50)[3] == 0 and frame.at(120 + 98, 50)[3] == 0
