/*
 * Extends the root form with an exit button, a popup menu whose Esc item presses that button, and
 * Enter as a way to the next control. Leaving by mouse or by Esc passes through B_Sair and ends in
 * Close.
 */
#include "framework/C_Form5.h"

TF_Single_Form5::TF_Single_Form5(QObject* owner) : TF_Global_Form5(owner) {
  SetBorderStyle(TBorderStyle::bsSizeable);
  SetBorderIcons(biSystemMenu | biMinimize);
  // The form must see keys before the focused control, or FormKeyPress would miss Enter.
  KeyPreview = true;

  B_Sair = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
  B_Sair->OnClick = Bind(this, &TF_Single_Form5::B_SairClick);

  PopupMenu3 = new TPopupMenu(this, QStringLiteral("PopupMenu3"));
  Sair1 = PopupMenu3->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), TextToShortCut(QStringLiteral("Esc")));
  Sair1->OnClick = Bind(this, &TF_Single_Form5::Sair1Click);
  PopupMenu = PopupMenu3;

  OnCreate = Bind(this, &TF_Single_Form5::FormCreate);
  OnKeyPress = Bind(this, &TF_Single_Form5::FormKeyPress);
}

void TF_Single_Form5::FormCreate(TObject*) { Application().ProcessMessages(); }

void TF_Single_Form5::B_SairClick(TObject*) { Close(); }

void TF_Single_Form5::Sair1Click(TObject*) { B_Sair->Click(); }

void TF_Single_Form5::FormKeyPress(TObject*, QChar& Key) { EnterAsTab(Key, kEnterFormulario); }
