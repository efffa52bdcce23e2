#include "platform/late_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace halvane {

namespace {
std::mutex logMutex;
std::function<void(const std::string&)>& LogSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void SetLateLibraryLog(std::function<void(const std::string&)> write) {
  std::lock_guard lock(logMutex);
  LogSink() = std::move(write);
}

bool OpenLateLibrary(const char* soname, const char* without, std::initializer_list<LateSymbol> symbols,
                     std::string* error) {
  std::string why;
  // RTLD_LOCAL: the library's names stay out of the program's; only the table reaches them.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    why = e ? e : "not found";
  } else {
    for (const LateSymbol& s : symbols) {
      *s.slot = dlsym(handle, s.name);
      if (!*s.slot) {
        why = std::string("it has no ") + s.name;
        break;
      }
    }
  }
  if (why.empty()) return true;  // kept open for the rest of the run: its threads and atexit hooks may outlive any user
  for (const LateSymbol& s : symbols) *s.slot = nullptr;
  if (handle) dlclose(handle);
  if (error) *error = why;
  ReportLateLibrary(soname, why, without);
  return false;
}

std::string LateLibraryLine(const char* soname, const std::string& why, const char* without) {
  return std::string(soname) + " could not be loaded (" + why + "): " + without;
}

void ReportLateLibrary(const char* soname, const std::string& why, const char* without) {
  const std::string line = LateLibraryLine(soname, why, without);
  std::lock_guard lock(logMutex);
  if (LogSink()) LogSink()(line);
  else std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace halvane
