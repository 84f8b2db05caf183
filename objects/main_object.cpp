#include "objects/main_object.h"

namespace kinetra {

void TMainObject::Draw(gfx::Canvas&, const std::string&, double, double) {}

}  // namespace kinetra
