/*
 * Runs the text commands that drive a game, one line at a time or as a whole script. RunScript
 * reads lines and hands each to RunCommand, which splits it into words, picks the command and
 * works on the game's field registry or on the callbacks of the host. Helpers report trouble by
 * throwing; RunCommand catches that and returns the message, so an empty string means success.
 * Field access goes through ParseTarget, then ElementAt, then Assign or ValueText, which reach the
 * controllers' own variables through typed pointers.
 */
#include "game/script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "core/number_format.h"
#include "game/game.h"
#include "platform/fields.h"

namespace halvane {

namespace {

// Splits at white space, except that a word beginning with a quote runs to the next quote, spaces
// included. There is no escape, so quoted text cannot itself hold a quote.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Trailing spaces end here; without this test the next line would read past the end of the
    // view.
    if (i >= line.size()) break;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) throw std::runtime_error("unterminated text");
      // The quotes stay on the word, since Assign uses them to tell text from a bare word.
      words.emplace_back(line.substr(i, end - i + 1));
      i = end + 1;
    } else {
      size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      words.emplace_back(line.substr(start, i - start));
    }
  }
  return words;
}

// "unknown field Main.cahs" gains the names it most likely meant.
std::string Unknown(const char* what, const std::string& name, const std::vector<std::string>& known) {
  std::string text = std::string("unknown ") + what + " " + name;
  auto near = NearestNames(name, known);
  // Two near names "a" and "b" give "; did you mean a, b", and the return below closes it with a
  // question mark.
  for (size_t k = 0; k < near.size(); ++k) text += (k == 0 ? "; did you mean " : ", ") + near[k];
  return near.empty() ? text : text + "?";
}

std::vector<std::string> FieldNames(const FieldRegistry& fields) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : fields.Fields()) names.push_back(name);
  return names;
}

std::vector<std::string> OperationNames(const FieldRegistry& fields) {
  std::vector<std::string> names;
  for (const auto& [name, op] : fields.Operations()) names.push_back(name);
  return names;
}

constexpr std::string_view kRegisterPrefix = "IntSelect.";

// Registers are the int fields under the prefix. The prefix is cut off because `select` takes the
// bare name and puts it back before the lookup.
std::vector<std::string> RegisterNames(const FieldRegistry& fields) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : fields.Fields())
    if (name.starts_with(kRegisterPrefix) && std::holds_alternative<int*>(entry.first))
      names.push_back(name.substr(kRegisterPrefix.size()));
  return names;
}

// Read when a command is mistyped, to suggest near names. Dispatch is the if chain in RunCommand,
// so a new command needs its branch there and its name here.
const std::vector<std::string> kCommands = {"wait", "clock", "set", "select", "call", "print",
                                            "tap", "camera", "pause", "resume", "quit", "help"};

// The unsigned type makes from_chars refuse "-1", and the end pointer test refuses "2x". Empty
// text and numbers too large for size_t come back as nullopt too.
std::optional<size_t> ParseIndex(std::string_view s) {
  size_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// A parsed field name with its indices. `entry` points into the registry and is not owned;
// ParseTarget throws rather than return it null. `j` is set only when `i` is.
struct Target {
  std::string name;
  const FieldEntry* entry = nullptr;
  std::optional<size_t> i, j;
};

// "Controller.field", "Controller.field[i]", "Controller.field[i][j]" or "Controller.field[i,j]".
Target ParseTarget(const FieldRegistry& fields, const std::string& text) {
  Target t;
  size_t bracket = text.find('[');
  // With no bracket the position is npos, so substr takes the whole text as the name.
  t.name = text.substr(0, bracket);
  t.entry = fields.FindField(t.name);
  if (!t.entry) throw std::runtime_error(Unknown("field", t.name, FieldNames(fields)));
  if (bracket == std::string::npos) return t;
  std::string rest = text.substr(bracket);
  // Both index spellings are flattened into this one list: "[2][3]" and "[2,3]" each give "2" and
  // "3", so i = 2 and j = 3. Whether they fit the field is left to ElementAt in the callers.
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos < rest.size()) {
    // After a closing bracket nothing but another opening one may follow, so "[1]x" is refused.
    if (rest[pos] != '[') throw std::runtime_error("bad index in " + text);
    size_t close = rest.find(']', pos);
    if (close == std::string::npos) throw std::runtime_error("bad index in " + text);
    std::string inside = rest.substr(pos + 1, close - pos - 1);
    size_t comma;
    while ((comma = inside.find(',')) != std::string::npos) {
      parts.push_back(inside.substr(0, comma));
      inside = inside.substr(comma + 1);
    }
    // The piece after the last comma, or the whole inside when there is none. For "[]" it is
    // empty, which ParseIndex then refuses.
    parts.push_back(inside);
    pos = close + 1;
  }
  if (parts.size() > 2) throw std::runtime_error("too many indices in " + text);
  for (size_t k = 0; k < parts.size(); ++k) {
    auto v = ParseIndex(parts[k]);
    if (!v) throw std::runtime_error("bad index in " + text);
    (k == 0 ? t.i : t.j) = v;
  }
  return t;
}

// Floating-point values print in their shortest exact form and text gets its quotes back, to match
// what Assign reads.
std::string ValueText(const FieldRef& ref) {
  return std::visit(
      [](auto* p) -> std::string {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) return *p ? "true" : "false";
        else if constexpr (std::is_same_v<T, int>) return std::to_string(*p);
        else if constexpr (std::is_same_v<T, float>) return FormatRoundTripFloat(*p);
        else if constexpr (std::is_same_v<T, double>) return FormatRoundTrip(*p);
        else if constexpr (std::is_same_v<T, std::string>) return "\"" + *p + "\"";
        else if constexpr (std::is_same_v<T, DateTime>) return ToTicksText(*p);
        else return std::to_string(p->ticks);
      },
      ref);
}

// Converts by the type of the field the pointer leads to, not by the look of the text. Each branch
// finishes its checks before it writes, so a refused value leaves the field as it was.
void Assign(const FieldRef& ref, const std::string& text) {
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          if (text == "true") *p = true;
          else if (text == "false") *p = false;
          else throw std::runtime_error("expected true or false, got " + text);
        } else if constexpr (std::is_same_v<T, int>) {
          int v = 0;
          auto [e, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
          // Out-of-range numbers set `ec`, and a tail as in "12x" or "1.5" leaves `e` short of the
          // end; both are refused.
          if (ec != std::errc() || e != text.data() + text.size()) throw std::runtime_error("expected a whole number, got " + text);
          *p = v;
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          // Parsed as double even for a float field, so finiteness is tested again after
          // narrowing: 1e39 is a finite double but beyond a float's range.
          auto v = ParseRoundTrip(text);
          if (!v) throw std::runtime_error("expected a number, got " + text);
          // An infinity or NaN would be saved and spread through every figure computed from it.
          if (!std::isfinite(*v) || !std::isfinite(static_cast<T>(*v)))
            throw std::runtime_error("expected a finite number, got " + text);
          *p = static_cast<T>(*v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (text.size() < 2 || text.front() != '"' || text.back() != '"') throw std::runtime_error("expected \"text\", got " + text);
          if (text.size() - 2 > kMaxFieldTextLength)
            throw std::runtime_error("text too long: " + std::to_string(text.size() - 2) + " characters, at most " +
                                     std::to_string(kMaxFieldTextLength));
          *p = text.substr(1, text.size() - 2);
        } else if constexpr (std::is_same_v<T, DateTime>) {
          // The tick form is tried first, then a written date, which may come in quotes because a
          // date with a space in it would otherwise be split into two words.
          auto v = FromTicksText(text);
          if (!v) v = DateTime::Parse(text.size() >= 2 && text.front() == '"' ? text.substr(1, text.size() - 2) : text);
          if (!v) throw std::runtime_error("expected TICKS:KIND or a date, got " + text);
          *p = *v;
        } else {
          int64_t v = 0;
          auto [e, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
          if (ec != std::errc() || e != text.data() + text.size()) throw std::runtime_error("expected ticks, got " + text);
          p->ticks = v;
        }
      },
      ref);
}

double Seconds(const std::string& text) {
  auto v = ParseRoundTrip(text);
  // ParseRoundTrip accepts "NaN" and "Infinity", so a successful parse alone doesn't make a usable
  // duration.
  if (!v || !std::isfinite(*v)) throw std::runtime_error("expected seconds, got " + text);
  return *v;
}

// `n` counts the command word itself: "wait 5" is two words.
void Expect(const std::vector<std::string>& w, size_t n, const char* usage) {
  if (w.size() != n) throw std::runtime_error(std::string("usage: ") + usage);
}

// Prints as many lines as the target leaves open. For a table of 3 rows and 4 columns, no index
// gives 12 lines, [1] gives the 4 of that row, and [1][2] gives one.
void Print(const Target& t, std::ostream& out) {
  const FieldEntry& e = *t.entry;
  auto line = [&](std::optional<size_t> i, std::optional<size_t> j) {
    auto ref = ElementAt(e, i, j);
    if (!ref) throw std::runtime_error("index out of range for " + t.name);
    out << t.name;
    if (i) out << '[' << *i << ']';
    if (j) out << '[' << *j << ']';
    out << " = " << ValueText(*ref) << '\n';
  };
  // Zero `rows` marks a single value and zero `cols` a plain array. Anything already down to one
  // element is printed here, and an index that doesn't fit is reported by `line`.
  if (e.rows == 0 || (t.i && (e.cols == 0 || t.j))) return line(t.i, t.j);
  if (e.cols == 0 || t.i) {
    // A whole array, or a whole row of a table: one line an entry.
    size_t n = e.cols == 0 ? e.rows : e.cols;
    for (size_t k = 0; k < n; ++k) e.cols == 0 ? line(k, std::nullopt) : line(t.i, k);
    return;
  }
  for (size_t a = 0; a < e.rows; ++a)
    for (size_t b = 0; b < e.cols; ++b) line(a, b);
}

}  // namespace

// Returns the error text, or an empty string on success. `quit` may be null and is written only by
// the quit command, so the caller must set it to false beforehand.
std::string RunCommand(ScriptHost& host, std::string_view raw, std::ostream& out, bool* quit) {
  std::string_view line = raw;
  // Cuts a trailing comment, but only when no quote stands before the first hash, so that a hash
  // inside quoted text survives.
  if (auto hash = line.find('#'); hash != std::string_view::npos && line.substr(0, hash).find('"') == std::string_view::npos)
    line = line.substr(0, hash);
  try {
    auto w = Words(line);
    // A blank line, or one holding just a comment, counts as success.
    if (w.empty()) return {};
    const std::string& cmd = w[0];
    Game& game = host.game;
    if (cmd == "wait") {
      Expect(w, 2, "wait SECONDS");
      double s = Seconds(w[1]);
      if (s < 0) throw std::runtime_error("wait takes a positive number of seconds");
      if (s > kMaxScriptSeconds)
        throw std::runtime_error("wait takes seconds from 0 to " + FormatRoundTrip(kMaxScriptSeconds) + ", not " + w[1]);
      // How the time passes is the host's affair: the game's console spreads the wait over later
      // frames, so the command can return before the time has gone by.
      host.advance(s);
    } else if (cmd == "clock") {
      Expect(w, 2, "clock SECONDS");
      host.moveClock(Seconds(w[1]));
    } else if (cmd == "set") {
      Expect(w, 3, "set Controller.field[i] VALUE");
      Target t = ParseTarget(game.fields, w[1]);
      auto ref = ElementAt(*t.entry, t.i, t.j);
      if (!ref) throw std::runtime_error("index missing or out of range for " + t.name);
      Assign(*ref, w[2]);
      game.view.MarkAll();  // no rule ran to mark what the field shows
    } else if (cmd == "print") {
      Expect(w, 2, "print Controller.field[i]");
      Print(ParseTarget(game.fields, w[1]), out);
    } else if (cmd == "select") {
      Expect(w, 3, "select REGISTER N");
      // Works like `set` on the field with the prefix added, but accepts int fields alone.
      const FieldEntry* e = game.fields.FindField("IntSelect." + w[1]);
      if (!e || !std::holds_alternative<int*>(e->first))
        throw std::runtime_error(Unknown("register", w[1], RegisterNames(game.fields)));
      Assign(e->first, w[2]);
    } else if (cmd == "call") {
      Expect(w, 2, "call Controller.Operation");
      const auto* op = game.fields.FindOperation(w[1]);
      if (!op) throw std::runtime_error(Unknown("operation", w[1], OperationNames(game.fields)));
      (*op)();
    } else if (cmd == "tap") {
      Expect(w, 3, "tap X Y");
      auto x = ParseRoundTrip(w[1]), y = ParseRoundTrip(w[2]);
      if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) throw std::runtime_error("tap takes two numbers");
      game.playfield.Tap(Vec2{static_cast<float>(*x), static_cast<float>(*y)});
    } else if (cmd == "camera") {
      Expect(w, 2, "camera Y");
      auto y = ParseRoundTrip(w[1]);
      if (!y || !std::isfinite(*y)) throw std::runtime_error("camera takes a number");
      // The view scrolls there as it does for the wheel; `wait` lets it arrive.
      game.playfield.cameraMove.ScrollTo(static_cast<float>(*y));
    } else if (cmd == "pause") {
      Expect(w, 1, "pause");
      host.pause(true);
    } else if (cmd == "resume") {
      Expect(w, 1, "resume");
      host.pause(false);
    } else if (cmd == "quit") {
      Expect(w, 1, "quit");
      // The host does the quitting; the flag below tells RunScript to leave the remaining lines
      // unrun.
      host.quit();
      if (quit) *quit = true;
    } else if (cmd == "help") {
      if (w.size() > 2) throw std::runtime_error("usage: help [WORD]");
      ListScriptNames(game, out, w.size() == 2 ? std::string_view(w[1]) : std::string_view());
    } else {
      throw std::runtime_error(Unknown("command", cmd, kCommands));
    }
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

ScriptResult RunScript(ScriptHost& host, std::string_view text, std::ostream& out, std::ostream& err) {
  std::istringstream in{std::string(text)};
  return RunScript(host, in, out, err);
}

// Stops at the first line that fails, with exit code 2 and the line number on `err`. Whatever
// earlier lines did to the game stays done.
ScriptResult RunScript(ScriptHost& host, std::istream& in, std::ostream& out, std::ostream& err) {
  ScriptResult result;
  std::streambuf* buf = in.rdbuf();
  std::string line;
  int number = 0;
  for (;;) {
    line.clear();
    int c = 0;
    bool any = false;
    // Characters are taken one by one from the buffer so that an overlong line is given up at the
    // limit instead of being read into memory whole. A stream without a buffer reads as empty.
    while ((c = buf ? buf->sbumpc() : EOF) != EOF && c != '\n') {
      any = true;
      if (line.size() == kMaxScriptLineLength) break;
      line += static_cast<char>(c);
    }
    // Text ending in a newline has no extra empty line after it, while a last line without a
    // newline still runs.
    if (c == EOF && !any) break;
    ++number;
    // A line of exactly the limit is accepted, as `c` is then its newline or the end of input; any
    // other character means there was more.
    if (line.size() == kMaxScriptLineLength && c != '\n' && c != EOF) {
      err << "script line " << number << ": longer than " << kMaxScriptLineLength << " characters\n";
      result.exitCode = 2;
      return result;
    }
    // Drops the carriage return of Windows line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool quit = false;
    std::string error = RunCommand(host, line, out, &quit);
    if (!error.empty()) {
      err << "script line " << number << ": " << error << '\n';
      result.exitCode = 2;
      return result;
    }
    if (quit) {
      result.quit = true;
      return result;
    }
    if (c == EOF) break;
  }
  return result;
}

namespace {

// The pointer type gives the word and the sizes follow it, so a 3 by 4 table of doubles reads
// "double[3][4]".
std::string KindText(const FieldEntry& e) {
  std::string kind = std::visit(
      [](auto* p) -> std::string {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) return "bool";
        else if constexpr (std::is_same_v<T, int>) return "int";
        else if constexpr (std::is_same_v<T, float>) return "float";
        else if constexpr (std::is_same_v<T, double>) return "double";
        else if constexpr (std::is_same_v<T, std::string>) return "text";
        else if constexpr (std::is_same_v<T, DateTime>) return "date-time";
        else return "time-span";
      },
      e.first);
  if (e.rows) kind += "[" + std::to_string(e.rows) + "]";
  if (e.cols) kind += "[" + std::to_string(e.cols) + "]";
  return kind;
}

// Ignores case, and an empty word matches everything, which is how a bare `help` lists all names.
bool Holds(std::string_view name, std::string_view word) {
  if (word.empty()) return true;
  auto lower = [](std::string_view v) {
    std::string s(v);
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  return lower(name).find(lower(word)) != std::string::npos;
}

}  // namespace

void ListScriptNames(const Game& game, std::ostream& out, std::string_view containing) {
  const FieldRegistry& fields = game.fields;
  for (const auto& [name, entry] : fields.Fields())
    if (Holds(name, containing)) out << name << " field " << KindText(entry) << '\n';
  // Registers show up twice: above as int fields under their full name, and here under the short
  // name `select` takes. The search word is matched against that short name here.
  for (const std::string& name : RegisterNames(fields))
    if (Holds(name, containing)) out << name << " register\n";
  for (const auto& [name, op] : fields.Operations())
    if (Holds(name, containing)) out << name << " operation\n";
}

}  // namespace halvane
