/*
 * Validates a batch of node properties. An empty dict yields no changes, a key that is not a str
 * raises TypeError, and a str key raises ValueError with the unknown-property message. apply
 * changes nothing.
 */
#include "engine_py/node_props.h"

#include <nanobind/stl/string.h>

#include "engine_py/property_names.h"

namespace nb = nanobind;

namespace zal::py::node_props {

std::vector<Change> parse_all(nb::dict props, const core::NodeKind&) {
    std::vector<Change> changes;
    for (auto [key, value] : props) {
        if (!nb::isinstance<nb::str>(key)) throw nb::type_error("property names must be str");
        const std::string name = nb::cast<std::string>(key);
        throw nb::value_error(unknown_property_message(name).c_str());
    }
    return changes;
}

void apply(const WindowShared&, core::NodeId, std::vector<Change>) {}

}  // namespace zal::py::node_props
