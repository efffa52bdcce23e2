#pragma once
// Which controller field each save-record member comes from and goes to, and what the resets do to
// it. Every controller declares its own saved fields once (its DeclareSaved); SaveLoad only walks
// the list to save, to load and to reset.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "persistence/player_data.h"

namespace halvane {

// Which reset sets a field: none, the common reset (every prestige, and a new game), the full
// reset (a new game, which runs the common reset first), or both of them.
enum class ResetBy : uint8_t { None, Common, Full, Both };

namespace saved_detail {

template <class T>
struct ElementOf {
  using type = T;
};
template <class T, std::size_t N>
struct ElementOf<std::array<T, N>> {
  using type = T;
};

// Arrays are copied entry by entry over the shorter of the two sides.
template <class To, class From>
void Copy(To& to, const From& from) {
  if constexpr (IsArrayMember<To>::value) {
    std::size_t n = std::min(to.size(), from.size());
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  } else if constexpr (std::is_same_v<From, std::optional<std::string>>) {
    to = from.value_or(std::string());
  } else {
    to = from;
  }
}

template <class F, class V>
void Assign(F& field, const V& value) {
  if constexpr (IsArrayMember<F>::value) field.fill(value);
  else field = value;
}

// The record member's index in stream order, from a pointer to it.
template <class M>
std::size_t MemberIndex(M PlayerData::*member) {
  static const PlayerData probe{};
  const auto* base = reinterpret_cast<const char*>(&probe);
  const auto at = reinterpret_cast<const char*>(&(probe.*member)) - base;
  std::size_t index = 0, found = kPlayerDataMembers.size();
  ForEachMember(probe, [&](const MemberInfo&, const auto& value) {
    if (reinterpret_cast<const char*>(&value) - base == at) found = index;
    ++index;
  });
  return found;
}

}  // namespace saved_detail

class SavedFields {
 public:
  struct Binding {
    std::string controller;
    std::vector<std::size_t> members;  // the record members it fills, by index
    std::function<void(PlayerData&)> save;
    std::function<void(const PlayerData&, int version)> load;
    ResetBy resetBy = ResetBy::None;
    std::function<void()> reset;  // sets the field to its reset value
  };
  struct Step {
    std::string controller;
    ResetBy reset;
    std::function<void()> run;
  };

  // The declarations that follow are this controller's; the resets walk controllers in this order.
  void Controller(std::string_view name) {
    controllers_.emplace_back(name);
  }

  // The builder a field declaration returns: when it loads, what it is saved as, how it resets.
  template <class M, class F>
  class FieldRule {
   public:
    FieldRule(SavedFields& owner, std::size_t binding, M PlayerData::*member, F& field)
        : owner_(owner), binding_(binding), member_(member), field_(field) {}
    // Loaded only from records of a version above v; older files leave the field as it was.
    FieldRule& LoadAbove(int v) {
      M PlayerData::*member = member_;
      F* field = &field_;
      owner_.bindings_[binding_].load = [member, field, v](const PlayerData& d, int version) {
        if (version > v) saved_detail::Copy(*field, d.*member);
      };
      return *this;
    }
    // Saved from something other than the field itself (the field is still what loading fills).
    template <class G>
    FieldRule& SavedAs(G value) {
      M PlayerData::*member = member_;
      owner_.bindings_[binding_].save = [member, value](PlayerData& d) { saved_detail::Copy(d.*member, value()); };
      return *this;
    }
    // The reset that sets the field, and the value: a constant (every entry of an array) or a
    // function giving it at the moment of the reset.
    template <class V = typename saved_detail::ElementOf<F>::type>
    FieldRule& ResetOn(ResetBy by, V value = V{}) {
      F* field = &field_;
      Binding& b = owner_.bindings_[binding_];
      b.resetBy = by;
      if constexpr (std::is_invocable_v<V>) {
        b.reset = [field, value] { saved_detail::Assign(*field, value()); };
      } else {
        b.reset = [field, value] { saved_detail::Assign(*field, value); };
      }
      return *this;
    }

   private:
    SavedFields& owner_;
    std::size_t binding_;
    M PlayerData::*member_;
    F& field_;
  };

  // A record member copied from and to one field of the current controller.
  template <class M, class F>
  FieldRule<M, F> Field(M PlayerData::*member, F& field) {
    Binding b = NewBinding({saved_detail::MemberIndex(member)});
    F* f = &field;
    b.save = [member, f](PlayerData& d) { saved_detail::Copy(d.*member, *f); };
    b.load = [member, f](const PlayerData& d, int) { saved_detail::Copy(*f, d.*member); };
    bindings_.push_back(std::move(b));
    return FieldRule<M, F>(*this, bindings_.size() - 1, member, field);
  }

  // Members that need more than a copy (the pool balls, the pushers): named, with their own save
  // and load; the reset of such state belongs in the controller's reset step.
  void Custom(std::initializer_list<std::string_view> members, std::function<void(PlayerData&)> save,
              std::function<void(const PlayerData&, int version)> load) {
    std::vector<std::size_t> indices;
    for (std::string_view name : members) {
      auto it = std::find_if(kPlayerDataMembers.begin(), kPlayerDataMembers.end(),
                             [&](const MemberInfo& m) { return m.name == name; });
      if (it == kPlayerDataMembers.end()) throw std::logic_error("no record member " + std::string(name));
      indices.push_back(static_cast<std::size_t>(it - kPlayerDataMembers.begin()));
    }
    Binding b = NewBinding(std::move(indices));
    b.save = std::move(save);
    b.load = std::move(load);
    bindings_.push_back(std::move(b));
  }

  // What the controller does in a reset once its declared fields are set (initialisations, hiding
  // scene objects, state the record does not hold).
  void OnReset(ResetBy reset, std::function<void()> run) {
    steps_.push_back({CurrentController(), reset, std::move(run)});
  }
  // Runs before the record is filled (a controller that writes something else on every save).
  void OnSave(std::function<void()> run) { onSave_.push_back(std::move(run)); }

  void Save(PlayerData& d) const {
    for (const auto& run : onSave_) run();
    for (const Binding& b : bindings_)
      if (b.save) b.save(d);
  }
  void Load(const PlayerData& d, int version) const {
    for (const Binding& b : bindings_)
      if (b.load) b.load(d, version);
  }
  // Controller by controller, in declaration order: its fields this reset sets, then its steps.
  void Reset(ResetBy reset) const {  // Common or Full
    for (const std::string& c : controllers_) {
      for (const Binding& b : bindings_)
        if (b.controller == c && (b.resetBy == reset || b.resetBy == ResetBy::Both) && b.reset) b.reset();
      for (const Step& s : steps_)
        if (s.controller == c && s.reset == reset) s.run();
    }
  }

  const std::vector<Binding>& Bindings() const { return bindings_; }

 private:
  std::string CurrentController() const {
    if (controllers_.empty()) throw std::logic_error("saved field declared outside a controller");
    return controllers_.back();
  }
  Binding NewBinding(std::vector<std::size_t> members) {
    Binding b;
    b.controller = CurrentController();
    b.members = std::move(members);
    for (std::size_t m : b.members)
      if (m >= kPlayerDataMembers.size()) throw std::logic_error("not a record member");
    return b;
  }

  std::vector<std::string> controllers_;
  std::vector<Binding> bindings_;
  std::vector<Step> steps_;
  std::vector<std::function<void()>> onSave_;
};

}  // namespace halvane
