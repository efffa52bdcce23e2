#pragma once
// Runs the reference save peer (the .NET BinaryFormatter on Mono) from tests.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace halvane::test {

// True when the peer script and mono are both there; tests skip otherwise.
bool PeerAvailable();

struct PeerWriteResult {
  std::optional<std::vector<uint8_t>> bytes;  // set when the peer accepted the text
  std::string output;                         // what it printed
};
// "nrbf-peer write": the text form to a save file.
PeerWriteResult PeerWrite(const std::string& text);

struct PeerReadResult {
  bool ok = false;
  std::string text;  // stdout on success, the error otherwise
};
// "nrbf-peer read": a save file to the text form.
PeerReadResult PeerRead(std::span<const uint8_t> bytes);

// Where the peer script is: $HALVANE_NRBF_PEER, else the build's default.
std::string PeerPath();
// Why the peer at `path` cannot run (empty when it can), for the skip messages.
std::string PeerProblem(const std::string& path);

}  // namespace halvane::test
