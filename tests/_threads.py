"""Running a piece of work on another thread and keeping what it returned or raised."""

import threading


def on_other_thread(work):
    """{"value": result} or {"error": exception}; thread-binding errors are no Exception."""
    outcome = {}

    def body():
        try:
            outcome["value"] = work()
        except BaseException as error:
            outcome["error"] = error

    thread = threading.Thread(target=body)
    thread.start()
    thread.join(10)
    return outcome
