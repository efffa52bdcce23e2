#pragma once
// The offerwall sale: a top-bar icon while the sale runs, and the panel it opens.
#include <string>

#include "platform/date_time.h"
#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

class OfferwallSalePanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  bool saleAvailableBool = false;  // a sale is running now
  DateTime saleStartDate;          // the sale window, local device time (set at start-up)
  DateTime saleEndDate;
  std::string saleString;          // the date line
  Node* offerwallSaleDateText = nullptr;
  Node* offerwallSaleOffersButton = nullptr;
  Node* offerwallTopRightIconObject = nullptr;  // the HUD's; set by the screen at start-up
  RoutineHandle checkerRoutine;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void SetSaleWindow();          // the window of the sale and its date line
  Routine OfferwallSaleChecker();  // one check a second after start, then every 11 s until the window is over
  void SaleCheck();
  void OffersOpen();  // closes the announcement and opens the offerwall
};

}  // namespace halvane
