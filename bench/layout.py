"""Layout time of zal against stretchable (a reference flex/grid engine) on the same trees:
a full layout, and a re-layout after one leaf changed, for (a) a 10,000-node nested flex tree,
(b) a 2,000-item auto-placed grid and (c) that grid measured by a column before it is placed.
Only layout is timed, never tree building."""

import gc

from _common import median_of

import zal

RUNS = 7


# --- the trees, described once and built in both engines -------------------------------

def flex_shape():
    """root(column) > 10 sections(row, wrap) > 10 rows(row) > 99 growing leaves: 10,111 nodes."""
    return {"sections": 10, "rows": 10, "leaves": 99}


def build_zal_flex(window):
    shape = flex_shape()
    root = window.create("box", width=1920, height=1080, flex_direction="vertical")
    leaves = []
    for _ in range(shape["sections"]):
        section = window.create("box", flex_grow=1, flex_direction="vertical")
        root.add_child(section)
        for _ in range(shape["rows"]):
            row = window.create("box", flex_grow=1, padding=1, gap=1)
            section.add_child(row)
            for _ in range(shape["leaves"]):
                leaf = window.create("box", width=10, height=8, flex_grow=1)
                row.add_child(leaf)
                leaves.append(leaf)
    return root, leaves


def build_stretchable_flex():
    from stretchable import Node
    import stretchable.style as s

    shape = flex_shape()
    root = Node(size=(1920, 1080), flex_direction=s.FlexDirection.COLUMN)
    leaves = []
    for _ in range(shape["sections"]):
        section = Node(flex_grow=1, flex_direction=s.FlexDirection.COLUMN)
        root.add(section)
        for _ in range(shape["rows"]):
            row = Node(flex_grow=1, padding=1, gap=1)
            section.add(row)
            for _ in range(shape["leaves"]):
                leaf = Node(size=(10, 8), flex_grow=1)
                row.add(leaf)
                leaves.append(leaf)
    return root, leaves


def build_zal_grid(window, in_column=False):
    """2,000 auto-placed items; with `in_column` the grid has no height and sits in a column
    that measures it before placing it."""
    top = window.create("box", width=1920, height=1080, flex_direction="vertical")
    grid = window.create("box", width=1920, height=1080, display="grid",
                         grid_template_columns="repeat(auto_fill, 60)", grid_auto_rows="minmax(20, auto)",
                         gap=2)
    if in_column:
        grid.set(width="auto", height="auto")  # stretched across the column, as tall as its rows
        top.add_child(grid)
    leaves = []
    for i in range(2000):
        leaf = window.create("box", height=10 + i % 7)
        grid.add_child(leaf)
        leaves.append(leaf)
    return (top if in_column else grid), leaves


def build_stretchable_grid(in_column=False):
    from stretchable import Node
    import stretchable.style as s
    from stretchable.style import AUTO

    grid = Node(size=(AUTO, AUTO) if in_column else (1920, 1080), display=s.Display.GRID, gap=2,
                grid_template_columns=[s.GridTrackSizing.from_inline("repeat(auto-fill, 60px)")],
                grid_auto_rows=[s.GridTrackSize.from_inline("minmax(20px, auto)")])
    leaves = []
    for i in range(2000):
        leaf = Node(size=(AUTO, 10 + i % 7))
        grid.add(leaf)
        leaves.append(leaf)
    if not in_column:
        return grid, leaves
    top = Node(size=(1920, 1080), flex_direction=s.FlexDirection.COLUMN)
    top.add(grid)
    return top, leaves


# --- timing -------------------------------------------------------------------------------

def time_zal(root, leaves, leaf_prop):
    """Full layout: the top gets a width it never had, so every node sees new constraints."""
    widths = iter(range(1900, 1900 + 2 * RUNS))  # never repeated: no cached result fits

    def full():
        root.set(width=next(widths))
        root.get("layout_width")

    full_s = median_of(RUNS, full)
    leaf = leaves[len(leaves) // 2]
    sizes = iter([12, 10] * RUNS)

    def one_leaf():
        leaf.set(**{leaf_prop: next(sizes)})
        root.get("layout_width")

    return full_s, median_of(RUNS, one_leaf)


def time_stretchable(root, leaves, leaf_style):
    from stretchable.style import Style

    import attrs

    widths = iter(range(1900, 1900 + 2 * RUNS))  # never repeated: no cached result fits

    def full():
        root.style = attrs.evolve(root.style, size=(next(widths), 1080))
        root.compute_layout()

    full_s = median_of(RUNS, full)
    leaf = leaves[len(leaves) // 2]
    sizes = iter([12, 10] * RUNS)

    def one_leaf():
        leaf.style = leaf_style(next(sizes))
        root.compute_layout()

    return full_s, median_of(RUNS, one_leaf)


def report(name, ours, reference):
    full_ratio = ours[0] / reference[0]
    relayout_share = ours[1] / ours[0]
    print(f"{name}")
    print(f"  full layout     zal {ours[0] * 1e3:8.2f} ms   stretchable {reference[0] * 1e3:8.2f} ms   "
          f"ratio {full_ratio:.3f} (target < 1.0)")
    print(f"  one-leaf change zal {ours[1] * 1e3:8.3f} ms   stretchable {reference[1] * 1e3:8.3f} ms   "
          f"ratio {ours[1] / reference[1]:.3f}; zal re-layout = {relayout_share * 100:.1f}% of full (target < 5%)")


def main():
    try:
        import stretchable  # noqa: F401
    except ImportError:
        print("stretchable is not installed (pip install stretchable): nothing to compare against")
        return
    from stretchable.style import AUTO, Style

    gc.disable()
    window = zal.Window()

    # A leaf's width: only its row redistributes, nothing above it changes size.
    root, leaves = build_zal_flex(window)
    root.get("layout_width")
    ours = time_zal(root, leaves, "width")
    sroot, sleaves = build_stretchable_flex()
    sroot.compute_layout()
    reference = time_stretchable(sroot, sleaves, lambda w: Style(size=(w, 8), flex_grow=1))
    report("(a) nested flex tree, 10,111 nodes", ours, reference)

    # An item's height: its row track may change, so the grid sizes its tracks again.
    root, leaves = build_zal_grid(window)
    root.get("layout_width")
    ours = time_zal(root, leaves, "height")
    sroot, sleaves = build_stretchable_grid()
    sroot.compute_layout()
    reference = time_stretchable(sroot, sleaves, lambda h: Style(size=(AUTO, h)))
    report("(b) auto-placed grid, 2,000 items", ours, reference)

    # The same grid without a height, in a column: measured, then placed.
    root, leaves = build_zal_grid(window, in_column=True)
    root.get("layout_width")
    ours = time_zal(root, leaves, "height")
    sroot, sleaves = build_stretchable_grid(in_column=True)
    sroot.compute_layout()
    reference = time_stretchable(sroot, sleaves, lambda h: Style(size=(AUTO, h)))
    report("(c) the grid of (b) with an auto height in a column", ours, reference)


if __name__ == "__main__":
    main()
