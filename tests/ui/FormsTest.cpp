// The demo form driven through the scripted dialog service, as the framework
// and reception forms will be.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/ui/Pictures.h"
#include "support/test_support.h"
#include "ui/DemoForm.h"
#include "ui/GridClicks.h"
#include "ui/UiTestSupport.h"

namespace {

class DemoFormTest : public ::testing::Test {
 protected:
  ScriptedUi script;
  TF_Demo* form = nullptr;

  void SetUp() override {
    form = TForm::Create<TF_Demo>(nullptr);
    form->Show();
  }
  void TearDown() override {
    if (form) form->Free();
    Application().ProcessMessages();
  }
  int CodigoAt(TBookmark bm) {
    form->MainTable->GotoBookmark(bm);
    return form->MainTable->FieldByName(QStringLiteral("CODIGO"))->AsInteger();
  }
};

TEST_F(DemoFormTest, ModalWithinModalIsAnsweredInOrder) {
  script.ExpectForm<TF_DemoDialog>([](TF_DemoDialog& d) {
    d.edNome->SetText(QStringLiteral("Lote 12"));
    ASSERT_TRUE(ui::UserClick(d.B_OK));
    EXPECT_EQ(d.ConfirmResult, mrYes);
  });
  script.ExpectForm(QStringLiteral("TF_DemoConfirm"), mrYes).Text(QStringLiteral("Confirma a inclusão?"));
  ASSERT_TRUE(ui::UserClick(form->B_Novo));
  EXPECT_EQ(form->DialogResult, mrOk);
  const auto forms = script.Shown(ui::ShownKind::Form);
  ASSERT_EQ(forms.size(), 2);
  EXPECT_EQ(forms[0].formClass, QStringLiteral("TF_DemoDialog"));
  EXPECT_EQ(forms[0].answer, mrOk);
  EXPECT_EQ(forms[1].formClass, QStringLiteral("TF_DemoConfirm"));
  EXPECT_EQ(forms[1].answer, mrYes);
}

TEST_F(DemoFormTest, InnerNoKeepsTheDialogOpenUntilEscCancelsIt) {
  script.ExpectForm<TF_DemoDialog>([this](TF_DemoDialog& d) {
    ui::UserClick(d.B_OK);
    Application().ProcessMessages();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.ModalResult(), mrNone);
    d.edNome->SetFocus();
    ui::PressKey(&d, Qt::Key_Escape);  // the cancel button answers Esc
    (void)this;
  });
  script.ExpectForm(QStringLiteral("TF_DemoConfirm"), mrNo);
  ui::UserClick(form->B_Novo);
  EXPECT_EQ(form->DialogResult, mrCancel);
}

TEST_F(DemoFormTest, EnterMovesAcrossEditsKeepsMemoLinesAndWalksGridColumns) {
  form->edCodigo->SetFocus();
  ui::PressKey(form, Qt::Key_Return);
  EXPECT_EQ(form->ActiveControl(), form->DBEdit1);
  ui::PressKey(form, Qt::Key_Return);
  EXPECT_EQ(form->ActiveControl(), form->mmObservacao);
  ui::TypeText(form, QStringLiteral("ab"));
  ui::PressKey(form, Qt::Key_Return);
  ui::TypeText(form, QStringLiteral("c"));
  EXPECT_EQ(form->ActiveControl(), form->mmObservacao);
  EXPECT_EQ(form->mmObservacao->Text(), QStringLiteral("ab\r\nc"));
  form->cxDataAbate->SetFocus();
  ui::PressKey(form, Qt::Key_Return);
  ASSERT_EQ(form->ActiveControl(), form->DBGrid1);
  EXPECT_EQ(form->DBGrid1->SelectedIndex(), 0);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    ui::PressKey(form, Qt::Key_Return);
    seen.push_back(form->DBGrid1->SelectedIndex());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(form->ActiveControl(), form->DBGrid1);
  // Tab goes on past the grid; Shift+Tab comes back.
  ui::PressKey(form, Qt::Key_Tab);
  EXPECT_EQ(form->ActiveControl(), form->btnAbortar);
  ui::PressKey(form, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(form->ActiveControl(), form->DBGrid1);
}

TEST_F(DemoFormTest, DataAwareEditWritesItsFieldOnExitAndBeforePost) {
  TField* desc = form->MainTable->FieldByName(QStringLiteral("DESCRICAO"));
  form->DBEdit1->SetFocus();
  ui::TypeText(form, QStringLiteral("Maminha"));
  EXPECT_EQ(form->MainTable->State(), TDataSetState::dsEdit);
  EXPECT_EQ(desc->AsString(), QStringLiteral("Picanha maturada"));  // still in the control
  ui::PressKey(form, Qt::Key_Return);                                // leaving hands it over
  EXPECT_EQ(desc->AsString(), QStringLiteral("Maminha"));
  form->MainTable->Post();

  form->DBEdit1->SetFocus();
  ui::TypeText(form, QStringLiteral("Cupim"));
  form->MainTable->Post();  // the dataset asks for pending text before posting
  EXPECT_EQ(desc->AsString(), QStringLiteral("Cupim"));
  // The control follows the dataset's moves.
  form->MainTable->Next();
  EXPECT_EQ(form->DBEdit1->Text(), QStringLiteral("Contrafilé resfriado"));
}

// A clerk's clicks and keys on a grid with multiple selection, step after
// step, against the selected rows (by code) and the current one; selected
// rows are painted in the highlight colour, the others are not.
TEST_F(DemoFormTest, GridSelectsRowsAsClicksAndKeysSay) {
  TDBGrid* g = form->DBGrid1;
  QWidget* viewport = g->View()->viewport();
  const auto click = [&](int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ASSERT_TRUE(ui::ClickGridCell(g, row, 1, mods)) << "row " << row << " is on the screen";
  };
  const auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(g->View(), k, mods); };
  const auto selected = [&] {
    const TBookmark place = form->MainTable->GetBookmark();
    std::vector<int> codes;
    for (TBookmark bm : g->SelectedRows().List()) codes.push_back(CodigoAt(bm));
    form->MainTable->GotoBookmark(place);
    std::sort(codes.begin(), codes.end());
    return codes;
  };
  const auto current = [&] { return form->MainTable->FieldByName(QStringLiteral("CODIGO"))->AsInteger(); };
  ASSERT_EQ(current(), 1);
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
  const struct {
    const char* what;
    std::function<void()> act;
    std::vector<int> selected;
    int current;
  } steps[] = {
      {"a click on the current row selects it", [&] { click(0); }, {1}, 1},
      {"a second click keeps it", [&] { click(0); }, {1}, 1},
      {"a click on another row selects only that one", [&] { click(2); }, {3}, 3},
      {"Ctrl+click adds a row", [&] { click(0, ctrl); }, {1, 3}, 1},
      {"Ctrl+click on the current selected row removes it", [&] { click(0, ctrl); }, {3}, 1},
      {"Ctrl+click on it again adds it", [&] { click(0, ctrl); }, {1, 3}, 1},
      {"Shift+click selects from the row last clicked", [&] { click(2, shift); }, {1, 2, 3}, 3},
      {"Shift+click the other way", [&] { click(3, shift); }, {1, 2, 3, 4}, 4},
      {"a plain click clears the rest", [&] { click(1); }, {2}, 2},
      {"Shift+Down extends", [&] { key(Qt::Key_Down, shift); }, {2, 3}, 3},
      {"Shift+Down again", [&] { key(Qt::Key_Down, shift); }, {2, 3, 4}, 4},
      {"Shift+Up takes back", [&] { key(Qt::Key_Up, shift); }, {2, 3}, 3},
      {"Down alone selects only the new row", [&] { key(Qt::Key_Down); }, {4}, 4},
      {"Ctrl+Up moves without selecting", [&] { key(Qt::Key_Up, ctrl); }, {4}, 3},
      {"Space adds the current row", [&] { key(Qt::Key_Space); }, {3, 4}, 3},
      {"Space again removes it", [&] { key(Qt::Key_Space); }, {4}, 3},
      {"Ctrl+A selects every row", [&] { key(Qt::Key_A, ctrl); }, {1, 2, 3, 4}, 3},
      {"a click on a row after Ctrl+A", [&] { click(3); }, {4}, 4},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(selected(), step.selected);
    EXPECT_EQ(current(), step.current);
  }
  // Painted as selected: rows 1 and 3 after Ctrl+clicks, row 2 and 4 not.
  click(0);
  click(2, ctrl);
  const QImage shot = viewport->grab().toImage();
  const QColor highlight = ColorToQColor(clHighlight);
  for (int row = 0; row < 4; ++row) {
    const QRect cell = g->CellRect(row, 1);
    const QColor seen = shot.pixelColor(cell.right() - 3, cell.center().y());
    EXPECT_EQ(seen == highlight, row == 0 || row == 2) << "row " << row << " painted " << seen.name().toStdString();
  }
  // Selecting all in code leaves the position.
  g->SelectedRows().SelectAll();
  EXPECT_EQ(g->SelectedRows().Count(), 4);
  EXPECT_EQ(current(), 3);
}

TEST_F(DemoFormTest, FooterSumsAndLocalCheckColumn) {
  TDBGrid* g = form->DBGrid1;
  EXPECT_EQ(g->SummaryText(0), QStringLiteral("1.265,500"));
  form->MainTable->Edit();
  form->MainTable->FieldByName(QStringLiteral("PESO"))->SetAsFloat(100);
  form->MainTable->Post();
  EXPECT_DOUBLE_EQ(g->SummaryValue(0), 1353.0);

  g->ClickCell(1, 3);
  EXPECT_EQ(g->RowValue(1, QStringLiteral("SELECIONADO")).AsInteger(), 1);
  EXPECT_EQ(form->MainTable->State(), TDataSetState::dsBrowse);
  g->SetFocus();
  g->SetSelectedIndex(3);
  ui::PressKey(form, Qt::Key_Space);
  EXPECT_EQ(g->RowValue(1, QStringLiteral("SELECIONADO")).AsInteger(), 0);
  EXPECT_FALSE(form->MainTable->UpdateStatus() == TUpdateStatus::usModified);
}

TEST_F(DemoFormTest, DrawHookColoursCellsAndTitleClicksReachTheForm) {
  TDBGrid* g = form->DBGrid1;
  EXPECT_EQ(g->CellStyle(1, 2).FontColor, clRed);
  EXPECT_EQ(g->CellStyle(0, 0).Color, clSkyBlue);
  g->ClickCell(0, 0, Qt::ControlModifier);
  EXPECT_EQ(g->CellStyle(0, 0).Color, clHighlight);
  g->ClickTitle(1);
  EXPECT_EQ(form->TitleClicks, QStringList{QStringLiteral("DESCRICAO")});
  EXPECT_EQ(g->Columns(1)->SortOrder, TSortOrder::soAscending);
}

TEST_F(DemoFormTest, MessageAnsweredNoKeepsTheRecord) {
  script.ExpectMessage(mrNo)
      .Text(QStringLiteral("Deseja excluir registro?"))
      .Title(QStringLiteral("Confirmação"))
      .Icon(ui::MsgIcon::Question);
  ui::UserClick(form->B_Exclui);
  EXPECT_EQ(form->MainTable->RecordCount(), 4);
  script.ExpectMessage(mrYes);
  ui::UserClick(form->B_Exclui);
  EXPECT_EQ(form->MainTable->RecordCount(), 3);
  ASSERT_EQ(script.Shown(ui::ShownKind::Message).size(), 2);
  EXPECT_EQ(script.Shown(ui::ShownKind::Message)[0].buttons, (QList<int>{mrYes, mrNo}));
}

TEST_F(DemoFormTest, SilentAbortShowsNothingAndOtherErrorsReachTheHandler) {
  ui::UserClick(form->btnAbortar);
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message).isEmpty());

  QString got;
  TObject* sender = nullptr;
  Application().OnException = [&](TObject* s, const Exception& e) {
    got = e.Message();
    sender = s;
  };
  ui::UserClick(form->btnFalhar);
  EXPECT_EQ(got, QStringLiteral("Falha de comunicação com a balança"));
  EXPECT_EQ(sender, form->btnFalhar);
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message).isEmpty());

  // With no handler installed the error shows as a plain error message.
  Application().OnException = nullptr;
  script.ExpectMessage(mrOk).Text(QStringLiteral("Falha de comunicação com a balança.")).Icon(ui::MsgIcon::Error);
  ui::UserClick(form->btnFalhar);
}

TEST_F(DemoFormTest, WorkerThreadMessagesAndFormsAreAnsweredOnTheMainThread) {
  script.ExpectMessage(mrYes).Text(QStringLiteral("Imprimir etiqueta?"));
  script.ExpectForm(QStringLiteral("TF_DemoConfirm"), mrNo);
  std::atomic<bool> done{false};
  int answer = mrNone, formAnswer = mrNone;
  QString workerError;
  std::thread worker([&] {
    answer = MessageDlg(QStringLiteral("Imprimir etiqueta?"), TMsgDlgType::mtConfirmation, mbYesNo);
    Synchronize([&] {
      auto* f = TForm::Create<TF_DemoConfirm>(nullptr);
      formAnswer = f->ShowModal();
      f->Free();
    });
    try {
      Synchronize([] { throw Exception(QStringLiteral("sem impressora")); });
    } catch (const Exception& e) {
      workerError = e.Message();
    }
    done = true;
  });
  EXPECT_TRUE(Application().WaitProcessing([&] { return done.load(); }, 10000));
  worker.join();
  EXPECT_EQ(answer, mrYes);
  EXPECT_EQ(formAnswer, mrNo);
  EXPECT_EQ(workerError, QStringLiteral("sem impressora"));
  ASSERT_EQ(script.Shown(ui::ShownKind::Message).size(), 1);
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message)[0].fromWorkerThread);
}

TEST_F(DemoFormTest, MenuShortCutsComeBeforeKeyPreviewAndWorkWhenHidden) {
  form->edCodigo->SetFocus();
  ui::PressKey(form, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->LeituraManualCount, 1);
  EXPECT_EQ(form->edCodigo->Text(), QString());
  form->LeituraManual1->Enabled = false;
  ui::PressKey(form, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->LeituraManualCount, 1);
  ui::PressKey(form, Qt::Key_Escape);  // Sair1 is hidden and still answers Esc
  EXPECT_FALSE(form->isVisible());
}

TEST_F(DemoFormTest, PictureShowsTheFormWithItsPortugueseTexts) {
  form->edCodigo->SetText(QStringLiteral("ação"));
  form->cxDataAbate->SetDate(EncodeDate(2026, 12, 15));
  form->DBGrid1->ClickCell(1, 1);
  Application().ProcessMessages();
  const QString path = testsupport::ArtifactDir() + QStringLiteral("/ui_demo_form.png");
  ASSERT_TRUE(SavePicture(form, path));
  const QImage image(path);
  EXPECT_EQ(image.width(), form->width());
  EXPECT_EQ(image.height(), form->height());
}

TEST_F(DemoFormTest, SwitchingTheLanguageRetextsOpenForms) {
  LangDispatcher().SetActiveLanguage(langEnglish);
  EXPECT_EQ(form->Caption(), QStringLiteral("Product Reception - Demonstration"));
  EXPECT_EQ(form->lblCodigo->Caption(), QStringLiteral("Code"));
  EXPECT_EQ(form->B_Sair->Caption(), QStringLiteral("&Exit"));
  EXPECT_EQ(form->B_Sair->Hint(), QStringLiteral("Close the window"));
  EXPECT_EQ(form->rgFormaEntrada->Items()[1], QStringLiteral("Scale"));
  EXPECT_EQ(form->rgFormaEntrada->Value(), QStringLiteral("L"));
  EXPECT_EQ(form->DBGrid1->Columns(1)->TitleText(), QStringLiteral("Description"));
  EXPECT_EQ(form->StatusBar1->PanelText(2), QStringLiteral(" Date : 15/12/2026"));
  EXPECT_EQ(form->Sair1->Caption(), QStringLiteral("&Exit"));
  EXPECT_EQ(form->siLang_F_Demo->GetText(QStringLiteral("IDS_0")), QStringLiteral("Do you delete record?"));
  script.ExpectMessage(mrNo).Title(QStringLiteral("Confirm")).Text(QStringLiteral("Do you delete record?"));
  ui::UserClick(form->B_Exclui);
  // A form opened now starts in the active language.
  auto* second = TForm::Create<TF_Demo>(nullptr);
  EXPECT_EQ(second->lblCodigo->Caption(), QStringLiteral("Code"));
  LangDispatcher().SetActiveLanguage(langSpanish);
  EXPECT_EQ(second->B_Sair->Caption(), QStringLiteral("&Salir"));
  EXPECT_EQ(UiText("SMsgDlgYes"), QStringLiteral("&Sí"));
  second->Free();
  LangDispatcher().SetActiveLanguage(7);  // unknown: Portuguese
  EXPECT_EQ(LangDispatcher().ActiveLanguage(), langPortuguese);
  EXPECT_EQ(form->lblCodigo->Caption(), QStringLiteral("Código"));
  EXPECT_EQ(form->DBGrid1->Columns(1)->TitleText(), QStringLiteral("Descrição"));
}

// ---------------------------------------------------------------- forms on their own

class ClosingForm : public TForm {
 public:
  explicit ClosingForm(QObject* owner) : TForm(owner) {
    OnClose = [this](TObject*, TCloseAction& a) {
      ++closes;
      if (!allowClose) a = TCloseAction::caNone;
    };
    OnCreate = [this](TObject*) { created = true; };
  }
  bool allowClose = false;
  bool created = false;
  int closes = 0;
};

TEST(Forms, CloseActionNoneKeepsAModalFormOpen) {
  ScriptedUi script;
  auto* f = TForm::Create<ClosingForm>(nullptr);
  EXPECT_TRUE(f->created);
  script.ExpectForm<ClosingForm>([](ClosingForm& form) {
    form.SetModalResult(mrOk);
    Application().ProcessMessages();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ModalResult(), mrNone);
    form.allowClose = true;
    form.Close();  // Close on a modal form is Cancel
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(f->closes, 2);
  EXPECT_FALSE(f->isVisible());
  EXPECT_THROW(
      {
        f->Show();
        f->ShowModal();
      },
      EInvalidOperation);
  f->Free();
}

TEST(Forms, ScriptReportsWhatItDidNotExpectAndWhatNeverCame) {
  QStringList problems;
  {
    ui::UiScript script;
    ShowMessage(QStringLiteral("Recepção encerrada!"));
    auto* f = TForm::Create<TF_DemoConfirm>(nullptr);
    EXPECT_EQ(f->ShowModal(), mrCancel);  // unexpected forms answer Cancel at once
    f->Free();
    auto* left = TForm::Create<TF_DemoConfirm>(nullptr);
    script.ExpectForm<TF_DemoConfirm>([](TF_DemoConfirm&) {});  // leaves it open
    EXPECT_EQ(left->ShowModal(), mrCancel);
    left->Free();
    script.ExpectInput(QStringLiteral("123"));
    problems = script.Problems();
  }
  ASSERT_EQ(problems.size(), 4) << problems.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(problems[0].contains(QStringLiteral("Recepção encerrada!")));
  EXPECT_TRUE(problems[1].contains(QStringLiteral("TF_DemoConfirm")));
  EXPECT_TRUE(problems[2].contains(QStringLiteral("left open")));
  EXPECT_TRUE(problems[3].contains(QStringLiteral("input box")));
}

TEST(Forms, InputFileAndStandingHandlers) {
  ScriptedUi script;
  script.ExpectInput(QStringLiteral("7891234567895")).Title(QStringLiteral("Leitura"));
  QString code;
  EXPECT_TRUE(InputQuery(QStringLiteral("Leitura"), QStringLiteral("Código de barras"), code));
  EXPECT_EQ(code, QStringLiteral("7891234567895"));
  script.ExpectInputCancel();
  EXPECT_EQ(InputBox(QStringLiteral("Leitura"), QStringLiteral("Código"), QStringLiteral("0")), QStringLiteral("0"));
  script.ExpectSaveFile(QStringLiteral("/tmp/relatorio.xlsx"));
  TSaveDialog save;
  save.DefaultExt = QStringLiteral("xlsx");
  save.Filter = QStringLiteral("Excel (*.xlsx)|*.xlsx");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, QStringLiteral("/tmp/relatorio.xlsx"));
  script.ExpectFileCancel();
  TOpenDialog open;
  EXPECT_FALSE(open.Execute());
  script.OnForm(QStringLiteral("TF_DemoConfirm"), [](TForm& f) { f.SetModalResult(mrYes); });
  for (int i = 0; i < 2; ++i) {
    auto* f = TForm::Create<TF_DemoConfirm>(nullptr);
    EXPECT_EQ(f->ShowModal(), mrYes);
    f->Free();
  }
  script.OnMessage([](const ui::ShownItem& item) { return item.buttons.last(); });
  EXPECT_EQ(Application().MessageBox(QStringLiteral("Sobrescrever?"), QStringLiteral(".:: Advertência ::."),
                                     MB_YESNO | MB_ICONWARNING),
            IDNO);
  const auto last = script.Shown().last();
  EXPECT_EQ(last.title, QStringLiteral(".:: Advertência ::."));
  EXPECT_EQ(last.icon, ui::MsgIcon::Warning);
}

TEST(Forms, UnscriptedModalLoopEndsOnEnterAndEsc) {
  auto* f = TForm::Create<TF_DemoConfirm>(nullptr);
  QTimer::singleShot(0, f, [f] { ui::PressKey(f, Qt::Key_Return); });  // the focused button
  EXPECT_EQ(f->ShowModal(), mrYes);
  QTimer::singleShot(0, f, [f] { ui::PressKey(f, Qt::Key_Escape); });  // the cancel button
  EXPECT_EQ(f->ShowModal(), mrNo);
  f->Free();
}

TEST(Forms, OwnersFreeTheFormsTheyOwn) {
  auto* owner = TForm::Create<TForm>(nullptr);
  auto* child = TForm::Create<TF_DemoConfirm>(owner);
  bool destroyed = false;
  child->OnDestroy = [&](TObject*) { destroyed = true; };
  QPointer<TForm> guard(child);
  owner->Free();
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(guard.isNull());

  auto* holder = new QObject;
  QPointer<TForm> held(TForm::Create<TForm>(holder));
  delete holder;
  EXPECT_TRUE(held.isNull());
}

// ---------------------------------------------------------------- frames

// A frame built as the palletizing frame is: a group with a grid over the
// frame's own rows, and a bottom panel whose buttons' handlers may fail.
class TF_FrameAmostra : public TFrame {
 public:
  TF_FrameAmostra(QWidget* parent, const QString& name) : TFrame(parent, name) {
    Q_Pallet = new TClientDataSet(this);
    Q_Pallet->setObjectName(QStringLiteral("Q_Pallet"));
    Q_Pallet->FieldDefs.Add(QStringLiteral("ID_PALLET"), TFieldType::ftInteger);
    Q_Pallet->FieldDefs.Add(QStringLiteral("SITUACAO"), TFieldType::ftString, 1);
    Q_Pallet->CreateDataSet();
    Q_Pallet->AppendRecord({7, QStringLiteral("I")});
    Q_Pallet->AppendRecord({6, QStringLiteral("C")});
    Q_Pallet->First();
    DS_Pallet = new TDataSource(this);
    DS_Pallet->SetDataSet(Q_Pallet);
    pnlBottom = new TPanel(this, QStringLiteral("pnlBottom"));
    pnlBottom->SetHeight(32);
    pnlBottom->SetAlign(TAlign::alBottom);
    btnEncerrarPallet = new TButton(pnlBottom, QStringLiteral("btnEncerrarPallet"), QStringLiteral("F3 - Encerrar"));
    btnEncerrarPallet->OnClick = Bind(this, &TF_FrameAmostra::btnEncerrarPalletClick);
    btnEtiquetaPallet = new TButton(pnlBottom, QStringLiteral("btnEtiquetaPallet"), QStringLiteral("F8 - Etiqueta"));
    btnEtiquetaPallet->SetLeft(80);
    btnEtiquetaPallet->OnClick = Bind(this, &TF_FrameAmostra::btnEtiquetaPalletClick);
    grbPallet = new TGroupBox(this, QStringLiteral("grbPallet"), QStringLiteral("Paletização"));
    grbPallet->SetAlign(TAlign::alClient);
    grdPallet = new TDBGrid(grbPallet, QStringLiteral("grdPallet"));
    grdPallet->SetAlign(TAlign::alClient);
    grdPallet->SetDataSource(DS_Pallet);
  }
  TClientDataSet* Q_Pallet;
  TDataSource* DS_Pallet;
  TGroupBox* grbPallet;
  TDBGrid* grdPallet;
  TPanel* pnlBottom;
  TButton* btnEncerrarPallet;
  TButton* btnEtiquetaPallet;
  QStringList Encerrados;

  // Closing a closed pallet fails; an open one is closed.
  void btnEncerrarPalletClick(TObject*) {
    TField* situacao = Q_Pallet->FieldByName(QStringLiteral("SITUACAO"));
    if (situacao->AsString() == u"C") throw Exception(QStringLiteral("Pallet já encerrado"));
    Encerrados << Q_Pallet->FieldByName(QStringLiteral("ID_PALLET"))->AsString();
  }
  // Only closed pallets print: an open one stops silently.
  void btnEtiquetaPalletClick(TObject*) {
    if (Q_Pallet->FieldByName(QStringLiteral("SITUACAO"))->AsString() != u"C") Abort();
  }
};

// The embedding form: a panel holding the frame, and F3 for the frame's
// button while it is enabled, as the reception forms do.
class TF_Embute : public TForm {
 public:
  explicit TF_Embute(QObject* owner) : TForm(owner) {
    KeyPreview = true;
    edtCaixa = new TEdit(this, QStringLiteral("edtCaixa"));
    pnlPallet = new TPanel(this, QStringLiteral("pnlPallet"));
    pnlPallet->SetBounds(0, 40, 400, 250);
    F_FrameAmostra1 = new TF_FrameAmostra(pnlPallet, QStringLiteral("F_FrameAmostra1"));
    F_FrameAmostra1->SetAlign(TAlign::alClient);
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
      if (key == VK_F3 && F_FrameAmostra1->btnEncerrarPallet->Enabled()) F_FrameAmostra1->btnEncerrarPallet->Click();
    };
  }
  TEdit* edtCaixa;
  TPanel* pnlPallet;
  TF_FrameAmostra* F_FrameAmostra1;
};

TEST(Frames, EmbeddedByNameTheirHandlersFailIntoTheApplicationsHandler) {
  ScriptedUi script;
  auto* form = TForm::Create<TF_Embute>(nullptr);
  TF_FrameAmostra* frame = form->F_FrameAmostra1;
  form->Show();
  EXPECT_EQ(frame->Form(), form);
  EXPECT_EQ(frame->Parent(), form->pnlPallet);
  EXPECT_EQ(form->findChild<TFrame*>(QStringLiteral("F_FrameAmostra1")), frame);
  EXPECT_EQ(frame->findChild<TButton*>(QStringLiteral("btnEtiquetaPallet")), frame->btnEtiquetaPallet);
  EXPECT_EQ(frame->pnlBottom->Top() + frame->pnlBottom->Height(), frame->Height());  // laid out inside it

  QStringList errors;
  QList<TObject*> senders;
  Application().OnException = [&](TObject* s, const Exception& e) {
    errors << e.Message();
    senders << s;
  };
  // The focus moves from the form's controls into the frame's.
  form->edtCaixa->SetFocus();
  form->SelectNext(form->edtCaixa);
  EXPECT_EQ(form->ActiveControl(), frame->btnEncerrarPallet);

  ui::UserClick(frame->btnEncerrarPallet);  // the open pallet 7
  ui::PressKey(form, Qt::Key_F3);           // the form's key for the frame's button
  frame->Q_Pallet->Next();
  ui::UserClick(frame->btnEncerrarPallet);  // the closed pallet 6
  ui::UserClick(frame->btnEtiquetaPallet);  // closed: prints
  frame->Q_Pallet->First();
  ui::UserClick(frame->btnEtiquetaPallet);  // open: a silent stop
  EXPECT_EQ(frame->Encerrados, (QStringList{"7", "7"}));
  EXPECT_EQ(errors, QStringList{"Pallet já encerrado"});
  EXPECT_EQ(senders, QList<TObject*>{frame->btnEncerrarPallet});
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message).isEmpty());

  // The frame goes with its form: a form it owns first (its OnDestroy runs),
  // then its controls, then its rows.
  auto* owned = TForm::Create<TForm>(frame);
  bool ownedDestroyed = false;
  owned->OnDestroy = [&](TObject*) { ownedDestroyed = true; };
  QPointer<TClientDataSet> rows(frame->Q_Pallet);
  QPointer<TFrame> guard(frame);
  form->Free();
  EXPECT_TRUE(ownedDestroyed);
  EXPECT_TRUE(guard.isNull());
  EXPECT_TRUE(rows.isNull());
}

}  // namespace
