"""Simulated clicks per second on a node 20 levels deep in a 5,000-node tree with a click
listener on every ancestor, against QTest.mouseClick on a QPushButton nested 20 widgets deep
among 5,000 widgets in PySide6 (offscreen)."""

import gc

from _common import best_of, qt_application

import zal

TOTAL = 5_000
DEPTH = 20
CLICKS = 2_000


def zal_clicks_per_second():
    window = zal.Window(1200, 800)
    chain = [window.root]
    for _ in range(DEPTH):
        node = window.create("box", padding=1)
        chain[-1].add_child(node)
        chain.append(node)
    # The rest of the tree: wide rows of small boxes beside the chain.
    filler_parent = window.create("box", flex_wrap="wrap", width=600, height=600)
    window.root.add_child(filler_parent)
    for index in range(TOTAL - DEPTH - 2):
        filler_parent.add_child(window.create("box", width=4, height=4))
    deep = chain[-1]
    deep.set(width=20, height=20)
    count = [0]

    def listener(e):
        count[0] += 1

    for node in chain:
        node.on("click", listener)

    window.simulate("click", node=deep)
    assert count[0] == len(chain), count[0]

    def run():
        for _ in range(CLICKS):
            window.simulate("click", node=deep)

    return CLICKS / best_of(3, run)


def qt_clicks_per_second():
    app = qt_application()
    if app is None:
        return None
    from PySide6.QtCore import Qt
    from PySide6.QtTest import QTest
    from PySide6.QtWidgets import QPushButton, QVBoxLayout, QWidget

    top = QWidget()
    top.resize(1200, 800)
    parent = top
    for _ in range(DEPTH - 1):
        child = QWidget(parent)
        QVBoxLayout(parent).addWidget(child)
        parent = child
    button = QPushButton("deep", parent)
    QVBoxLayout(parent).addWidget(button)
    fillers = [QWidget(top) for _ in range(TOTAL - DEPTH - 1)]
    clicked = [0]
    button.clicked.connect(lambda: clicked.__setitem__(0, clicked[0] + 1))
    top.show()
    app.processEvents()
    QTest.mouseClick(button, Qt.LeftButton)
    assert clicked[0] == 1, clicked[0]

    def run():
        for _ in range(CLICKS):
            QTest.mouseClick(button, Qt.LeftButton)

    result = CLICKS / best_of(3, run)
    top.close()
    del fillers
    return result


def main():
    gc.disable()
    ours = zal_clicks_per_second()
    print(f"zal simulate('click')   {ours:10.0f} clicks/s ({DEPTH} levels deep, {TOTAL} nodes, "
          f"{DEPTH + 1} listeners per click)")
    qt = qt_clicks_per_second()
    if qt is not None:
        print(f"Qt QTest.mouseClick     {qt:10.0f} clicks/s")
        print(f"ratio zal / Qt = {ours / qt:.2f} (target at least 5)")


if __name__ == "__main__":
    main()
