"""Small questions tests ask about nodes through the public API."""


def alive(node):
    """Whether the node a handle names still exists (it was neither destroyed nor collected)."""
    try:
        node.get("kind")
        return True
    except ValueError:
        return False
