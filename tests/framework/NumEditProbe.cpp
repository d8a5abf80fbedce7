/*
 * Hands out numeric edits as plain QWidget pointers and sends them a key press.
 */
#include "NumEditProbe.h"

#include <QTest>

#include "framework/NumEdit.h"
#include "platform/rtl/Exceptions.h"

namespace numeditprobe {

QWidget* Create(QWidget* parent) { return new TNumEdit(parent); }

QWidget* CreateFailing(QWidget* parent, const char* message) {
  auto* edit = new TNumEdit(parent);
  // The handler keeps its own copy, so the caller's buffer may go afterwards.
  const QString text = QString::fromUtf8(message);
  edit->OnKeyPress = [text](QObject*, QChar&) { throw Exception(text); };
  return edit;
}

void TypeDigit(QWidget* edit) { QTest::keyClick(edit, Qt::Key_1, Qt::NoModifier); }

}  // namespace numeditprobe
