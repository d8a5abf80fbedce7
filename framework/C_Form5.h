#pragma once
// The single form: the root form with its exit button "&Sair" and Esc to close,
// sizeable, with Enter moving to the next control.

#include "framework/C_Global_Form5.h"

class TF_Single_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Single_Form5(QObject* owner);

  TToolButton* B_Sair;
  TPopupMenu* PopupMenu3;
  TMenuItem* Sair1;

  // Lets the caller's screen repaint before the new form builds.
  virtual void FormCreate(TObject* Sender);
  virtual void B_SairClick(TObject* Sender);
  // Esc: clicks B_Sair, so that whatever handler the exit button has runs.
  virtual void Sair1Click(TObject* Sender);
  virtual void FormKeyPress(TObject* Sender, QChar& Key);
};
