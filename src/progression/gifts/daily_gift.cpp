#include "progression/gifts/daily_gift.h"

namespace halvane {

}  // namespace halvane
