"""Scrolling costs.

(a) A 1,000,000-row list of 24-pixel rows, each a box with a text label, filling an 800x600
    window: one page-sized wheel step, then layout, materialisation of the rows that scrolled
    in and a rendered frame (snapshot), against PySide6's QListView over a 1,000,000-row model
    with uniform item sizes (a page step of its scroll bar, then grab()). Target: ratio <= 1.
(b) A wheel step in a scroll view holding 10,000 nodes, laid out and rendered, as a share of
    that tree's full layout from scratch. Target: under 5%.
"""

import random
import time

from _common import median_of, qt_application

import zal

ROWS = 1_000_000
ROW = 24
WIDTH, HEIGHT = 800, 600
STEPS = 60


def zal_list_step():
    window = zal.Window(WIDTH, HEIGHT)
    window.root.set(padding=0)

    def materialize(index):
        row = window.create("box", padding_left=8, align_items="center")
        row.add_child(window.create("text", text=f"Item {index}", width=300, height=20, font_size=14))
        return row

    rows = window.create("virtual_list", item_count=ROWS, item_extent=ROW, materialize=materialize,
                         width=WIDTH, height=HEIGHT)
    window.root.add_child(rows)
    window.snapshot()

    def step():
        window.simulate("wheel", x=WIDTH / 2, y=HEIGHT / 2, delta_y=HEIGHT)
        window.snapshot()

    for _ in range(5):
        step()
    return median_of(STEPS, step)


def qt_list_step():
    app = qt_application()
    if app is None:
        return None
    from PySide6.QtCore import QAbstractListModel, QModelIndex, Qt
    from PySide6.QtWidgets import QAbstractItemView, QListView

    class Model(QAbstractListModel):
        def rowCount(self, parent=QModelIndex()):
            return 0 if parent.isValid() else ROWS

        def data(self, index, role=Qt.ItemDataRole.DisplayRole):
            if role == Qt.ItemDataRole.DisplayRole:
                return f"Item {index.row()}"
            return None

    model = Model()
    view = QListView()
    view.setUniformItemSizes(True)
    view.setVerticalScrollMode(QAbstractItemView.ScrollMode.ScrollPerPixel)
    view.setModel(model)
    view.resize(WIDTH, HEIGHT)
    view.show()
    app.processEvents()
    view.grab()
    bar = view.verticalScrollBar()

    def step():
        bar.setValue(bar.value() + bar.pageStep())
        app.processEvents()
        view.grab()

    for _ in range(5):
        step()
    result = median_of(STEPS, step)
    view.close()
    return result


def scroll_view_share():
    """(step cost, full layout cost) for a scroll view over 10,000 nodes."""
    rng = random.Random(7)
    window = zal.Window(WIDTH, HEIGHT)
    window.root.set(padding=0)
    view = window.create("scroll_view", width=WIDTH, height=HEIGHT)
    window.root.add_child(view)

    def build():
        content = window.create("box", flex_direction="vertical", width=WIDTH)
        for _ in range(1000):
            line = window.create("box", flex_direction="horizontal", gap=4, padding=2)
            for _ in range(9):
                line.add_child(window.create("box", width=rng.randrange(20, 80), height=rng.randrange(10, 30),
                                             fill=(80, 120, 200, 255)))
            content.add_child(line)
        return content

    content = build()
    view.add_child(content)
    window.advance(0)

    def full_layout():
        # The same tree built afresh: nothing cached, everything laid out.
        fresh = build()
        content.remove()
        view.add_child(fresh)
        start = time.perf_counter()
        window.advance(0)
        elapsed = time.perf_counter() - start
        fresh.destroy()
        view.add_child(content)
        window.advance(0)
        return elapsed

    def wheel_step():
        window.simulate("wheel", x=100, y=100, delta_y=37)
        window.advance(0)

    layout = sorted(full_layout() for _ in range(5))[2]
    step = median_of(STEPS, wheel_step)
    return step, layout


def main():
    zal_step = zal_list_step()
    print(f"(a) zal: 1,000,000-row list, page wheel step + layout + rows + 800x600 frame: {zal_step * 1e3:.2f} ms")
    qt_step = qt_list_step()
    if qt_step is not None:
        print(f"(a) Qt QListView: page scroll bar step + grab(): {qt_step * 1e3:.2f} ms")
        print(f"(a) ratio zal/Qt: {zal_step / qt_step:.2f} (target <= 1.0)")
    step, layout = scroll_view_share()
    print(f"(b) scroll view of 10,000 nodes: wheel step {step * 1e3:.3f} ms, full layout {layout * 1e3:.2f} ms, "
          f"share {step / layout * 100:.2f}% (target < 5%)")


if __name__ == "__main__":
    main()
