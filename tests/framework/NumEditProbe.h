#pragma once
// The numeric edit, for tests whose own unit includes the ui layer: the two
// define an alignment type each, so the edit is made in a unit of its own.

class QWidget;

namespace numeditprobe {
// A numeric edit inside `parent`.
QWidget* Create(QWidget* parent);
// An edit whose key-press handler raises `message`; typing "1" into it runs
// the handler inside the edit's own exception reporting.
QWidget* CreateFailing(QWidget* parent, const char* message);
void TypeDigit(QWidget* edit);
}  // namespace numeditprobe
