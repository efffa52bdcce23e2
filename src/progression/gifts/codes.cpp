#include "progression/gifts/codes.h"

namespace halvane {

}  // namespace halvane
