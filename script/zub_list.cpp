/*
 * Throws the list's two translated errors, keeping their texts out of the template.
 */
#include "script/zub_list.h"
#include "platform/language/user_language.h"

namespace kinetra {

void RaiseListIndexError(std::ptrdiff_t index) {
    // The literal is split because b is a hexadecimal digit and would join the escape.
    throw Error(
        Translated("Listenindex \xFC"
                   "berschreitet das Maximum (%1)",
                   {std::to_string(index)}));
}

void RaiseNullItemError() {
    throw Error(
        Translated("Der Liste wurde kein Objekt \xFC"
                   "bergeben"));
}

}  // namespace kinetra
