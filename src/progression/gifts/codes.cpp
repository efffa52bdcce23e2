#include "progression/gifts/codes.h"

#include <cctype>
#include <cmath>
#include <set>

#include "game/game.h"
#include "persistence/saved_fields.h"
#include "platform/assets.h"
#include "platform/content.h"

namespace halvane {

std::string DefaultCodesFile() { return AssetsDir() + "/codes.json"; }

CodeTable LoadCodeTable(const std::string& path) {
  const ContentFile file = ContentFile::Read(path);
  const ContentValue root = file.Root();
  CodeTable t;
  std::set<std::string> seen;
  auto codeText = [&seen](const ContentValue& v) {
    const std::string c = v.String();
    bool digits = c.size() >= 4 && c.size() <= 6;
    for (char ch : c) digits = digits && std::isdigit(static_cast<unsigned char>(ch));
    if (!digits) v.Fail("a code of four to six digits");
    if (!seen.insert(c).second) v.Fail("a code no other entry has");
    return c;
  };
  int lastSlot = -1;
  for (const ContentValue& e : root["giftCodes"].List(1)) {
    GiftCode g;
    const ContentValue slot = e["slot"];
    g.slot = slot.IntIn(0, kGiftCodeSlots - 1);
    // The slots are the save's one-time flags: each belongs to one code, and the clearance flag to none.
    if (g.slot <= lastSlot) slot.Fail("a slot above " + std::to_string(lastSlot));
    if (g.slot == kClearanceSlot) slot.Fail("a slot other than " + std::to_string(kClearanceSlot));
    lastSlot = g.slot;
    g.code = codeText(e["code"]);
    if (e.Has("cash") == e.Has("gems")) e.Fail("either \"cash\" or \"gems\"");
    if (e.Has("cash")) {
      const ContentValue cash = e["cash"];
      g.cash = cash.Double();
      if (!(g.cash > 0) || !std::isfinite(g.cash)) cash.Fail("an amount above 0");
    } else {
      g.gems = e["gems"].IntIn(1, 1000000);
    }
    t.giftCodes.push_back(g);
  }
  t.prestigeWipeCode = codeText(root["prestigeWipeCode"]);
  t.clearanceCode = codeText(root["clearanceCode"]);
  return t;
}

Codes::Codes(Game& game) : game(game) {
  try {
    table = LoadCodeTable(DefaultCodesFile());
  } catch (const ContentError& e) {
    game.ContentDamaged(e.what());
  }
}

void Codes::DeclareSaved(SavedFields& s) {
  s.Controller("Codes");
  s.Field(&PlayerData::codeUsedBool, codeUsedBool).LoadAbove(3).ResetOn(ResetBy::Full);
}

std::string Codes::NormalizeCode(const std::string& typed) {
  std::string out;
  for (char ch : typed) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isspace(c)) continue;
    out += static_cast<char>(std::toupper(c));
  }
  return out;
}

void Codes::Answer(const std::string& text) {
  codeAnswerText = text;
  game.view.Mark(View::CodesPanel);
}

void Codes::CodeEnter() {
  // `code` is the field's text: the field edits it as keys arrive, scripts set it.
  // Nothing a player can paste is compared or logged whole: a code is a few digits.
  if (code.size() > kCodeMaxLength * 4) return Answer(game.Term("ui.codeTooLong"));
  const std::string typed = NormalizeCode(code);
  if (typed.empty()) return Answer(game.Term("ui.codeEmpty"));
  if (typed.size() > kCodeMaxLength) return Answer(game.Term("ui.codeTooLong"));

  for (const GiftCode& g : table.giftCodes) {
    if (typed != g.code) continue;
    if (codeUsedBool[g.slot]) return Answer(game.Term("ui.codeUsed"));
    // The flag is set first: whatever the payment does, the code cannot pay again.
    codeUsedBool[g.slot] = true;
    if (g.gems > 0) {
      game.main.EarnGems(g.gems, nullptr, nullptr);
      return Answer(game.Term("ui.codeGranted") + " " + game.converter.GetNumberIntoString(g.gems, false) + " " +
                    game.Term("ui.codeGems"));
    }
    game.main.EarnCash(g.cash);
    return Answer(game.Term("ui.codeGranted") + " $ " + game.converter.GetNumberIntoString(g.cash, false));
  }
  if (typed == table.prestigeWipeCode) {
    game.prestige.PrestigeStart();
    // A bonus of 0 would make every ball worth nothing until the next load: the wiped bonus is the starting one.
    game.prestige.prestigeBonus = 1;
    game.prestige.prestigeCount = 0;
    game.main.BallValueCalc();
    game.view.Mark(View::PrestigePanel);
    return Answer(game.Term("ui.codePrestigeWiped"));
  }
  if (typed == table.clearanceCode) {
    if (codeUsedBool[kClearanceSlot]) return Answer(game.Term("ui.codeUsed"));
    game.playfabMisc.cheaterBoolManual = 1;
    game.playfabMisc.cheaterBool = 0;
    game.playfabMisc.SetStats();  // the backend hears of the clearance at once
    return Answer(game.Term("ui.codeCleared"));
  }
  Answer(game.Term("ui.codeUnknown"));
}

}  // namespace halvane
