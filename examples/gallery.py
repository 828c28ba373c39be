"""The demo gallery: one of each node kind."""

import zal

print("zal gallery:", ", ".join(zal.__all__) or "(no classes yet)")
