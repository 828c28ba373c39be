"""Randomized scrolling: wheels, keys, thumb drags, scroll_into_view, row count and extent
changes, rows kept or dropped by Python and content resizes, with the invariants checked
after every step: offsets within range, exactly the visible rows materialised, no released
row alive that nothing references."""
import random
import weakref

import pytest

import zal

KEYS = ["arrow_up", "arrow_down", "page_up", "page_down", "home", "end", "tab", "arrow_left", "arrow_right"]
LIST_WIDTH = 90


class Probe:
    def __call__(self):
        pass


class ListUnderTest:
    """A list with fixed rows or rows measured through `size_hint`, and the rows Python keeps."""

    def __init__(self, window, rng, x, measured):
        self.window, self.rng, self.x = window, rng, x
        self.heights = {}
        self.kept = {}
        self.probes = []
        self.serial = 0
        sizing = {"size_hint": self.size_hint} if measured else {"item_extent": 15}
        self.node = window.create("virtual_list", item_count=50, materialize=self.materialize,
                                  position="absolute", x=x, y=0, width=LIST_WIDTH, height=120, **sizing)
        window.root.add_child(self.node)

    def materialize(self, index):
        if index in self.kept:
            return self.kept[index]
        self.serial += 1
        row = self.window.create("box", label=f"{index}:{self.serial}")
        probe = Probe()
        row.on("click", probe)
        self.probes.append(weakref.ref(probe))
        return row

    def size_hint(self, index):
        return self.heights.setdefault(index, self.rng.choice([1, 7, 15, 40]))

    def starts(self):
        count = self.node.get("item_count")
        extent = self.node.get("item_extent")
        if extent is not None:
            return [i * extent for i in range(count + 1)]
        total, result = 0.0, []
        for i in range(count):
            result.append(total)
            total += self.size_hint(i)
        return result + [total]

    def check(self):
        starts = self.starts()
        height = self.node.get("layout_height")
        rows = {int(row.get("label").split(":")[0]): row for row in self.node.children()}
        if not rows:
            assert starts[-1] == 0 or height == 0
        else:
            # Layout rounds row positions to whole pixels: the offset is known to within one.
            top = self.node.get("layout_y")
            offsets = [starts[i] - (row.get("layout_y") - top) for i, row in rows.items()]
            low, high = min(offsets) - 1, max(offsets) + 1
            assert high - low <= 3
            assert -1 <= min(offsets) and max(offsets) <= max(starts[-1] - height, 0) + 1

            def visible(offset):
                return {i for i in range(len(starts) - 1) if starts[i + 1] > offset and starts[i] < offset + height}

            # Shown for every offset within the bounds, and for some offset within them.
            might = {i for i in range(len(starts) - 1) if starts[i + 1] > low and starts[i] <= high + height}
            assert visible(low) & visible(high) <= set(rows) <= might
            assert sorted(rows) == list(range(min(rows), max(rows) + 1))
            for i, row in rows.items():
                if i in self.kept:
                    assert row == self.kept[i]
        live = sum(1 for probe in self.probes if probe() is not None)
        kept_hidden = sum(1 for i, row in self.kept.items() if rows.get(i) != row)
        assert live == len(rows) + kept_hidden

    def step(self, action):
        rng = self.rng
        if action == 0:
            self.node.set(item_count=rng.choice([0, 1, 3, 50, 400]))
        elif action == 1:
            if self.node.get("item_extent") is None:
                self.heights.clear()
                self.node.set(item_count=self.node.get("item_count"), size_hint=self.size_hint)
            else:
                self.node.set(item_extent=rng.choice([1, 9.5, 15, 60]))
        elif action == 2 and self.node.children():
            row = rng.choice(self.node.children())
            self.kept[int(row.get("label").split(":")[0])] = row
        elif action == 3 and self.kept:
            del self.kept[rng.choice(list(self.kept))]
        elif action == 4:
            self.node.set(height=rng.choice([0, 30, 120, 300]))
        else:
            x = self.x + LIST_WIDTH - 4
            y = rng.uniform(0, 200)
            self.window.simulate("pointer_down", x=x, y=y)
            self.window.simulate("pointer_move", x=x, y=y + rng.uniform(-300, 300))
            self.window.simulate("pointer_up", x=x, y=y)


class World:
    """A scroll view with focusable nodes at random places, beside a fixed and a measured list."""

    def __init__(self, rng):
        self.rng = rng
        self.window = zal.Window(400, 300)
        self.window.root.set(padding=0)
        self.view = self.window.create("scroll_view", position="absolute", x=0, y=0, width=150, height=200)
        self.window.root.add_child(self.view)
        self.content = self.window.create("box", width=150, height=600)
        self.view.add_child(self.content)
        self.targets = []
        for _ in range(6):
            node = self.window.create("box", position="absolute", x=10, y=rng.randrange(0, 560),
                                      width=20, height=rng.choice([10, 40, 300]), focusable=True)
            self.content.add_child(node)
            self.targets.append(node)
        self.lists = [ListUnderTest(self.window, rng, 200, False), ListUnderTest(self.window, rng, 300, True)]

    def check(self):
        self.window.advance(0)
        view_max = max(self.content.get("layout_height") - 200, 0)
        assert 0 <= self.view.get("scroll_offset") <= view_max
        for rows in self.lists:
            rows.check()

    def step(self):
        rng, window = self.rng, self.window
        action = rng.randrange(8)
        if action == 0:
            window.simulate("wheel", x=rng.choice([50, 240, 340, 180]), y=rng.randrange(0, 200),
                            delta_y=rng.uniform(-600, 600), shift=rng.random() < 0.1)
        elif action == 1:
            if rng.random() < 0.5:
                rng.choice(self.targets).focus()
            window.simulate("key_down", key=rng.choice(KEYS))
        elif action == 2:
            y = rng.uniform(0, 200)
            window.simulate("pointer_down", x=147, y=y)
            window.simulate("pointer_move", x=147, y=y + rng.uniform(-300, 300))
            window.simulate("pointer_up", x=147, y=y)
        elif action == 3:
            rng.choice(self.targets).scroll_into_view()
        elif action == 4:
            self.content.set(height=rng.choice([0, 150, 200, 450, 900]))
        elif action == 5:
            self.view.set(scroll_offset=rng.uniform(0, 1000))
        elif action == 6:
            window.advance(rng.uniform(0, 50))
        else:
            rng.choice(self.lists).step(rng.randrange(6))


@pytest.mark.parametrize("seed", range(6))
def test_random_scrolling_keeps_every_invariant(seed):
    world = World(random.Random(seed))
    world.check()
    for _ in range(300):
        world.step()
        world.check()
