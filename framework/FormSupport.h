#pragma once
// Frees a form's controls (its direct child widgets) before the form's own
// destructor walks them: each is freed once, also when freeing one takes
// another with it. Forms call it from their destructors.

#include <QList>
#include <QPointer>
#include <QWidget>

inline void FreeControls(QWidget* form) {
  QList<QPointer<QObject>> controls;
  for (QObject* o : form->children())
    if (o->isWidgetType()) controls << o;
  for (const QPointer<QObject>& o : controls) delete o.data();
}
