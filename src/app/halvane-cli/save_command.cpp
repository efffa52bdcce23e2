/*
 * Turns a save file into readable text and back, through two subcommands of one parent that
 * requires exactly one of them. Dump reads the bytes, decodes them and prints the record; build
 * parses the text, encodes the record, then checks its size and the target folder's lock before it
 * writes. A step that fails prints a message to standard error, sets exit code 1 and ends the
 * callback, so no later step runs.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <iostream>
#include <sstream>

#include "commands.h"
#include "persistence/player_data_text.h"
#include "persistence/save_file.h"
#include "run/data_lock.h"

namespace halvane::cli {

void AddSaveCommand(CLI::App& app) {
  auto* save = app.add_subcommand("save", "the save file to and from its text form");
  save->require_subcommand(1);

  auto* dump = save->add_subcommand("dump", "print a save file's record in text form");
  // The option writes to this string during parsing, after this function has returned; the
  // callback's copy of the pointer keeps it alive until then.
  auto dumpPath = std::make_shared<std::string>();
  dump->add_option("file", *dumpPath, "save file")->required()->check(CLI::ExistingFile);
  dump->callback([dumpPath] {
    std::string error;
    auto bytes = ReadFileBytes(*dumpPath, &error);
    if (!bytes) {
      std::cerr << "save dump: " << error << '\n';
      ExitCode() = 1;
      return;
    }
    DecodeResult r = DecodeSave(*bytes);
    if (!r) {
      std::cerr << "save dump: " << *dumpPath << ": " << r.error << '\n';
      ExitCode() = 1;
      return;
    }
    std::cout << DumpText(*r.record);
  });

  auto* build = save->add_subcommand("build", "write a save file from its text form");
  auto in = std::make_shared<std::string>(), out = std::make_shared<std::string>();
  build->add_option("input", *in, "text form")->required()->check(CLI::ExistingFile);
  build->add_option("output", *out, "save file to write")->required();
  build->callback([in, out] {
    std::ifstream file(*in);
    if (!file) {
      std::cerr << "save build: cannot read " << *in << '\n';
      ExitCode() = 1;
      return;
    }
    std::stringstream ss;
    ss << file.rdbuf();
    ParseTextResult r = ParseText(ss.str());
    if (!r) {
      std::cerr << "save build: " << *in << ": " << r.error << '\n';
      ExitCode() = 1;
      return;
    }
    std::vector<uint8_t> bytes = EncodeSave(*r.record);
    if (bytes.size() > kMaxSaveFileBytes) {
      // The game's reader refuses such a file, so it is never written.
      std::cerr << "save build: the record is " << bytes.size() << " bytes; a save file holds at most "
                << kMaxSaveFileBytes << '\n';
      ExitCode() = 1;
      return;
    }
    std::string error;
    // Writing into a data folder a game runs from would be lost at its next save, or undo it.
    std::optional<DataDirLock> lock;
    std::string folder = std::filesystem::path(*out).parent_path().string();
    // A bare file name such as "new.dat" has an empty parent path, so "." is checked in its place.
    // A lock that is taken stays in `lock` until the callback returns, which covers the write
    // below.
    if (!DataDirLock::TakeIfDataDir(folder.empty() ? "." : folder, lock, &error)) {
      std::cerr << "save build: " << error << '\n';
      ExitCode() = 1;
      return;
    }
    if (!WriteFileAtomic(*out, bytes, &error)) {
      std::cerr << "save build: " << error << '\n';
      ExitCode() = 1;
    }
  });
}

}  // namespace halvane::cli
