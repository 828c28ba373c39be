// Errors the binding layer raises: the engine's error values with their exact messages, and
// the fatal error for broken binding invariants (not an `Exception` subclass in Python).
#pragma once

#include <stdexcept>
#include <string>

#include <nanobind/nanobind.h>

namespace zal::py {

class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class EngineError { canvas_only, cycle_rejected, foreign_tree, node_missing };

[[noreturn]] void raise(EngineError error);

// Registers the Python type of FatalError on the module.
void bind_errors(nanobind::module_& m);

}  // namespace zal::py
