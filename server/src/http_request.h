// HTTP/1.1 requests read off a connection's bytes, one at a time, so pipelined requests are
// answered in the order they came.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reply.h"

namespace halvane::server {

struct HttpRequest {
  std::string method, target, path;  // path: the target up to '?', still percent-encoded
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool keepAlive = true;
  std::string remoteAddr;
  // The first header of that name (names compare case-insensitively).
  const std::string* Header(std::string_view name) const;
};

// Reads the request at the front of a connection's buffer as more of it arrives.
class RequestReader {
 public:
  enum class State { Incomplete, Complete, Bad };
  RequestReader(size_t maxHeaderBytes, size_t maxBodyBytes) : maxHeader_(maxHeaderBytes), maxBody_(maxBodyBytes) {}

  // Looks at buf (which only grows until Take); Complete fills out and says how many bytes it used.
  // Bad gives the status to answer (400, 413, 431, 501, 505) before closing.
  State Read(std::string_view buf, HttpRequest& out, size_t& used, int& badStatus);
  // True once the headers of the request under way asked for "100-continue" and its body has not come.
  bool WantsContinue() const { return headerDone_ && expectContinue_ && !continueSent_; }
  void ContinueSent() { continueSent_ = true; }
  bool started(std::string_view buf) const { return !buf.empty(); }
  bool headerDone() const { return headerDone_; }
  // Forgets the request just taken; the next starts at the front of what is left.
  void Reset();

 private:
  State ParseHeader(std::string_view head, int& badStatus);
  // The chunked body from pos; nullopt while incomplete; sets bad on a malformed one.
  std::optional<size_t> ReadChunked(std::string_view buf, size_t pos, std::string& body, int& badStatus);

  size_t maxHeader_, maxBody_;
  size_t scanned_ = 0;  // where the search for the header's end resumes
  bool headerDone_ = false, expectContinue_ = false, continueSent_ = false, chunked_ = false;
  size_t headerBytes_ = 0, contentLength_ = 0;
  HttpRequest pending_;
};

// The bytes of an answer: status line, headers, body.
std::string WriteReply(const Reply& reply, bool keepAlive, bool headOnly = false);

}  // namespace halvane::server
