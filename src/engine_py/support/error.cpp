/*
 * Turns engine error values into Python ValueErrors with fixed messages, and registers FatalError
 * with the module.
 */
#include "engine_py/support/error.h"

namespace nb = nanobind;

namespace zal::py {

void raise(EngineError error) {
    switch (error) {
        case EngineError::canvas_only:
            throw nb::value_error("redraw() applies only to a canvas node");
        case EngineError::cycle_rejected:
            throw nb::value_error("cannot add a node as a child of its own descendant");
        case EngineError::foreign_tree:
            throw nb::value_error("this Node belongs to a different Window's Tree");
        case EngineError::node_missing:
            throw nb::value_error("this Node was destroyed");
    }
    // This is reached only for a value outside the four enumerators, so raise never returns.
    throw nb::value_error("unknown engine error");
}

void bind_errors(nb::module_& m) {
    // With BaseException as its base, an `except Exception` clause does not catch FatalError.
    nb::exception<FatalError>(m, "FatalError", PyExc_BaseException);
}

}  // namespace zal::py
