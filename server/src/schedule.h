// The operator's schedule node ("Tournament Info").
#pragma once

#include <string>

#include "storage.h"

namespace halvane::server {

const char* DefaultScheduleJson();
// Reads the file (or the built-in schedule when file is empty) and writes it as "Tournament Info".
// Throws with a readable message when the file is missing or not a JSON object.
void LoadSchedule(Storage& storage, const std::string& file);

}  // namespace halvane::server
