#pragma once
// Keeps a dataset's controls disabled for a scope, also when an exception
// ends it: a walk over the rows neither repaints nor moves the grids at each
// row.

#include "platform/data/DB.h"

class TControlsDisabled {
 public:
  explicit TControlsDisabled(TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
  ~TControlsDisabled() { ds_.EnableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet& ds_;
};
