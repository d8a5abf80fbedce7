#include "ui/DemoForm.h"

TF_DemoConfirm::TF_DemoConfirm(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("F_DemoConfirm"));
  SetCaption(QStringLiteral("Confirmação"));
  SetClientSize(260, 90);
  Label1 = new TLabel(this, QStringLiteral("Label1"), QStringLiteral("Confirma a inclusão?"));
  Label1->SetBounds(16, 16, 220, 16);
  btnSim = new TButton(this, QStringLiteral("btnSim"), QStringLiteral("&Sim"));
  btnSim->SetBounds(40, 50, 75, 25);
  btnSim->ModalResult = mrYes;
  btnNao = new TButton(this, QStringLiteral("btnNao"), QStringLiteral("&Não"));
  btnNao->SetBounds(140, 50, 75, 25);
  btnNao->ModalResult = mrNo;
  btnNao->SetCancel(true);
}

TF_DemoDialog::TF_DemoDialog(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("F_DemoDialog"));
  SetCaption(QStringLiteral("Novo registro"));
  SetBorderStyle(TBorderStyle::bsDialog);
  SetClientSize(300, 110);
  edNome = new TEdit(this, QStringLiteral("edNome"));
  edNome->SetBounds(16, 16, 260, 21);
  B_OK = new TButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"));
  B_OK->SetBounds(60, 64, 75, 25);
  B_OK->OnClick = Bind(this, &TF_DemoDialog::B_OKClick);
  B_Cancela = new TButton(this, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
  B_Cancela->SetBounds(160, 64, 75, 25);
  B_Cancela->ModalResult = mrCancel;
  B_Cancela->SetCancel(true);
}

void TF_DemoDialog::B_OKClick(TObject*) {
  auto* confirm = TForm::Create<TF_DemoConfirm>(this);
  ConfirmResult = confirm->ShowModal();
  confirm->Free();
  if (ConfirmResult == mrYes) SetModalResult(mrOk);
}

TF_Demo::TF_Demo(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("F_Demo"));
  SetCaption(QStringLiteral("Recepção de Produtos - Demonstração"));
  SetClientSize(620, 400);
  KeyPreview = true;
  OnKeyPress = Bind(this, &TF_Demo::FormKeyPress);

  MainTable = new TClientDataSet(this);
  MainTable->setObjectName(QStringLiteral("MainTable"));
  MainTable->FieldDefs.Add(QStringLiteral("CODIGO"), TFieldType::ftInteger);
  MainTable->FieldDefs.Add(QStringLiteral("DESCRICAO"), TFieldType::ftString, 30);
  MainTable->FieldDefs.Add(QStringLiteral("PESO"), TFieldType::ftFloat);
  MainTable->FieldDefs.Add(QStringLiteral("SELECIONADO"), TFieldType::ftInteger);
  MainTable->CreateDataSet();
  MainTable->FieldByName(QStringLiteral("SELECIONADO"))->LocalOnly = true;
  MainTable->FieldByName(QStringLiteral("PESO"))->DisplayFormat = QStringLiteral(",0.000");
  MainTable->AppendRecord({1, QStringLiteral("Picanha maturada"), 12.5, 0});
  MainTable->AppendRecord({2, QStringLiteral("Contrafilé resfriado"), 1222.0, 0});
  MainTable->AppendRecord({3, QStringLiteral("Acém em cubos"), 0.25, 0});
  MainTable->AppendRecord({4, QStringLiteral("Fígado bovino"), 30.75, 0});
  MainTable->First();
  DS_MainTable = new TDataSource(this);
  DS_MainTable->SetDataSet(MainTable);

  Panel_ToolBar = new TPanel(this, QStringLiteral("Panel_ToolBar"));
  Panel_ToolBar->SetHeight(37);
  Panel_ToolBar->SetAlign(TAlign::alTop);
  Panel_ToolBar->SetBevelOuter(TBevelCut::bvNone);
  Panel_ToolBar->SetColor(clWhite);
  ToolBar1 = new TToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
  ToolBar1->SetBounds(0, 5, 400, 28);
  ToolBar1->SetButtonSize(70, 26);
  ToolBar1->SetColor(clWhite);
  B_Novo = new TToolButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"));
  B_Exclui = new TToolButton(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"));
  B_Sair = new TToolButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
  for (TToolButton* b : {B_Novo, B_Exclui, B_Sair}) {
    b->Font().SetBold(true);
    b->Font().SetColor(clNavy);
  }
  B_Sair->SetHint(QStringLiteral("Fechar a tela"));
  B_Novo->OnClick = Bind(this, &TF_Demo::B_NovoClick);
  B_Exclui->OnClick = Bind(this, &TF_Demo::B_ExcluiClick);
  B_Sair->OnClick = Bind(this, &TF_Demo::B_SairClick);

  lblCodigo = new TLabel(this, QStringLiteral("lblCodigo"), QStringLiteral("Código"));
  lblCodigo->SetBounds(10, 46, 60, 14);
  edCodigo = new TEdit(this, QStringLiteral("edCodigo"));
  edCodigo->SetBounds(10, 62, 100, 21);
  edCodigo->SetCharCase(TEditCharCase::ecUpperCase);
  lblDescricao = new TLabel(this, QStringLiteral("lblDescricao"), QStringLiteral("Descrição"));
  lblDescricao->SetBounds(120, 46, 80, 14);
  DBEdit1 = new TDBEdit(this, QStringLiteral("DBEdit1"));
  DBEdit1->SetBounds(120, 62, 200, 21);
  DBEdit1->SetDataSource(DS_MainTable);
  DBEdit1->SetDataField(QStringLiteral("DESCRICAO"));
  lblObservacao = new TLabel(this, QStringLiteral("lblObservacao"), QStringLiteral("Observação"));
  lblObservacao->SetBounds(330, 46, 80, 14);
  mmObservacao = new TMemo(this, QStringLiteral("mmObservacao"));
  mmObservacao->SetBounds(330, 62, 160, 50);
  mmObservacao->SetMaxLength(20);
  rgFormaEntrada = new TRadioGroup(this, QStringLiteral("rgFormaEntrada"), QStringLiteral("Forma Entrada"));
  rgFormaEntrada->SetBounds(500, 42, 110, 84);
  rgFormaEntrada->SetItems({QStringLiteral("Leitor"), QStringLiteral("Balança"), QStringLiteral("Manual")});
  rgFormaEntrada->SetValues({QStringLiteral("L"), QStringLiteral("B"), QStringLiteral("M")});
  rgFormaEntrada->SetItemIndex(0);
  cbPaletizar = new TCheckBox(this, QStringLiteral("cbPaletizar"), QStringLiteral("Paletizar"));
  cbPaletizar->SetBounds(10, 92, 90, 17);
  cxDataAbate = new TDateEdit(this, QStringLiteral("cxDataAbate"));
  cxDataAbate->SetBounds(120, 90, 100, 21);

  DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->SetBounds(10, 132, 600, 190);
  DBGrid1->SetDataSource(DS_MainTable);
  DBGrid1->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
  DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 240);
  DBGrid1->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso Líquido"), 110);
  TColumn* sel = DBGrid1->AddColumn(QStringLiteral("SELECIONADO"), QStringLiteral("Sel."), 40);
  sel->CheckBox = true;
  DBGrid1->SetOptions(DBGrid1->Options() | dgMultiSelect | dgAlwaysShowSelection);
  DBGrid1->AddSummary(QStringLiteral("PESO"), TSummaryKind::skSum, QStringLiteral(",0.000"));
  DBGrid1->OnTitleClick = Bind(this, &TF_Demo::DBGrid1TitleClick);
  DBGrid1->OnDrawColumnCell = Bind(this, &TF_Demo::DBGrid1DrawColumnCell);

  btnAbortar = new TButton(this, QStringLiteral("btnAbortar"), QStringLiteral("Abortar"));
  btnAbortar->SetBounds(10, 330, 90, 25);
  btnAbortar->OnClick = Bind(this, &TF_Demo::btnAbortarClick);
  btnFalhar = new TButton(this, QStringLiteral("btnFalhar"), QStringLiteral("Falhar"));
  btnFalhar->SetBounds(110, 330, 90, 25);
  btnFalhar->OnClick = Bind(this, &TF_Demo::btnFalharClick);
  LedProduto = new TLed(this, QStringLiteral("LedProduto"));
  LedProduto->SetBounds(212, 334, 17, 17);
  LedProduto->SetHint(QStringLiteral("Balança conectada"));
  LedProduto->SetActive(true);

  StatusBar1 = new TStatusBar(this, QStringLiteral("StatusBar1"));
  StatusBar1->AddPanel(180, QStringLiteral(" Código : 7891234567895"));
  StatusBar1->AddPanel(180, QStringLiteral(" Peso : 1.234,500"));
  StatusBar1->AddPanel(180, QStringLiteral(" Data : 15/12/2026"));

  PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  Novo1 = PopupMenu1->Add(QStringLiteral("Novo1"), QStringLiteral("&Novo"), TextToShortCut(QStringLiteral("Ins")));
  Novo1->OnClick = [this](TObject*) { B_Novo->Click(); };
  Sair1 = PopupMenu1->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), TextToShortCut(QStringLiteral("Esc")));
  Sair1->OnClick = [this](TObject*) { B_Sair->Click(); };
  Sair1->Visible = false;
  LeituraManual1 = PopupMenu1->Add(QStringLiteral("LeituraManual1"), QStringLiteral("Leitura Manual"),
                                   TextToShortCut(QStringLiteral("Ctrl+Shift+R")));
  LeituraManual1->OnClick = [this](TObject*) { ++LeituraManualCount; };
  PopupMenu = PopupMenu1;

  siLang_F_Demo = new TLangTable(this, QStringLiteral("siLang_F_Demo"));
  siLang_F_Demo->Add(QString(), QStringLiteral("Caption"), Caption(), QStringLiteral("Recepción de Productos - Demostración"),
                     QStringLiteral("Product Reception - Demonstration"));
  siLang_F_Demo->Add(QStringLiteral("lblCodigo"), QStringLiteral("Caption"), QStringLiteral("Código"),
                     QStringLiteral("Código"), QStringLiteral("Code"));
  siLang_F_Demo->Add(QStringLiteral("B_Sair"), QStringLiteral("Caption"), QStringLiteral("&Sair"),
                     QStringLiteral("&Salir"), QStringLiteral("&Exit"));
  siLang_F_Demo->Add(QStringLiteral("B_Sair"), QStringLiteral("Hint"), QStringLiteral("Fechar a tela"),
                     QStringLiteral("Cerrar la pantalla"), QStringLiteral("Close the window"));
  siLang_F_Demo->Add(QStringLiteral("rgFormaEntrada"), QStringLiteral("Items"),
                     QStringLiteral("Leitor\nBalança\nManual"), QStringLiteral("Lector\nBalanza\nManual"),
                     QStringLiteral("Reader\nScale\nManual"));
  siLang_F_Demo->Add(QStringLiteral("DBGrid1"), QStringLiteral("Title.DESCRICAO"), QStringLiteral("Descrição"),
                     QStringLiteral("Descripción"), QStringLiteral("Description"));
  siLang_F_Demo->Add(QStringLiteral("StatusBar1"), QStringLiteral("Panels.2"), QStringLiteral(" Data : 15/12/2026"),
                     QStringLiteral(" Fecha : 15/12/2026"), QStringLiteral(" Date : 15/12/2026"));
  siLang_F_Demo->Add(QStringLiteral("Sair1"), QStringLiteral("Caption"), QStringLiteral("&Sair"),
                     QStringLiteral("&Salir"), QStringLiteral("&Exit"));
  siLang_F_Demo->AddString(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
                           QStringLiteral("Desea borrar el registro?"), QStringLiteral("Do you delete record?"));
}

void TF_Demo::FormKeyPress(TObject*, QChar& Key) { EnterAsTab(Key); }

void TF_Demo::B_NovoClick(TObject*) {
  auto* dialog = TForm::Create<TF_DemoDialog>(this);
  DialogResult = dialog->ShowModal();
  dialog->Free();
}

void TF_Demo::B_ExcluiClick(TObject*) {
  if (MessageDlg(siLang_F_Demo->GetText(QStringLiteral("IDS_0")), TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
    MainTable->Delete();
}

void TF_Demo::B_SairClick(TObject*) { Close(); }

void TF_Demo::btnAbortarClick(TObject*) { Abort(); }

void TF_Demo::btnFalharClick(TObject*) { throw Exception(QStringLiteral("Falha de comunicação com a balança")); }

void TF_Demo::DBGrid1TitleClick(TObject*, TColumn* Column) {
  TitleClicks << Column->FieldName;
  for (int i = 0; i < DBGrid1->ColumnCount(); ++i) DBGrid1->Columns(i)->SortOrder = TSortOrder::soNone;
  Column->SortOrder = TSortOrder::soAscending;
  DBGrid1->LayoutChanged();
}

void TF_Demo::DBGrid1DrawColumnCell(TObject*, int Row, TColumn&, const TGridDrawState& State, TCellStyle& Style) {
  if (DBGrid1->RowValue(Row, QStringLiteral("PESO")).AsDouble() > 1000) Style.FontColor = clRed;
  if (!State.selected && DBGrid1->RowValue(Row, QStringLiteral("CODIGO")).AsInteger() == 1) Style.Color = clSkyBlue;
}
