#include "script/zub_list.h"

namespace kinetra {

void RaiseListIndexError(std::ptrdiff_t index) {
    throw Error(
        "Listenindex \xFC"
        "berschreitet das Maximum (" +
        std::to_string(index) + ")");
}

void RaiseNullItemError() {
    throw Error(
        "Der Liste wurde kein Objekt \xFC"
        "bergeben");
}

}  // namespace kinetra
