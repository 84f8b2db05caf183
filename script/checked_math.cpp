/*
 * Raises the failures of the checked arithmetic as kinetra::Error with translated text.
 */
#include "script/checked_math.h"

#include "platform/error.h"
#include "platform/language/user_language.h"

namespace kinetra {

void RaiseIntOverflow() {
    // Split so that \xFC does not take the b and e as hex digits.
    throw Error(
        Translated("Integer\xFC"
                   "berlauf"));
}

void RaiseRangeError() {
    throw Error(
        Translated("Fehler bei Bereichspr\xFC"
                   "fung"));
}

}  // namespace kinetra
