#include "script/checked_math.h"

#include "platform/error.h"

namespace kinetra {

void RaiseIntOverflow() {
    throw Error(
        "Integer\xFC"
        "berlauf");
}

void RaiseRangeError() {
    throw Error(
        "Fehler bei Bereichspr\xFC"
        "fung");
}

}  // namespace kinetra
