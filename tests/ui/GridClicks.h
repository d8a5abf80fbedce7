#pragma once
// A grid row clicked as the mouse does: at its cell on the view's viewport,
// scrolled into sight first as a person scrolls to it.

#include <QAbstractItemView>
#include <QTest>

#include "platform/ui/DBGrids.h"

namespace ui {

// Clicks the cell of the data row (from 0) in the visible column; false when
// the row is not there or the grid is not on the screen.
inline bool ClickGridCell(TDBGrid* grid, int row, int visibleColumn = 0, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  if (!grid || !grid->isVisible() || row < 0 || row >= grid->RowCount()) return false;
  QWidget* viewport = grid->View()->viewport();
  QRect cell = grid->CellRect(row, visibleColumn);
  if (!viewport->rect().contains(cell.center())) {
    grid->View()->scrollTo(grid->View()->model()->index(row, visibleColumn));
    cell = grid->CellRect(row, visibleColumn);
  }
  if (cell.isEmpty() || !viewport->rect().contains(cell.center())) return false;
  QTest::mouseClick(viewport, Qt::LeftButton, mods, cell.center());
  return true;
}

// Clicks the first row whose field shows the value.
inline bool ClickGridRow(TDBGrid* grid, const QString& fieldName, const QString& value,
                         Qt::KeyboardModifiers mods = Qt::NoModifier) {
  if (!grid) return false;
  for (int row = 0; row < grid->RowCount(); ++row)
    if (grid->RowValue(row, fieldName).AsString() == value) return ClickGridCell(grid, row, 0, mods);
  return false;
}

}  // namespace ui
