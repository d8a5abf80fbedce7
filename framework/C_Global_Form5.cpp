/*
 * Builds the white tool-bar frame, its buttons and dividers, and the root form that starts with
 * that frame. A form creates the frame while it is being constructed and then fills ToolBar1
 * through the two helper functions.
 */
#include "framework/C_Global_Form5.h"

TBarraFerramentas::TBarraFerramentas(QWidget* form) {
  TBarraFerramentas& b = *this;
  b.Panel_ToolBar = new TPanel(form, QStringLiteral("Panel_ToolBar"));
  b.Panel_ToolBar->SetBevelOuter(TBevelCut::bvNone);
  b.Panel_ToolBar->SetColor(clWhite);
  b.Panel_ToolBar->SetHeight(37);
  b.Panel_ToolBar->SetAlign(TAlign::alTop);

  b.Panel_TopToolBar = new TPanel(b.Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
  b.Panel_TopToolBar->SetBevelOuter(TBevelCut::bvNone);
  b.Panel_TopToolBar->SetColor(clWhite);
  b.Panel_TopToolBar->SetHeight(5);
  b.Panel_TopToolBar->SetAlign(TAlign::alTop);

  b.Bevel_Panel = new TBevel(b.Panel_ToolBar, QStringLiteral("Bevel_Panel"));
  b.Bevel_Panel->Shape = TBevelShape::bsBottomLine;
  b.Bevel_Panel->SetHeight(2);
  b.Bevel_Panel->SetAlign(TAlign::alBottom);

  b.ToolBar1 = new TToolBar(b.Panel_ToolBar, QStringLiteral("ToolBar1"));
  b.ToolBar1->SetColor(clWhite);
  b.ToolBar1->SetButtonSize(70, 26);
  // The client area is what the aligned parts leave: 37 pixels less 5 for the strip and 2 for the
  // line gives 30, enough for the 26-pixel buttons.
  b.ToolBar1->SetAlign(TAlign::alClient);
}

TToolButton* CriaBotaoBarra(TToolBar* toolBar, const QString& name, const QString& caption, const QString& hint) {
  auto* b = new TToolButton(toolBar, name, caption);
  b->SetFlat(true);
  b->SetLayout(TButtonLayout::blGlyphTop);
  b->Font().SetBold(true);
  b->Font().SetColor(clNavy);
  if (!hint.isEmpty()) b->SetHint(hint);
  return b;
}

TToolButton* CriaDivisorBarra(TToolBar* toolBar, const QString& name) {
  auto* b = new TToolButton(toolBar, name);
  b->SetStyle(TToolButtonStyle::tbsDivider);
  b->SetTabStop(false);
  return b;
}

// TForm is the first base, so it is already built when the frame takes this as its parent widget.
TF_Global_Form5::TF_Global_Form5(QObject* owner) : TForm(owner), TBarraFerramentas(this) {
  SetCaption(QStringLiteral("<Inserir um Título>"));
  SetBorderStyle(TBorderStyle::bsSingle);
  Position = TPosition::poScreenCenter;
  SetClientSize(520, 300);
}
