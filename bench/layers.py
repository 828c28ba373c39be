"""Popup show/hide cycles per second: an anchored menu shown, laid out (advance(0)) and hidden
in a window of 5,000 nodes, against QMenu.popup() + processEvents() + hide() over a window of
5,000 widgets in PySide6 (offscreen). The same cycle over a window of 50 nodes shows whether
the content beneath is laid out again: it must cost about the same."""

from _common import best_of, box_rows, qt_application

import zal

TOTAL = 5_000
SMALL = 50
ITEMS = 8
CYCLES = 2_000
ROW = 100


def zal_cycles_per_second(total):
    window = zal.Window(1200, 800)
    button = window.create("box", width=80, height=24)
    window.root.add_child(button)
    # The content beneath: rows of small boxes.
    grid = window.create("box", flex_direction="vertical", gap=1)
    window.root.add_child(grid)
    box_rows(window, grid, total - 2, ROW)
    menu = window.create("box", flex_direction="vertical", width=160, padding=4)
    for _ in range(ITEMS):
        menu.add_child(window.create("box", height=22))
    window.advance(0)

    def cycle():
        window.show_layer(menu, anchor=button)
        window.advance(0)
        window.hide_layer(menu)

    window.show_layer(menu, anchor=button)
    window.advance(0)
    assert menu.get("layout_y") == button.get("layout_y") + 24
    window.hide_layer(menu)

    def run():
        for _ in range(CYCLES):
            cycle()

    return CYCLES / best_of(3, run)


def qt_cycles_per_second():
    app = qt_application()
    if app is None:
        return None
    from PySide6.QtCore import QPoint, qInstallMessageHandler
    from PySide6.QtWidgets import QGridLayout, QMenu, QPushButton, QWidget

    # The offscreen platform warns at every popup that it cannot raise or grab.
    qInstallMessageHandler(lambda *message: None)

    top = QWidget()
    top.resize(1200, 800)
    layout = QGridLayout(top)
    button = QPushButton("menu", top)
    layout.addWidget(button, 0, 0)
    cells = []
    for index in range(TOTAL - 2):
        cell = QWidget(top)
        cell.setFixedSize(8, 8)
        layout.addWidget(cell, 1 + index // ROW, index % ROW)
        cells.append(cell)
    menu = QMenu(top)
    for index in range(ITEMS):
        menu.addAction(f"item {index}")
    top.show()
    app.processEvents()
    at = button.mapToGlobal(QPoint(0, button.height()))

    def cycle():
        menu.popup(at)
        app.processEvents()
        menu.hide()

    cycle()
    assert menu.isHidden()

    def run():
        for _ in range(CYCLES):
            cycle()

    result = CYCLES / best_of(3, run)
    top.close()
    del cells
    return result


def main():
    zal_rate = zal_cycles_per_second(TOTAL)
    small_rate = zal_cycles_per_second(SMALL)
    print(f"zal: {zal_rate:,.0f} popup cycles/s over {TOTAL:,} nodes, "
          f"{small_rate:,.0f} over {SMALL} (content cost ratio {small_rate / zal_rate:.2f})")
    qt_rate = qt_cycles_per_second()
    if qt_rate is not None:
        print(f"PySide6 QMenu: {qt_rate:,.0f} popup cycles/s over {TOTAL:,} widgets")
        print(f"time ratio zal/Qt: {qt_rate / zal_rate:.3f} (target <= 0.2)")


if __name__ == "__main__":
    main()
