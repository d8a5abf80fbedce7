#pragma once
// The two grid views of the component pack the list and item forms use
// beside the plain data grid: a table view and a banded table view. Both are
// data grids; the listing and the header-click sort tell them apart from the
// plain grid by their class.

#include "platform/ui/DBGrids.h"

class TcxGridDBTableView : public TDBGrid {
 public:
  using TDBGrid::TDBGrid;
};

class TcxGridDBBandedTableView : public TDBBandedGrid {
 public:
  using TDBBandedGrid::TDBBandedGrid;
};
