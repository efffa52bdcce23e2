/*
 * Turns the bytes gathered on a connection into requests, and replies back into bytes. Read is
 * called again with the buffer as it grows: it looks for the end of the headers, hands them to
 * ParseHeader, then waits for a body of declared length or lets ReadChunked decode one. Progress
 * between calls is kept in the reader as offsets into that buffer, so its front must stay in place
 * until Complete reports how many bytes were used. The caller then drops those bytes before the
 * next call, because the reader has already reset itself to offset zero.
 */
#include "http_request.h"

#include <charconv>
#include <strings.h>

namespace halvane::server {

namespace {

// Views are not NUL-terminated, so the sizes are compared first and the length then bounds
// strncasecmp.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Space counts as a forbidden character, so a header written "Host : x" fails here on the name
// "Host ".
bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c <= 32 || c >= 127 || std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return true;
}

// Walks a comma-separated header value and compares whole trimmed elements: "Upgrade, close" holds
// "close", but "closed" does not.
bool HasToken(std::string_view list, std::string_view token) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string_view part = Trim(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (SameName(part, token)) return true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return false;
}

const char* Reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

}  // namespace

// The pointer leads into headers, so it lasts only as long as that vector is left unchanged.
const std::string* HttpRequest::Header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (SameName(k, name)) return &v;
  return nullptr;
}

void RequestReader::Reset() {
  scanned_ = 0;
  headerDone_ = expectContinue_ = continueSent_ = chunked_ = false;
  headerBytes_ = contentLength_ = 0;
  pending_ = HttpRequest{};
}

// Complete here means that the headers are good, not that the body has arrived. The status starts
// at 400, so a plain return of Bad answers that; the other cases set theirs first.
RequestReader::State RequestReader::ParseHeader(std::string_view head, int& bad) {
  bad = 400;
  // Blank lines ahead of a request are allowed and skipped.
  size_t lineEnd = head.find("\r\n");
  std::string_view line = head.substr(0, lineEnd);
  // Splitting at the first and last space leaves extra spaces inside the target, where they are
  // refused: "GET /a b HTTP/1.1" gives the target "/a b".
  size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1) return State::Bad;
  std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                   version = line.substr(sp2 + 1);
  if (!IsToken(method) || target.empty() || target.find(' ') != std::string_view::npos) return State::Bad;
  for (unsigned char c : target)
    if (c <= 32 || c == 127) return State::Bad;
  // A well-named but unsupported protocol such as "HTTP/2.0" answers 505; anything without the
  // "HTTP/" prefix is simply malformed.
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    bad = version.rfind("HTTP/", 0) == 0 ? 505 : 400;
    return State::Bad;
  }
  pending_.method = method;
  pending_.target = target;
  pending_.path = target.substr(0, target.find('?'));
  bool http10 = version == "HTTP/1.0";
  std::optional<size_t> length;
  size_t pos = lineEnd + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    if (end == std::string_view::npos) end = head.size();
    std::string_view h = head.substr(pos, end - pos);
    pos = end + 2;
    size_t colon = h.find(':');
    if (colon == std::string_view::npos || !IsToken(h.substr(0, colon))) return State::Bad;  // no folded lines either
    std::string_view value = Trim(h.substr(colon + 1));
    for (unsigned char c : value)
      if ((c < 32 && c != '\t') || c == 127) return State::Bad;
    std::string_view name = h.substr(0, colon);
    if (SameName(name, "Content-Length")) {
      size_t n = 0;
      // The number must take up the whole value, so an empty value, "12x", "+5" and a length too
      // big for size_t all fail the test below.
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // Two lengths that differ would let a proxy and this server see different requests.
      if (ec != std::errc() || p != value.data() + value.size() || (length && *length != n)) return State::Bad;
      length = n;
    } else if (SameName(name, "Transfer-Encoding")) {
      // Only the single coding "chunked" can be decoded here; "gzip, chunked" answers 501.
      if (!SameName(value, "chunked")) {
        bad = 501;
        return State::Bad;
      }
      chunked_ = true;
    } else if (SameName(name, "Expect")) {
      expectContinue_ = SameName(value, "100-continue");
    }
    pending_.headers.emplace_back(std::string(name), std::string(value));
  }
  // With both headers present the end of the body would be ambiguous, so the request is refused
  // rather than one of them preferred.
  if (chunked_ && length) return State::Bad;
  const std::string* connection = pending_.Header("Connection");
  // HTTP/1.0 closes unless asked to keep the connection, HTTP/1.1 keeps it unless asked to close.
  pending_.keepAlive = http10 ? connection && HasToken(*connection, "keep-alive") : !(connection && HasToken(*connection, "close"));
  contentLength_ = length.value_or(0);
  // A declared length over the limit is refused before its body is waited for; chunked bodies are
  // measured in ReadChunked instead.
  if (contentLength_ > maxBody_) {
    bad = 413;
    return State::Bad;
  }
  return State::Complete;
}

// Decodes from pos afresh on each call, which is why body is cleared first. An empty result with
// bad still 0 means more bytes are needed. From pos 0, "4\r\nWiki\r\n0\r\n\r\n" gives the body
// "Wiki" and answers 14, the offset just past the request.
std::optional<size_t> RequestReader::ReadChunked(std::string_view buf, size_t pos, std::string& body, int& bad) {
  body.clear();
  while (true) {
    size_t end = buf.find("\r\n", pos);
    if (end == std::string_view::npos) {
      // A size line this long without an end is refused instead of being waited for.
      if (buf.size() - pos > 1024) bad = 400;
      return std::nullopt;
    }
    std::string_view sizeText = buf.substr(pos, end - pos);
    // Chunk extensions are dropped: "1a;x=1" is read as hexadecimal 1a, 26 bytes.
    sizeText = sizeText.substr(0, sizeText.find(';'));
    size_t size = 0;
    auto [p, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
    if (ec != std::errc() || p != sizeText.data() + sizeText.size()) {
      bad = 400;
      return std::nullopt;
    }
    if (size > maxBody_ || body.size() + size > maxBody_) {
      bad = 413;
      return std::nullopt;
    }
    pos = end + 2;
    if (size == 0) {
      // Trailers are read past and dropped.
      while (true) {
        size_t tEnd = buf.find("\r\n", pos);
        if (tEnd == std::string_view::npos) return std::nullopt;
        // An empty line ends the trailers, and with them the request.
        if (tEnd == pos) return tEnd + 2;
        pos = tEnd + 2;
      }
    }
    // Waits for the chunk together with its closing CRLF, so the check below has both bytes to
    // look at.
    if (buf.size() < pos + size + 2) return std::nullopt;
    if (buf.substr(pos + size, 2) != "\r\n") {
      bad = 400;
      return std::nullopt;
    }
    body.append(buf.substr(pos, size));
    pos += size + 2;
  }
}

RequestReader::State RequestReader::Read(std::string_view buf, HttpRequest& out, size_t& used, int& bad) {
  bad = 0;
  if (!headerDone_) {
    size_t skip = 0;
    while (skip + 1 < buf.size() && buf[skip] == '\r' && buf[skip + 1] == '\n') skip += 2;
    // Starting no earlier than skip keeps leading blank lines from being taken for the end of the
    // headers.
    size_t from = std::max(scanned_, skip);
    size_t end = buf.find("\r\n\r\n", from);
    if (end == std::string_view::npos) {
      if (buf.size() > maxHeader_) {
        bad = 431;
        return State::Bad;
      }
      // The four-byte terminator may be split between two arrivals, so the last three bytes are
      // searched again: after 100 bytes the search resumes at 97.
      scanned_ = buf.size() > 3 ? buf.size() - 3 : 0;
      return State::Incomplete;
    }
    // Headers that arrive complete in one go miss the check above, so the limit is applied here
    // too.
    if (end - skip > maxHeader_) {
      bad = 431;
      return State::Bad;
    }
    if (ParseHeader(buf.substr(skip, end - skip), bad) == State::Bad) return State::Bad;
    // ParseHeader leaves 400 behind even on success, and the chunked branch below takes any
    // nonzero status for a failure.
    bad = 0;
    headerDone_ = true;
    headerBytes_ = end + 4;
  }
  size_t total;
  if (chunked_) {
    auto done = ReadChunked(buf, headerBytes_, pending_.body, bad);
    if (bad) return State::Bad;
    if (!done) return State::Incomplete;
    total = *done;
  } else {
    total = headerBytes_ + contentLength_;
    if (buf.size() < total) return State::Incomplete;
    pending_.body.assign(buf.substr(headerBytes_, contentLength_));
  }
  used = total;
  out = std::move(pending_);
  // pending_ has been moved from; Reset gives the next pipelined request a fresh one and clears
  // the offsets.
  Reset();
  return State::Complete;
}

std::string WriteReply(const Reply& reply, bool keepAlive, bool headOnly) {
  std::string out;
  out.reserve(reply.body.size() + 160);
  out += "HTTP/1.1 ";
  out += std::to_string(reply.status);
  out += ' ';
  out += Reason(reply.status);
  out += "\r\n";
  // These statuses carry no body, so Content-Type and Content-Length are left out as well.
  bool bodyless = reply.status == 204 || reply.status == 304 || reply.status < 200;
  if (!bodyless) {
    out += "Content-Type: " + reply.contentType + "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
  }
  for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
  if (!keepAlive) out += "Connection: close\r\n";
  out += "\r\n";
  // With headOnly the Content-Length above still tells the size of the body that is held back.
  if (!bodyless && !headOnly) out += reply.body;
  return out;
}

}  // namespace halvane::server
