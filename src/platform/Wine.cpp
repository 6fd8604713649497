#include "platform/Wine.h"

namespace tavik::platform {

// Wine runs Windows programs; a program built for this system is never one.
bool runningUnderWine() { return false; }

}  // namespace tavik::platform
