import os
import sys

# Tests run against the in-tree build (python/zal/_core*.so), whatever else is installed.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "python"))
