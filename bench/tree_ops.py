"""Nanoseconds per node create, add_child and destroy for 100k nodes, against parented
QWidget creation in PySide6 (offscreen)."""

import gc

from _common import best_of, qt_application

import zal

N = 100_000


def zal_figures():
    window = zal.Window()
    root = window.root
    nodes = []

    def create():
        nodes.clear()
        nodes.extend(window.create("box") for _ in range(N))

    def attach():
        for node in nodes:
            root.add_child(node)

    def destroy_last_first():
        for node in reversed(nodes):
            node.destroy()

    def destroy_first_first():
        for node in nodes:
            node.destroy()

    create_s = attach_s = last_s = first_s = float("inf")
    for destroy in (destroy_last_first, destroy_first_first):
        for _ in range(2):
            create_s = min(create_s, best_of(1, create))
            attach_s = min(attach_s, best_of(1, attach))
            elapsed = best_of(1, destroy)
            if destroy is destroy_last_first:
                last_s = min(last_s, elapsed)
            else:
                first_s = min(first_s, elapsed)
    return [seconds / N * 1e9 for seconds in (create_s, attach_s, last_s, first_s)]


def qt_figure():
    app = qt_application()
    if app is None:
        return None
    from PySide6.QtWidgets import QWidget

    parent = QWidget()
    made = []

    def create_parented():
        made.clear()
        made.extend(QWidget(parent) for _ in range(N // 10))

    seconds = best_of(3, create_parented)
    for widget in made:
        widget.deleteLater()
    return seconds / (N // 10) * 1e9


def main():
    gc.disable()
    create_ns, attach_ns, last_ns, first_ns = zal_figures()
    print(f"zal create      {create_ns:8.0f} ns/node")
    print(f"zal add_child   {attach_ns:8.0f} ns/node")
    print(f"zal destroy     {last_ns:8.0f} ns/node (last sibling first)")
    print(f"zal destroy     {first_ns:8.0f} ns/node (first of {N} siblings first: the sibling list shifts)")
    qt_ns = qt_figure()
    if qt_ns is not None:
        ours = create_ns + attach_ns
        print(f"Qt QWidget(parent) {qt_ns:8.0f} ns/widget")
        print(f"ratio zal create+attach / Qt = {ours / qt_ns:.3f} (target at most 0.2: 5x faster)")


if __name__ == "__main__":
    main()
