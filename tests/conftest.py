import os
import sys

# Tests run against the in-tree build (python/zal/_core*.so), whatever else is installed;
# ZAL_PACKAGE_ROOT names another build's package root (the sanitizer build uses it).
_root = os.environ.get("ZAL_PACKAGE_ROOT") or os.path.join(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "python")
sys.path.insert(0, _root)
