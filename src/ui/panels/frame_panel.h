#pragma once
// A bottom-bar panel's frame: header, close button and an empty list, until its system fills it.
#include <cstdint>

#include "ui/panel.h"

namespace halvane {

class FramePanel : public Panel {
 public:
  struct Look {
    const char* name;   // node names start with it
    const char* title;  // term key of the header
    uint32_t glyph;
    Color color;
    bool usesTapArea1;  // the playfield under it takes taps through the upper tap area
  };
  FramePanel(UIManager& ui, Look look) : Panel(ui), look_(look) {}
  bool openBool = false;
  Node* list = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }

 private:
  Look look_;
};

}  // namespace halvane
