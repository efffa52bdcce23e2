#include "core/int_select.h"

namespace halvane {

}  // namespace halvane
