"""Full-frame render time at 1920x1080: 1,000 rounded boxes with soft shadows and 1,000
text labels, through Window.snapshot, against PySide6's QPainter drawing the same
primitives into a QImage, with a bare frame copy as the floor.

snapshot() lays the window out, clears and paints the frame and converts it to
straight-alpha RGBA bytes. The same snapshot of an empty window (layout of one node,
clear and conversion) is timed too; the difference is the painting itself.
"""

import math

import _common

import zal

WIDTH, HEIGHT = 1920, 1080
COLS, ROWS = 40, 25  # 1,000 cells of 48 x 43
CELL_W, CELL_H = WIDTH // COLS, HEIGHT // ROWS
BOX_W, BOX_H, RADIUS = 42, 36, 8
SHADOW = ((20, 10, 40, 70), 0, 3, 10, 0)  # colour, offset x, offset y, blur, spread
RUNS = 12


def cells():
    for i in range(COLS * ROWS):
        col, row = i % COLS, i // COLS
        hue = (i * 37) % 255
        yield i, 3 + col * CELL_W, 3 + row * CELL_H, (hue, 120, 255 - hue, 255)


def zal_window():
    window = zal.Window(WIDTH, HEIGHT)
    window.root.set(fill=(246, 244, 250, 255), padding=0)
    for i, x, y, color in cells():
        box = window.create("box", position="absolute", x=x, y=y, width=BOX_W, height=BOX_H, fill=color,
                            corner_radius=RADIUS, shadows=[SHADOW])
        window.root.add_child(box)
    for i, x, y, _ in cells():
        text = window.create("text", position="absolute", x=x + 4, y=y + 10, width=BOX_W - 4, height=16,
                             text=f"#{i}", font_size=12, fill=(255, 255, 255, 255))
        window.root.add_child(text)
    return window


def blurred_mask(width, height, radius, sigma):
    """Alpha of a rounded rectangle convolved with a Gaussian, with a 3-sigma margin (pure Python, once)."""
    margin = math.ceil(3 * sigma)
    w, h = width + 2 * margin, height + 2 * margin

    def inside(px, py):
        x, y = px + 0.5 - margin, py + 0.5 - margin
        if not (0 <= x <= width and 0 <= y <= height):
            return 0.0
        cx = min(max(x, radius), width - radius)
        cy = min(max(y, radius), height - radius)
        return 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius else 0.0

    kernel = [math.exp(-(k * k) / (2 * sigma * sigma)) for k in range(-margin, margin + 1)]
    total = sum(kernel)
    kernel = [k / total for k in kernel]
    plane = [[inside(x, y) for x in range(w)] for y in range(h)]

    def blur_rows(rows):
        return [[sum(kernel[k] * row[x + k - margin] for k in range(len(kernel)) if 0 <= x + k - margin < len(row))
                 for x in range(len(row))] for row in rows]

    plane = blur_rows(plane)
    plane = [list(col) for col in zip(*blur_rows([list(col) for col in zip(*plane)]))]
    return w, h, margin, plane


def qt_frame_painter():
    app = _common.qt_application()
    if app is None:
        return None
    from PySide6.QtCore import QRectF, Qt
    from PySide6.QtGui import QColor, QFont, QImage, QPainter

    color, dx, dy, blur, _ = SHADOW
    mw, mh, margin, plane = blurred_mask(BOX_W, BOX_H, RADIUS, blur / 2)
    shadow = QImage(mw, mh, QImage.Format_ARGB32_Premultiplied)
    for y in range(mh):
        for x in range(mw):
            a = plane[y][x] * color[3] / 255
            shadow.setPixelColor(x, y, QColor(color[0], color[1], color[2], round(255 * a)))
    image = QImage(WIDTH, HEIGHT, QImage.Format_ARGB32_Premultiplied)
    font = QFont()
    font.setPixelSize(12)
    layout = list(cells())
    colors = {c: QColor(*c) for _, _, _, c in layout}
    white = QColor(255, 255, 255)
    background = QColor(246, 244, 250)

    def paint():
        image.fill(background)
        p = QPainter(image)
        p.setRenderHint(QPainter.Antialiasing)
        p.setRenderHint(QPainter.TextAntialiasing)
        p.setPen(Qt.NoPen)
        for _, x, y, c in layout:
            p.drawImage(x + dx - margin, y + dy - margin, shadow)
            p.setBrush(colors[c])
            p.drawRoundedRect(QRectF(x, y, BOX_W, BOX_H), RADIUS, RADIUS)
        p.setFont(font)
        p.setPen(white)
        for i, x, y, _ in layout:
            p.drawText(QRectF(x + 4, y + 10, BOX_W - 4, 16), Qt.AlignLeft | Qt.AlignTop, f"#{i}")
        p.end()

    return paint


def main():
    window = zal_window()
    window.snapshot()  # first frame: shapes text, fills the outline and shadow caches
    full = _common.best_of(RUNS, window.snapshot)
    # Opaque like the full frame, so converting it costs the same.
    empty_window = zal.Window(WIDTH, HEIGHT)
    empty_window.root.set(fill=(246, 244, 250, 255))
    empty_window.snapshot()
    empty = _common.best_of(RUNS, empty_window.snapshot)
    frame = bytearray(WIDTH * HEIGHT * 4)
    copy = _common.best_of(RUNS * 4, lambda: bytes(frame))

    print(f"zal snapshot, 1,000 shadowed rounded boxes + 1,000 labels: {full * 1e3:7.2f} ms")
    print(f"zal snapshot, empty window (layout, clear, RGBA conversion): {empty * 1e3:7.2f} ms")
    print(f"zal painting alone (difference):                       {(full - empty) * 1e3:7.2f} ms")
    print(f"floor: one 1920x1080x4 frame copy:                     {copy * 1e3:7.2f} ms")
    paint = qt_frame_painter()
    if paint is None:
        return
    paint()
    qt = _common.best_of(RUNS, paint)
    print(f"PySide6 QPainter into a QImage, same primitives:       {qt * 1e3:7.2f} ms")
    print(f"ratio zal painting / QPainter: {(full - empty) / qt:.2f}x; zal snapshot / QPainter: {full / qt:.2f}x")


if __name__ == "__main__":
    main()
