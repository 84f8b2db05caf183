#include "objects/main_object.h"
