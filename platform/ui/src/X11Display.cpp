#include "DisplayBackend.h"

DisplayBackend* OpenX11Display() { return nullptr; }
