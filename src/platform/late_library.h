#pragma once
// Libraries the first frame does not need (network, sound, PNG writing, the session bus) are opened when
// first used, by their runtime soname, instead of by the loader before main: each costs milliseconds of
// loading and constructors at every start. Each such library has one typed table of the calls we make.
#include <functional>
#include <initializer_list>
#include <string>

namespace halvane {

// Where the one line about a library that cannot be opened goes; standard error until set.
void SetLateLibraryLog(std::function<void(const std::string&)> write);

struct LateSymbol {
  const char* name;
  void** slot;
};

// Opens `soname` and fills every slot, all or nothing. When it cannot, the slots stay null, `error` says
// why, and one line "<soname> could not be loaded (<why>): <without>" is logged.
bool OpenLateLibrary(const char* soname, const char* without, std::initializer_list<LateSymbol> symbols,
                     std::string* error);

// The one line "<soname> could not be loaded (<why>): <without>" said about a library the game goes without.
std::string LateLibraryLine(const char* soname, const std::string& why, const char* without);

// Logs that line, for a library that opened but failed a check of its own afterwards.
void ReportLateLibrary(const char* soname, const std::string& why, const char* without);

// The process's one table of a library, opened at the first call and kept for the run; not Loaded() when
// the machine has no such library. `Table` has Load(), which fills it through OpenLateLibrary.
template <class Table>
const Table& OpenedOnce() {
  static const Table table = [] {
    Table t;
    t.Load();
    return t;
  }();
  return table;
}

}  // namespace halvane

// One entry of a table: the member (typed with decltype(&function) from the library's own header, so the
// compiler checks every call) and the symbol it is found by.
#define HALVANE_LATE(member, symbol) ::halvane::LateSymbol{#symbol, reinterpret_cast<void**>(&(member))}
