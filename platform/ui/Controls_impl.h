/*
 * Passes resize and double-click events to Qt first, then places the aligned children or runs the
 * control's double-click handler; a context-menu event reaches Qt only when PopupMenu is null.
 */
#pragma once
// Template members of TWinControl (included by Controls.h).

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QResizeEvent>

template <class W>
void TWinControl<W>::resizeEvent(QResizeEvent* e) {
  W::resizeEvent(e);
  ArrangeAlignedChildren(this);
}

template <class W>
void TWinControl<W>::mouseDoubleClickEvent(QMouseEvent* e) {
  W::mouseDoubleClickEvent(e);
  RunControlDblClick(this);
}

template <class W>
void TWinControl<W>::contextMenuEvent(QContextMenuEvent* e) {
  if (PopupMenu) {
    PopupAt(PopupMenu, e->globalPos());
    e->accept();
    return;
  }
  W::contextMenuEvent(e);
}
