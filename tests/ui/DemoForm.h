#pragma once
// A small form built the way the system's forms are: controls as members under
// their own names, handlers under their own names, translations registered by
// component name. The tests drive it through the scripted dialog service.

#include "platform/data/ClientDataSet.h"
#include "platform/i18n/Translations.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// The inner confirmation opened from the dialog.
class TF_DemoConfirm : public TForm {
  Q_OBJECT
 public:
  explicit TF_DemoConfirm(QObject* owner);
  TLabel* Label1;
  TButton* btnSim;
  TButton* btnNao;
  QString ScriptText() const override { return Label1->Caption(); }
};

// An OK/Cancel dialog that asks for confirmation before it accepts.
class TF_DemoDialog : public TForm {
  Q_OBJECT
 public:
  explicit TF_DemoDialog(QObject* owner);
  TEdit* edNome;
  TButton* B_OK;
  TButton* B_Cancela;
  int ConfirmResult = mrNone;
  void B_OKClick(TObject* Sender);
};

class TF_Demo : public TForm {
  Q_OBJECT
 public:
  explicit TF_Demo(QObject* owner);

  TClientDataSet* MainTable;
  TDataSource* DS_MainTable;
  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TToolButton* B_Novo;
  TToolButton* B_Exclui;
  TToolButton* B_Sair;
  TLabel* lblCodigo;
  TEdit* edCodigo;
  TLabel* lblDescricao;
  TDBEdit* DBEdit1;
  TLabel* lblObservacao;
  TMemo* mmObservacao;
  TRadioGroup* rgFormaEntrada;
  TCheckBox* cbPaletizar;
  TDateEdit* cxDataAbate;
  TDBGrid* DBGrid1;
  TStatusBar* StatusBar1;
  TLed* LedProduto;
  TButton* btnAbortar;
  TButton* btnFalhar;
  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Sair1;
  TMenuItem* LeituraManual1;
  TLangTable* siLang_F_Demo;

  int DialogResult = mrNone;
  int LeituraManualCount = 0;
  QStringList TitleClicks;

  void FormKeyPress(TObject* Sender, QChar& Key);
  void B_NovoClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void btnAbortarClick(TObject* Sender);
  void btnFalharClick(TObject* Sender);
  void DBGrid1TitleClick(TObject* Sender, TColumn* Column);
  void DBGrid1DrawColumnCell(TObject* Sender, int Row, TColumn& Column, const TGridDrawState& State,
                             TCellStyle& Style);
};
