"""zal: a retained-mode GUI toolkit for Python with a C++ core."""

from zal._core import *  # noqa: F401,F403
from zal import _core

__all__ = [name for name in dir(_core) if not name.startswith("_")]
