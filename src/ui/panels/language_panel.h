#pragma once
// Language, inside settings: the languages the table offers.
#include <string>

#include "ui/panel.h"

namespace halvane {

class LanguagePanel : public Panel {
 public:
  using Panel::Panel;

  void Build() override;
  void Open() override;
  void Close() override;
  void Select(const std::string& code);
};

}  // namespace halvane
