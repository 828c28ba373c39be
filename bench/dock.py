"""Docking: switching the shown panel of a zone between two panels of 500 nodes each and laying
the window out (advance(0)), against QTabWidget.setCurrentIndex() + processEvents() with two
500-widget pages in PySide6 (offscreen); and the cost of one pointer move of a panel drag over
a 10,000-node window, in microseconds."""

from _common import best_of, box_rows, qt_application

import zal

PAGE = 500
ROW = 25
SWITCHES = 2_000
WINDOW_NODES = 10_000
MOVES = 5_000


def zal_page(window, nodes=PAGE):
    """A panel of `nodes` nodes: rows of small boxes."""
    page = window.create("box", flex_direction="vertical", gap=1, flex_grow=1)
    box_rows(window, page, nodes - 1, ROW)
    return page


def zal_switch_seconds():
    window = zal.Window(1200, 800)
    tabs = window.create("box", flex_direction="vertical", width=600, height=600)
    window.root.add_child(tabs)
    tabs.add_child(window.create("box", height=24))  # the framework's tab strip
    window.add_dock_zone("center", tabs, 600.0)
    first, second = zal_page(window), zal_page(window)
    window.dock_panel("center", first)
    window.dock_panel("center", second)
    window.advance(0)

    def run():
        for index in range(SWITCHES):
            window.set_active_panel("center", index % 2)
            window.advance(0)

    assert tabs.children()[-1] == second
    return best_of(3, run) / SWITCHES


def qt_switch_seconds():
    app = qt_application()
    if app is None:
        return None
    from PySide6.QtWidgets import QGridLayout, QTabWidget, QWidget

    top = QTabWidget()
    top.resize(600, 600)
    pages = []
    for name in ("first", "second"):
        page = QWidget()
        layout = QGridLayout(page)
        layout.setSpacing(1)
        for index in range(PAGE - 1):
            cell = QWidget(page)
            cell.setFixedSize(8, 8)
            layout.addWidget(cell, index // ROW, index % ROW)
        top.addTab(page, name)
        pages.append(page)
    top.show()
    app.processEvents()

    def run():
        for index in range(SWITCHES):
            top.setCurrentIndex(index % 2)
            app.processEvents()

    result = best_of(3, run) / SWITCHES
    assert top.currentWidget() is pages[(SWITCHES - 1) % 2]
    top.close()
    return result


def drag_move_microseconds():
    """Per pointer move over the window: (during a drag, without one)."""
    window = zal.Window(1200, 800)
    window.root.set(padding=0, gap=0)
    panels = []
    # Two zones side by side whose panels fill the window up to WINDOW_NODES nodes.
    for side, x in (("left", 0), ("center", 600)):
        container = window.create("box", position="absolute", x=x, y=0, width=600, height=800,
                                  flex_direction="vertical")
        window.root.add_child(container)
        window.add_dock_zone(side, container, 600.0)
        panel = zal_page(window, (WINDOW_NODES - 3) // 2)
        window.dock_panel(side, panel)
        panels.append(panel)
    reports = []
    window.on("dock_target", lambda e: reports.append(e.side))
    window.advance(0)
    points = [(100 + (i * 37) % 1000, 50 + (i * 53) % 700) for i in range(MOVES)]

    def run():
        for x, y in points:
            window.simulate("pointer_move", x=x, y=y)

    plain = best_of(3, run)
    window.start_panel_drag(panels[0])
    dragging = best_of(3, run)
    assert set(reports) == {"left", "center"}
    return dragging / MOVES * 1e6, plain / MOVES * 1e6


def main():
    zal_seconds = zal_switch_seconds()
    print(f"zal: {zal_seconds * 1e6:,.1f} us per switch of two {PAGE}-node panels + advance(0)")
    qt_seconds = qt_switch_seconds()
    if qt_seconds is not None:
        print(f"PySide6 QTabWidget: {qt_seconds * 1e6:,.1f} us per setCurrentIndex + processEvents")
        print(f"time ratio zal/Qt: {zal_seconds / qt_seconds:.4f} (target <= 0.3)")
    dragging, plain = drag_move_microseconds()
    print(f"zal: {dragging:,.1f} us per pointer move during a panel drag over {WINDOW_NODES:,} nodes "
          f"({plain:,.1f} us without a drag: the drag step adds {dragging - plain:,.1f} us)")


if __name__ == "__main__":
    main()
