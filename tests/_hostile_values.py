"""Objects whose number conversions raise, for checking that validation reports them cleanly."""


class RaisingFloat:
    def __float__(self):
        raise RuntimeError("no float")


class RaisingIndex:
    def __index__(self):
        raise ZeroDivisionError
