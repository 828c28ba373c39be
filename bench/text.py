"""measure_text calls per second for 200 distinct paragraphs (20-200 characters) wrapped at
300 px in Roboto 16 px, against PySide6's QFontMetricsF.boundingRect with word wrap and
Roboto loaded from the same bytes; then the rate of re-measuring the same paragraphs.

Paragraphs are drawn from a small vocabulary, as UI text repeats words; zal shapes words
through a cache, so "uncached" means new paragraphs with known words. The "cold" figure
uses paragraphs of never-seen random words, where every word is shaped afresh.

Then one large text: 1 MB made of 100,000 distinct generated words, laid out wrapped at
600 px by measure_text against QTextLayout on the same text, and the memory the calling
thread's word cache holds afterwards."""

import pathlib
import random

from _common import best_of, best_of_each, qt_application

import zal
from zal import _core

PARAGRAPHS = 200
WIDTH = 300.0
ROUNDS = 10
FONT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "fonts" / "Roboto-Regular.ttf"
DOCUMENT_BYTES = 1_000_000
DOCUMENT_WORDS = 100_000
DOCUMENT_WIDTH = 600.0
DOCUMENT_RUNS = 3
LETTERS = "abcdefghijklmnopqrstuvwxyz"
WORDS = (
    "the quick brown fox jumps over lazy dog window layout text engine measure paragraph "
    "shaping glyph cluster line break width height caret selection render frame cache font "
    "family weight size style wrap ellipsis overflow align center start end scroll view"
).split()


def random_word(rng):
    return "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))


def paragraph_sets(count, seed=2026, fresh_words=False):
    """`count` sets of PARAGRAPHS paragraphs, no paragraph repeated anywhere."""
    rng = random.Random(seed)
    seen = set()
    sets = []
    for _ in range(count):
        batch = []
        while len(batch) < PARAGRAPHS:
            target = rng.randint(20, 200)
            words = []
            while len(" ".join(words)) < target:
                words.append(random_word(rng) if fresh_words else rng.choice(WORDS))
            text = " ".join(words)[:target].rstrip()
            if len(text) >= 20 and text not in seen:
                seen.add(text)
                batch.append(text)
        sets.append(batch)
    return sets


def rate(seconds):
    return PARAGRAPHS / seconds


def each_set_once(measure, sets):
    """Work measuring the next unused set of paragraphs each time it runs."""
    fresh = iter(sets)

    def run():
        for text in next(fresh):
            measure(text, max_width=WIDTH)

    return run


def qt_roboto():
    """Roboto 16 px from the same bytes zal uses, or None when PySide6 is not installed."""
    if qt_application() is None:
        return None
    from PySide6.QtGui import QFont, QFontDatabase

    font_id = QFontDatabase.addApplicationFontFromData(FONT.read_bytes())
    font = QFont(QFontDatabase.applicationFontFamilies(font_id)[0])
    font.setPixelSize(16)
    return font


def qt_measure(font):
    from PySide6.QtCore import QRectF, Qt
    from PySide6.QtGui import QFontMetricsF

    metrics = QFontMetricsF(font)
    box = QRectF(0, 0, WIDTH, 1e6)
    flags = int(Qt.TextFlag.TextWordWrap)
    return lambda text, max_width: metrics.boundingRect(box, flags, text)


def paragraph_rates(font):
    """Rates of zal (cold, uncached, cached) and, with a font, Qt (known words, new words);
    zal and Qt take turns so that both see the same load on the machine."""
    window = zal.Window()
    measure = window.measure_text
    zal_cold = each_set_once(measure, paragraph_sets(ROUNDS, seed=7, fresh_words=True))
    zal_sets = paragraph_sets(ROUNDS + 1)
    zal_uncached = each_set_once(measure, zal_sets[:-1])
    warm = zal_sets[-1]
    for text in warm:
        measure(text, max_width=WIDTH)

    def zal_cached():
        for text in warm:
            measure(text, max_width=WIDTH)

    works = [zal_cold, zal_uncached]
    if font is not None:
        works += [each_set_once(qt_measure(font), paragraph_sets(ROUNDS, seed=11, fresh_words=True)),
                  each_set_once(qt_measure(font), paragraph_sets(ROUNDS))]
    seconds = best_of_each(ROUNDS, works)
    return [rate(s) for s in seconds[:2]] + [rate(best_of(20, zal_cached))] + [rate(s) for s in seconds[2:]]


def document(seed):
    """About DOCUMENT_BYTES of text: DOCUMENT_WORDS distinct generated words, each once, then
    words drawn from them again until the size is reached."""
    rng = random.Random(seed)
    seen = set()
    words = []
    while len(words) < DOCUMENT_WORDS:
        word = "".join(rng.choices(LETTERS, k=rng.randint(5, 12)))
        if word not in seen:
            seen.add(word)
            words.append(word)
    size = sum(map(len, words)) + len(words) - 1
    while True:
        word = rng.choice(words)
        if size + 1 + len(word) > DOCUMENT_BYTES:
            return " ".join(words)
        words.append(word)
        size += 1 + len(word)


def zal_document(texts):
    window = zal.Window()
    fresh = iter(texts)
    return lambda: window.measure_text(next(fresh), max_width=DOCUMENT_WIDTH)


def qt_document(texts, font):
    from PySide6.QtCore import QPointF
    from PySide6.QtGui import QTextLayout

    fresh = iter(texts)

    def lay_out():
        layout = QTextLayout(next(fresh), font)
        layout.beginLayout()
        height = 0.0
        while True:
            line = layout.createLine()
            if not line.isValid():
                break
            line.setLineWidth(DOCUMENT_WIDTH)
            line.setPosition(QPointF(0.0, height))
            height += line.height()
        layout.endLayout()

    return lay_out


def main():
    font = qt_roboto()
    cold, uncached, cached, *qt = paragraph_rates(font)
    print(f"zal measure_text, cold (new words): {cold:,.0f} calls/s")
    print(f"zal measure_text, uncached: {uncached:,.0f} calls/s")
    print(f"zal measure_text, cached:   {cached:,.0f} calls/s ({cached / uncached:.1f}x uncached)")
    if qt:
        qt_cold, qt_known = qt
        print(f"Qt boundingRect (word wrap): {qt_known:,.0f} calls/s, with new words: {qt_cold:,.0f} calls/s")
        print(f"ratio zal/Qt cold: {cold / qt_cold:.2f}x, uncached: {uncached / qt_known:.2f}x, "
              f"cached: {cached / qt_known:.1f}x")

    texts = [document(seed) for seed in range(DOCUMENT_RUNS)]
    works = [zal_document(texts)] + ([qt_document(texts, font)] if font is not None else [])
    zal_s, *qt_s = best_of_each(DOCUMENT_RUNS, works)
    size = f"{len(texts[0]) / 1e6:.2f} MB of {DOCUMENT_WORDS:,} distinct words wrapped at {DOCUMENT_WIDTH:.0f} px"
    print(f"zal measure_text, {size}: {zal_s * 1e3:,.0f} ms")
    stats = _core._shaper_stats()
    print(f"zal word cache after it: {stats['words']:,} words in {stats['word_cache_bytes'] / 2**20:.1f} MiB (fixed)")
    if qt_s:
        print(f"Qt QTextLayout, same texts: {qt_s[0] * 1e3:,.0f} ms")
        print(f"ratio zal/Qt large text: {qt_s[0] / zal_s:.2f}x")


if __name__ == "__main__":
    main()
