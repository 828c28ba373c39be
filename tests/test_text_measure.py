import math
import threading

import pytest
from hypothesis import given, settings, strategies as st

import zal


@pytest.fixture(scope="module")
def window():
    return zal.Window()


def one_line_width(window, text, **style):
    return window.measure_text(text, wrap="none", **style)[0]


def test_measure_before_run_gives_positive_size(window):
    width, height = window.measure_text("hello")
    assert width > 0 and height > 0
    assert isinstance(width, float) and isinstance(height, float)


def test_wrap_word_gives_two_lines_and_none_one_wider_line(window):
    full_width, line = window.measure_text("hello world")
    narrow = full_width * 0.7
    width, height = window.measure_text("hello world", max_width=narrow, wrap="word")
    assert height == pytest.approx(2 * line)
    assert width <= narrow
    width, height = window.measure_text("hello world", max_width=narrow, wrap="none")
    assert height == pytest.approx(line)
    assert width > narrow


@pytest.mark.parametrize("overflow", ["clip", "ellipsis"])
def test_max_lines_one_counts_only_the_first_line(window, overflow):
    text = "first\nsecond line is the widest\nthird"
    _, line = window.measure_text("first")
    width, height = window.measure_text(text, max_lines=1, overflow=overflow)
    assert height == pytest.approx(line)
    expected = "first" if overflow == "clip" else "first\u2026"
    assert width == pytest.approx(one_line_width(window, expected))


def test_ellipsis_drops_trailing_space_and_falls_back_to_lone_mark(window):
    with_space = one_line_width(window, "hello \u2026")
    with_letter = one_line_width(window, "hello w\u2026")
    room = (with_space + with_letter) / 2
    width, _ = window.measure_text("hello world", max_width=room, wrap="none", overflow="ellipsis")
    assert width == pytest.approx(one_line_width(window, "hello\u2026"))
    mark = one_line_width(window, "\u2026")
    width, _ = window.measure_text("hello", max_width=mark / 2, wrap="none", overflow="ellipsis")
    assert width == pytest.approx(mark)


def test_style_arguments_change_the_measure(window):
    base, line = window.measure_text("abcd")
    assert window.measure_text("abcd", letter_spacing=2.0)[0] == pytest.approx(base + 8)
    assert window.measure_text("abcd", line_height=2.0)[1] == pytest.approx(32.0)
    assert window.measure_text("abcd", font_size=32)[0] == pytest.approx(base * 2, rel=1e-3)
    assert window.measure_text("abcd", font_weight=500)[0] != base
    assert window.measure_text("abcd", font_family="Hack Nerd Font Mono")[0] != base
    assert window.measure_text("abcd", font_family="No Such Font") == (base, line)


@pytest.mark.parametrize("text", ["\u0300\U0001f1e7", "a\ufe0c\U0001f1e7\U0001f1ea", "\u200d\U0001f1e7 x"])
def test_flag_letters_after_combining_marks_measure(window, text):
    assert window.measure_text(text)[1] > 0


def test_mixed_latin_and_arabic_is_wider_than_latin_alone(window):
    latin = window.measure_text("Hello world")[0]
    assert window.measure_text("Hello \u0645\u0631\u062d\u0628\u0627 world")[0] > latin


@pytest.mark.parametrize(
    "kwargs, message",
    [
        ({"font_style": "oblique"}, "measure_text: `font_style` must be one of: normal, italic"),
        ({"wrap": "char"}, "measure_text: `wrap` must be one of: word, none"),
        ({"overflow": 3}, "measure_text: `overflow` must be one of: clip, ellipsis"),
        ({"font_size": 0}, "measure_text: `font_size` must be a positive number"),
        ({"font_size": math.inf}, "measure_text: `font_size` must be a positive number"),
        ({"font_size": True}, "measure_text: `font_size` must be a positive number"),
        ({"font_size": "12"}, "measure_text: `font_size` must be a positive number"),
        ({"font_size": 1e300}, "measure_text: `font_size` must be a positive number"),
        # the order of the checks: style, wrap, overflow, then size
        ({"font_size": -1, "wrap": "x", "font_style": "y"}, "measure_text: `font_style` must be one of: normal, italic"),
        ({"font_size": -1, "overflow": "x", "wrap": "y"}, "measure_text: `wrap` must be one of: word, none"),
        ({"font_size": -1, "overflow": "x"}, "measure_text: `overflow` must be one of: clip, ellipsis"),
        ({"max_lines": 0}, "measure_text: `max_lines` must be a positive int or None"),
        ({"max_width": -1}, "measure_text: `max_width` must be a non-negative number or None"),
        ({"line_height": 0}, "measure_text: `line_height` must be a positive number"),
        ({"font_weight": 1001}, "measure_text: `font_weight` must be a number from 1 to 1000"),
        ({"letter_spacing": math.nan}, "measure_text: `letter_spacing` must be a number"),
    ],
)
def test_bad_arguments_raise_value_error(window, kwargs, message):
    with pytest.raises(ValueError) as excinfo:
        window.measure_text("text", **kwargs)
    assert str(excinfo.value) == message


def test_registered_font_measures_under_its_family(window):
    import pathlib

    data = (pathlib.Path(__file__).resolve().parent.parent / "assets" / "fonts" / "Hack-Regular.ttf").read_bytes()
    assert zal.register_font(data) == ["Hack"]
    assert window.measure_text("iiii", font_family="Hack")[0] == pytest.approx(
        window.measure_text("MMMM", font_family="Hack")[0]
    )


TEXT = st.text(
    alphabet=st.characters(codec="utf-8", categories=("L", "M", "N", "P", "S", "Z", "Cc", "Cf")),
    max_size=60,
)


@settings(max_examples=150, deadline=None)
@given(
    text=TEXT,
    max_width=st.one_of(st.none(), st.floats(0, 400)),
    wrap=st.sampled_from(["word", "none"]),
    overflow=st.sampled_from(["clip", "ellipsis"]),
    max_lines=st.one_of(st.none(), st.integers(1, 4)),
    font_style=st.sampled_from(["normal", "italic"]),
)
def test_any_text_measures_to_finite_sizes(window, text, max_width, wrap, overflow, max_lines, font_style):
    width, height = window.measure_text(
        text, max_width=max_width, wrap=wrap, overflow=overflow, max_lines=max_lines, font_style=font_style
    )
    assert math.isfinite(width) and math.isfinite(height)
    assert width >= 0 and height > 0


@pytest.mark.parametrize("cols, rows", [(80, 24), (1, 1), (13, 7)])
def test_terminal_boxes_fit_their_grid_of_monospace_cells(window, cols, rows):
    cell_width, cell_height = window.measure_text("M", font_family="Hack Nerd Font Mono", font_size=14)
    terminal = window.create("terminal", shell="/bin/sh", cols=cols, rows=rows)
    assert terminal.get("width") == pytest.approx(cols * cell_width, rel=1e-5)
    assert terminal.get("height") == pytest.approx(rows * cell_height, rel=1e-5)


def measure_on_new_thread(texts, **style):
    """Sizes from the shaper of a thread that has never shaped anything."""
    sizes = []
    thread = threading.Thread(target=lambda: sizes.extend(zal.Window().measure_text(t, **style) for t in texts))
    thread.start()
    thread.join()
    return sizes


@pytest.mark.parametrize("wrap", ["none", "word"])
def test_words_shaped_before_measure_as_on_a_fresh_shaper(wrap):
    # Each thread shapes through its own word cache: this one first learns the words (and
    # streams enough others through to make it evict), then meets them in new orders.
    phrases = ["Tea Time at the office, AVA WAVE To", "Hello \u0645\u0631\u062d\u0628\u0627 world 42",
               "fi fl ffi LAVA T. T  spaced   out"]
    window = zal.Window()
    window.measure_text(" ".join(f"w{n * 7919}" for n in range(20000)))
    for phrase in phrases:
        window.measure_text(phrase)
    texts = [" ".join(reversed(phrase.split(" "))) for phrase in phrases] + ["  ".join(phrases)]
    style = {"wrap": wrap, "max_width": 120.0}
    assert [window.measure_text(text, **style) for text in texts] == measure_on_new_thread(texts, **style)
