import pathlib

import pytest

import zal

ROBOTO_ITALIC = pathlib.Path("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Italic.ttf")
ASSETS = pathlib.Path(__file__).resolve().parent.parent / "assets" / "fonts"


def test_register_same_font_twice_returns_same_names():
    data = ROBOTO_ITALIC.read_bytes()
    first = zal.register_font(data)
    assert first == ["Roboto"]
    assert zal.register_font(bytes(data)) == first


@pytest.mark.parametrize("file, family", [("Hack-Regular.ttf", "Hack"), ("NotoSansArabic-Regular.ttf", "Noto Sans Arabic")])
def test_register_reports_typographic_family(file, family):
    assert zal.register_font((ASSETS / file).read_bytes()) == [family]


@pytest.mark.parametrize("data", [b"", b"not a font at all", bytes(300)])
def test_register_without_faces_raises(data):
    expected = (
        f"no font faces found in {len(data)} bytes of data -- expected a TrueType/OpenType font or collection"
    )
    with pytest.raises(ValueError) as excinfo:
        zal.register_font(data)
    assert str(excinfo.value) == expected


@pytest.mark.parametrize("data", ["a str", bytearray(b"abc"), None, 12])
def test_register_needs_bytes(data):
    with pytest.raises(TypeError, match="data"):
        zal.register_font(data)
