"""Virtual lists: exactly the visible rows exist, materialised by Python in ascending order,
measured through `size_hint` or sized by `item_extent`; rows scrolled out are released and
freed unless Python keeps them; bad callback results are logged and never corrupt the rows."""
import weakref

import pytest

import zal


class Probe:
    """A listener whose life shows whether the row it listens on still exists."""

    def __call__(self):
        pass


class Rows:
    """A 100 x 100 list at the window's origin whose rows are labelled with their index."""

    def __init__(self, count=1000, extent=20, size_hint=None, keep=False):
        self.window = zal.Window(400, 300)
        self.window.root.set(padding=0)
        self.calls = []
        self.kept = {} if keep else None
        self.probes = []
        sizing = {"size_hint": size_hint} if size_hint else {"item_extent": extent}
        self.list = self.window.create("virtual_list", item_count=count, materialize=self.materialize,
                                       position="absolute", x=0, y=0, width=100, height=100, **sizing)
        self.window.root.add_child(self.list)

    def materialize(self, index):
        self.calls.append(index)
        if self.kept is not None and index in self.kept:
            return self.kept[index]
        row = self.window.create("box", label=str(index))
        probe = Probe()
        row.on("click", probe)
        self.probes.append(weakref.ref(probe))
        if self.kept is not None:
            self.kept[index] = row
        return row

    def shown(self):
        return sorted(int(row.get("label")) for row in self.list.children())

    def live_rows(self):
        return sum(1 for probe in self.probes if probe() is not None)

    def scroll(self, delta):
        self.window.simulate("wheel", node=self.list, delta_y=delta)
        self.window.advance(0)


@pytest.mark.parametrize("delta, shown", [
    (0, range(0, 5)),
    (30, range(1, 7)),      # row 1 spans 20-40 and row 6 starts at 120, before 130
    (20, range(1, 6)),      # row 0 only touches the top edge, row 6 the bottom one
    (10 ** 9, range(995, 1000)),
])
def test_exactly_the_visible_rows_exist_in_place(delta, shown):
    rows = Rows()
    rows.scroll(delta)
    assert rows.shown() == list(shown)
    offset = min(delta, 1000 * 20 - 100)
    for row in rows.list.children():
        assert row.get("layout_y") == int(row.get("label")) * 20 - offset
        assert (row.get("layout_width"), row.get("layout_height")) == (100.0, 20.0)


def test_rows_are_materialised_once_in_ascending_order_and_the_rest_released():
    rows = Rows()
    rows.window.advance(0)
    assert rows.calls == [0, 1, 2, 3, 4]
    rows.window.advance(0)
    assert rows.calls == [0, 1, 2, 3, 4]
    rows.scroll(50)
    assert rows.calls == [0, 1, 2, 3, 4, 5, 6, 7]
    assert rows.shown() == [2, 3, 4, 5, 6, 7] and rows.live_rows() == 6


def test_a_referenced_row_survives_scrolling_out_and_is_shown_again():
    rows = Rows(keep=True)
    rows.window.advance(0)
    first = rows.kept[0]
    first.set(fill=(1, 2, 3, 255))
    rows.scroll(200)
    assert first.parent() is None and first.get("fill") == (1, 2, 3, 255)
    rows.scroll(-200)
    assert first.parent() == rows.list and rows.shown() == [0, 1, 2, 3, 4]
    assert rows.calls.count(0) == 2


@pytest.mark.parametrize("bad, shown", [(-1, "-1"), (float("nan"), "NaN"), ("tall", "'tall'"), (None, "None")])
def test_a_bad_size_hint_is_logged_and_asked_again_next_layout(capfd, bad, shown):
    answers = {"value": bad}
    asked = []

    def size_hint(index):
        asked.append(index)
        return answers["value"] if index == 0 else 10

    rows = Rows(count=20, size_hint=size_hint)
    rows.window.advance(0)
    err = capfd.readouterr().err
    assert f"size_hint(0) must return a non-negative number, got {shown}" in err
    assert "uncaught exception in a Python callback" in err
    assert rows.shown() == [] and asked == [0]
    answers["value"] = 30
    rows.window.advance(0)
    assert asked[1:] == list(range(20))
    # Row 0 spans 0-30 and then every row 10: rows 0 to 7 reach into the first 100.
    assert rows.shown() == list(range(8))
    assert [row.get("layout_y") for row in sorted(rows.list.children(), key=lambda r: int(r.get("label")))][:3] == \
        [0.0, 30.0, 40.0]


def test_a_raising_size_hint_is_logged(capfd):
    def size_hint(index):
        raise RuntimeError("no height for you")

    rows = Rows(count=3, size_hint=size_hint)
    rows.window.advance(0)
    assert "no height for you" in capfd.readouterr().err
    assert rows.shown() == []


def test_measured_rows_follow_their_sizes():
    rows = Rows(count=100, size_hint=lambda i: 10 + 10 * (i % 2))
    rows.scroll(45)
    # Rows alternate 10 and 20 high: the viewport 45-145 meets rows 3 (40-60) to 9 (135-145).
    starts = [sum(10 + 10 * (j % 2) for j in range(i)) for i in range(101)]
    expected = [i for i in range(100) if starts[i + 1] > 45 and starts[i] < 145]
    assert rows.shown() == expected
    for row in rows.list.children():
        index = int(row.get("label"))
        assert row.get("layout_y") == starts[index] - 45
        assert row.get("layout_height") == starts[index + 1] - starts[index]


def refusing(window, rows, choice):
    other = zal.Window(100, 100)
    return {
        "none": None,
        "another window's node": other.create("box"),
        "the list itself": rows.list,
        "an ancestor": window.root,
        "a shown row": rows.list.children()[0] if rows.list.children() else None,
    }[choice]


@pytest.mark.parametrize("choice, message", [
    ("none", "TypeError: materialize(3) must return a Node made by this window"),
    ("another window's node", "TypeError: materialize(3) must return a Node made by this window"),
    ("the list itself", "ValueError: materialize(3) must return a Node that can be a row of this list"),
    ("an ancestor", "ValueError: materialize(3) must return a Node that can be a row of this list"),
    ("a shown row", "ValueError: materialize(3) must return a Node that can be a row of this list"),
])
def test_a_bad_materialize_result_is_logged_and_ends_that_lists_pass(capfd, choice, message):
    rows = Rows()
    real = rows.materialize

    def materialize(index):
        if index == 3:
            rows.calls.append(index)
            return refusing(rows.window, rows, choice)
        return real(index)

    rows.list.set(materialize=materialize)
    rows.window.advance(0)
    assert message in capfd.readouterr().err
    assert rows.calls == [0, 1, 2, 3] and rows.shown() == [0, 1, 2]
    rows.calls.clear()
    rows.window.advance(0)
    assert rows.calls == [3]  # tried again next layout, from the first missing row
    for row in rows.list.children():
        assert row.get("layout_y") == int(row.get("label")) * 20


def test_a_raising_materialize_is_logged(capfd):
    rows = Rows()

    def materialize(index):
        raise KeyError("row gone")

    rows.list.set(materialize=materialize)
    rows.window.advance(0)
    assert "KeyError: 'row gone'" in capfd.readouterr().err
    assert rows.shown() == []


@pytest.mark.parametrize("change", [{"item_count": 1000}, {"item_extent": 25}, {"materialize": None}])
def test_count_extent_or_callback_changes_release_every_row(change):
    rows = Rows()
    rows.scroll(100)
    if change == {"materialize": None}:
        change = {"materialize": rows.materialize}
    before = len(rows.calls)
    rows.list.set(**change)
    assert rows.list.children() == []
    rows.window.advance(0)
    extent = change.get("item_extent", 20)
    offset = 0 if "item_count" in change else 100
    assert rows.shown() == [i for i in range(1000) if (i + 1) * extent > offset and i * extent < offset + 100]
    assert len(rows.calls) > before and rows.live_rows() == len(rows.shown())


def test_shrinking_rows_keep_the_offset_within_them():
    rows = Rows()
    rows.scroll(10 ** 9)
    rows.list.set(item_extent=1)  # 1000 rows of 1: the largest offset is 900
    rows.window.advance(0)
    assert rows.shown() == list(range(900, 1000))
    assert rows.list.children()[0].get("layout_y") in {float(i - 900) for i in range(900, 1000)}


def test_a_virtual_list_never_fires_scroll():
    rows = Rows()
    fired = []
    rows.list.on("scroll", lambda: fired.append(1))
    rows.scroll(50)
    rows.window.simulate("pointer_down", x=97, y=10)
    rows.window.simulate("pointer_move", x=97, y=60)
    rows.window.advance(0)
    assert fired == [] and rows.shown()[0] > 2


def test_dragging_the_lists_thumb_over_the_free_track_reaches_the_end():
    rows = Rows()
    rows.window.advance(0)
    # Track 96, thumb 32 (its minimum): 64 of free track for 19900 of offsets.
    rows.window.simulate("pointer_down", x=100 - 4, y=10)
    rows.window.simulate("pointer_move", x=100 - 4, y=10 + 64)
    rows.window.simulate("pointer_up", x=100 - 4, y=10 + 64)
    rows.window.advance(0)
    assert rows.shown() == list(range(995, 1000))
    for row in rows.list.children():
        assert row.get("layout_y") == int(row.get("label")) * 20 - 19900


def test_ten_million_fixed_rows_cost_only_their_viewport():
    rows = Rows(count=10 ** 7)
    rows.scroll(10 ** 12)
    assert rows.shown() == list(range(10 ** 7 - 5, 10 ** 7))
    assert len(rows.calls) == 10
    assert rows.live_rows() == 5


def test_wheel_over_a_row_scrolls_its_list():
    rows = Rows()
    rows.window.advance(0)
    rows.window.simulate("wheel", x=50, y=50, delta_y=40)
    rows.window.advance(0)
    assert rows.shown() == list(range(2, 7))


def test_rows_removed_or_destroyed_by_python_are_materialised_again():
    rows = Rows()
    rows.window.advance(0)
    children = {int(row.get("label")): row for row in rows.list.children()}
    children[1].destroy()
    children[2].remove()
    rows.window.advance(0)
    assert rows.shown() == [0, 1, 2, 3, 4]
    assert rows.calls == [0, 1, 2, 3, 4, 1, 2]
