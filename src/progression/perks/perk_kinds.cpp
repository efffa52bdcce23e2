// The twelve perk kinds: how each effect grows with the number of picks.
#include "progression/perks/perk_kinds.h"

#include <fmt/format.h>

#include "platform/assets.h"
#include "platform/content.h"
#include "progression/perks/perks.h"

namespace halvane {
namespace {

// Row n holds the effect of n picks. Both lists must have the same length, because PerkEffectAt
// checks the row against values alone and then reads texts with it. A null text keeps its row but
// carries no wording.
PerkTable ReadTable(const ContentValue& t) {
  PerkTable table;
  const auto values = t["values"].List(1);
  for (const ContentValue& v : values) table.values.push_back(v.Float());
  for (const ContentValue& text : t["texts"].Exactly(values.size()))
    table.texts.push_back(text.IsNull() ? std::nullopt : std::optional<std::string>(text.String()));
  return table;
}

// An icon as the icon font numbers it: four hex digits in its private use area.
uint32_t ReadGlyph(const ContentValue& v) {
  const std::string text = v.IsString() ? v.String() : std::string();
  const bool hex = text.size() == 4 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
  // Text that is not four hex digits becomes 0, which falls below the range and fails with the
  // same message; stoul therefore only sees input it can parse. E838 lies between E000 and F8FF
  // and passes.
  const auto code = hex ? static_cast<uint32_t>(std::stoul(text, nullptr, 16)) : 0u;
  if (code < 0xE000 || code > 0xF8FF) v.Fail("an icon code point like \"E838\"");
  return code;
}

}  // namespace

PerkKindsTable ReadPerkKinds(const std::string& path) {
  const ContentFile file = ContentFile::Read(path);
  const ContentValue root = file.Root();
  PerkKindsTable k;
  // Tables are read before the kinds, which refer to them by name.
  for (const auto& [name, t] : root["tables"].Members()) {
    k.tableNames.push_back(name);
    k.tables.push_back(ReadTable(t));
  }
  const auto kinds = root["kinds"].Exactly(kPerkKinds);
  for (int i = 0; i < kPerkKinds; ++i) {
    const ContentValue& e = kinds[i];
    // The position in the list is the kind number used everywhere else, so an entry out of place
    // is refused.
    if (e["kind"].Int() != i) e["kind"].Fail(std::to_string(i));
    PerkKindContent kind;
    kind.maxPicks = e["maxPicks"].IntIn(0, 1000000);
    const ContentValue growth = e["growth"];
    // OneOf yields the position of the word, so this list must keep the order of PerkGrowth.
    kind.growth = static_cast<PerkGrowth>(growth.OneOf({"multiplier", "points", "table"}));
    if (kind.growth == PerkGrowth::Table) {
      const ContentValue table = e["table"];
      const std::string name = table.String();
      for (size_t t = 0; t < k.tableNames.size(); ++t)
        if (k.tableNames[t] == name) kind.table = static_cast<int>(t);
      if (kind.table < 0) {
        std::string names;
        for (const std::string& n : k.tableNames) names += (names.empty() ? "\"" : ", \"") + n + "\"";
        table.Fail("one of " + names);
      }
    } else {
      kind.perPick = e["perPick"].Float();
      kind.decimals = e["decimals"].IntIn(0, 6);
    }
    kind.onePickText = e["onePickText"].String();
    kind.offerTerm = e["offerTerm"].String();
    kind.glyph = ReadGlyph(e["glyph"]);
    kind.color = e["color"].Colour();
    k.kinds.push_back(std::move(kind));
  }
  return k;
}

const PerkKindsTable& ShippedPerkKinds() {
  // Built on the first call and kept. If reading throws, nothing is kept and the next call tries
  // again.
  static const PerkKindsTable table = ReadPerkKinds(AssetsDir() + "/perks.json");
  return table;
}

// An empty value or text means no change: CalculatePerkBenefits then keeps what it had.
PerkEffect Perks::PerkEffectAt(int kind, int c) {
  const PerkKindsTable& table = ShippedPerkKinds();
  if (kind < 0 || kind >= static_cast<int>(table.kinds.size())) return {};
  const PerkKindContent& k = table.kinds[kind];
  switch (k.growth) {
    case PerkGrowth::Multiplier: {
      // With perPick 0.25 and 2 decimals, three picks give 1.75 and "x 1.75".
      float v = 1.0f + k.perPick * static_cast<float>(c);
      return {v, fmt::format("x {:.{}f}", v, k.decimals)};
    }
    case PerkGrowth::Points: {
      // With perPick 1.5 and 1 decimal, two picks give 3 and "+ 3.0%".
      float v = k.perPick * static_cast<float>(c);
      return {v, fmt::format("+ {:.{}f}%", v, k.decimals)};
    }
    case PerkGrowth::Table: {
      const PerkTable& t = table.tables[k.table];
      if (c < 0 || c >= static_cast<int>(t.values.size())) return {};
      PerkEffect e{t.values[c], std::nullopt};
      if (t.texts[c]) e.text = *t.texts[c];
      return e;
    }
  }
  return {};
}

}  // namespace halvane
