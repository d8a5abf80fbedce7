// The message forms as the workstations use them: the standard message with
// and without the error sound, the label message's answers, the barcode
// message's status bars from the barcode layouts, and all of them called from
// a label job's thread.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>

#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "framework/U_MensagemPadrao.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Paths.h"
#include "tests/framework/FormsFixture.h"

namespace {

using formstest::FormsDatabase;

// Callbacks add this result to a counter, where true counts as 1, so the total tells how many
// forms ran on the thread qApp lives in.
bool OnMainThread() { return QThread::currentThread() == qApp->thread(); }

// The workstation's drive folder in a temporary place, with or without the
// error sound file.
class DriveFolder {
 public:
  // The member dir is built before this body runs, so its path already exists when the setting is
  // pointed at it. Without sound, not even the c/Work folder is made.
  explicit DriveFolder(bool withSound) {
    LibrarySettings::Set(QStringLiteral("paths/drive_root"), dir.path());
    if (withSound) {
      QDir().mkpath(dir.path() + QStringLiteral("/c/Work"));
      QFile f(dir.path() + QStringLiteral("/c/Work/Erro.wav"));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("RIFF");
    }
  }
  // This body runs before dir is destroyed, so the setting is gone before the temporary folder is
  // removed.
  ~DriveFolder() { LibrarySettings::Unset(QStringLiteral("paths/drive_root")); }
  // Must stay the same path the constructor writes. It is returned whether or not the file was
  // made.
  QString SoundFile() const { return dir.path() + QStringLiteral("/c/Work/Erro.wav"); }
  QTemporaryDir dir;
};

class MessageFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base.erp.RunFixture(QStringLiteral("framework/codigo_barras.sql"));
    // Fixes the server clock at 20 May 2024, which is the 20/05/2024 expected for barcodes that
    // match no layout.
    base.erp.db->SetNow(EncodeDateTime(2024, 5, 20, 9, 30, 0, 0));
  }
  FormsDatabase base;
  ScriptedUi script;
};

TEST_F(MessageFormsTest, StandardMessageIsTrimmedLargeRedAndSoundsOnlyWhenAsked) {
  DriveFolder drive(true);
  // The expectation is queued before the call, because the message only returns once this callback
  // has closed the form.
  script.ExpectForm<TF_MensagemPadrao>([](TF_MensagemPadrao& f) {
    EXPECT_EQ(f.lblMsg->Caption(), QStringLiteral("Caixa já lida nesta recepção!\nLeia a próxima."));
    EXPECT_EQ(f.lblMsg->Font().Size(), 22);
    EXPECT_TRUE(f.lblMsg->Font().Bold());
    EXPECT_EQ(f.lblMsg->Font().Color(), clRed);
    EXPECT_EQ(f.Caption(), QStringLiteral("Mensagem"));
    EXPECT_TRUE(f.btnOk->Visible());
    EXPECT_FALSE(f.btnSim->Visible());
    EXPECT_FALSE(f.btnNao->Visible());
    formstest::SaveFormPicture(&f, QStringLiteral("TF_MensagemPadrao"));
    ui::PressKey(&f, Qt::Key_Return);  // the default button
  }).Text(QStringLiteral("Caixa já lida nesta recepção!\nLeia a próxima."));
  // Blanks and line ends around the text are dropped, while the line break inside it stays.
  MostrarMensagemPadrao(QStringLiteral(" \r\n Caixa já lida nesta recepção!\nLeia a próxima. \r\n"), 22, true);
  EXPECT_EQ(script.Shown(ui::ShownKind::Form).last().answer, mrOk);
  EXPECT_EQ(script.Sounds(), QStringList{drive.SoundFile()});

  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Text(QStringLiteral("Sem som"));
  MostrarMensagemPadrao(QStringLiteral("Sem som"), 14, false);
  // The list keeps growing through the test, so a count still at 1 shows that the second message
  // added no sound.
  EXPECT_EQ(script.Sounds().size(), 1);
}

TEST_F(MessageFormsTest, ErrorSoundWithoutItsFileIsTheBeep) {
  DriveFolder drive(false);
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk);
  ExibirMensagemPadrao(QStringLiteral("Impressora sem papel"), 18, true);
  // One entry with an empty name stands for the beep; no sound at all would leave the list empty.
  EXPECT_EQ(script.Sounds(), QStringList{QString()});
}

TEST_F(MessageFormsTest, LabelMessageAnswers) {
  DriveFolder drive(true);
  // Two answers are checked per case: resultado is what the function returns, modal is how the
  // form closed. The yes button, for example, returns 6 although the form ends with mrOk.
  struct Case {
    unsigned buttons;
    std::function<void(TF_ImpressaoEtiquetasMensagem&)> act;
    int resultado;
    int modal;
  };
  const std::vector<Case> cases = {
      {bmeSim | bmeNao, [](auto& f) { ui::UserClick(f.SpeedButton2); }, 6, mrOk},
      {bmeSim | bmeNao, [](auto& f) { ui::UserClick(f.SpeedButton3); }, 7, mrCancel},
      {bmeSim | bmeNao, [](auto& f) { ui::PressKey(&f, Qt::Key_Escape); }, 7, mrCancel},
      {bmeOK, [](auto& f) { ui::PressKey(&f, Qt::Key_Escape); }, 7, mrCancel},  // Esc even without "&Não"
      {bmeOK, [](auto& f) { ui::UserClick(f.SpeedButton1); }, 1, mrOk},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Capturing c by reference is enough because the callback runs inside the call below, in the
    // same pass of the loop.
    script.ExpectForm<TF_ImpressaoEtiquetasMensagem>([&, i](TF_ImpressaoEtiquetasMensagem& f) {
      // The mask leaves the bit's own value, so bool() is needed to compare it with the
      // visibility.
      EXPECT_EQ(f.SpeedButton2->Visible(), bool(c.buttons & bmeSim));
      EXPECT_EQ(f.SpeedButton3->Visible(), bool(c.buttons & bmeNao));
      EXPECT_EQ(f.SpeedButton1->Visible(), bool(c.buttons & bmeOK));
      if (i == 0) formstest::SaveFormPicture(&f, QStringLiteral("TF_ImpressaoEtiquetasMensagem"));
      // Comes last because the action closes the form, so everything about its state has to be
      // checked first.
      c.act(f);
    }).Text(QStringLiteral("Imprimir a etiqueta do palete?\nPalete 1234 com 40 caixas"));
    EXPECT_EQ(MostrarMensagemEtiqueta(nullptr, QStringLiteral("Imprimir a etiqueta do palete?"),
                                      QStringLiteral("Palete 1234 com 40 caixas"), c.buttons),
              c.resultado)
        << "case " << i;
    EXPECT_EQ(script.Shown(ui::ShownKind::Form).last().answer, c.modal) << "case " << i;
  }
  // The error sound plays every time the form shows.
  EXPECT_EQ(script.Sounds().size(), cases.size());
}

TEST_F(MessageFormsTest, LabelMessageShowsItsTextsAsGiven) {
  DriveFolder drive(true);
  // In a caption a single & normally marks a shortcut letter and && shows as one &. Both texts
  // must come through with every & intact.
  const QString principal = QStringLiteral("Etiqueta P&G && Cia: reimprimir?");
  const QString segundo = QStringLiteral("Caixa &1 de 40");
  script.ExpectForm<TF_ImpressaoEtiquetasMensagem>([&](TF_ImpressaoEtiquetasMensagem& f) {
    EXPECT_EQ(f.Panel1->DisplayText(), principal);
    EXPECT_EQ(f.Label1->text(), segundo);
    ui::UserClick(f.SpeedButton1);
  }).Text(principal + u'\n' + segundo);
  EXPECT_EQ(MostrarMensagemEtiqueta(nullptr, principal, segundo, bmeOK), mrOk);
}

// The four texts of a status bar, joined by "|".
std::string Panels(const TStatusBar* bar) {
  // Collects the panels in index order, so one comparison covers the number of panels, their order
  // and their texts.
  QStringList out;
  for (int i = 0; i < bar->PanelCount(); ++i) out << bar->PanelText(i);
  return out.join(u'|').toStdString();
}

// produto holds the panels of BarProduto in order: code, product, weight, date.
struct BarcodeCase {
  const char* barcode;
  QStringList produto;
};

TEST_F(MessageFormsTest, BarcodeMessageReadsTheBarcodeByItsLayout) {
  // In the first barcode the leading 13 digits are the code, 012345 from character 15 on is the
  // weight 12,345, and the following 240315 is year, month, day: 15/03/2024. In the second, 789999
  // is the code, 1250 with two decimals gives 12,500, and 241340 would be month 13, so the date
  // stays blank.
  const std::vector<BarcodeCase> cases = {
      // Both products end with the EAN: the lower sequence (ACEM) is shown.
      {"789123456789530123452403150000",
       {" Código : 7891234567895", " Produto : ACEM", " Peso : 12,345", " Data : 15/03/2024"}},
      // Found only by the code's beginning; two decimals when the decimals
      // field has no position; a date that is no date.
      {"78999901250241340000",
       {" Código : 789999", " Produto : COSTELA", " Peso : 12,500", " Data :   /  /    "}},
      // "_" and "%" of a read are no wildcards.
      {"78912345_7895", {" Código : 78912345_7895", " Produto : ", " Peso : 0,000", " Data : 20/05/2024"}},
      {"78912345%7895", {" Código : 78912345%7895", " Produto : ", " Peso : 0,000", " Data : 20/05/2024"}},
      // No layout of that length: the server's date, no weight.
      {"ABCDEFG", {" Código : ", " Produto : ", " Peso : 0,000", " Data : 20/05/2024"}},
  };
  for (const BarcodeCase& c : cases) {
    // The four numbers fill BarQuantidade in order: ordered, shipped, minimum, maximum. The comma
    // leading the format asks for thousands separators, so 1250 shows as 1.250,00.
    SetarDadosMensagemExpedicao(QString::fromLatin1(c.barcode), QStringLiteral(",0.00"), 10, 4.5, 1, 1250);
    script.ExpectForm<TF_Mensagem_Expedicao>([&](TF_Mensagem_Expedicao& f) {
      EXPECT_EQ(Panels(f.BarProduto), c.produto.join(u'|').toStdString());
      EXPECT_EQ(Panels(f.BarQuantidade), " Quantia Pedida : 10,00| Quantia Expedida : 4,50| Quantia Mínima : 1,00|"
                                         " Quantia Máxima : 1.250,00");
      EXPECT_EQ(f.Height(), 180);
      EXPECT_EQ(f.ID, 1);
      EXPECT_EQ(f.lblMensagem->Font().Size(), 20);
      EXPECT_TRUE(f.PanelMsg->Caption().isEmpty());
      // Only the first case starts with these digits, so the picture is saved once.
      if (QString::fromLatin1(c.barcode).startsWith(QStringLiteral("7891234567895")))
        formstest::SaveFormPicture(&f, QStringLiteral("TF_Mensagem_Expedicao"));
      ui::PressKey(&f, Qt::Key_Return);
    }).Text(QStringLiteral("Caixa não pertence ao pedido!"));
    MostrarMensagemExpedicao(QStringLiteral("Caixa não pertence ao pedido!"), 20);
    EXPECT_FALSE(script.Shown(ui::ShownKind::Form).last().formClass.isEmpty());
  }
}

TEST_F(MessageFormsTest, BarcodeMessageKeepsThePreviousCallsData) {
  // Set once and shown twice: the second showing passes only if the first leaves the data in
  // place. The format "0" prints 3 without decimals.
  SetarDadosMensagemExpedicao(QStringLiteral("789123456789530123452403150000"), QStringLiteral("0"), 3, 2, 0, 5);
  for (int i = 0; i < 2; ++i) {
    script.ExpectForm<TF_Mensagem_Expedicao>([](TF_Mensagem_Expedicao& f) {
      EXPECT_EQ(f.BarProduto->PanelText(1), QStringLiteral(" Produto : ACEM"));
      EXPECT_EQ(f.BarQuantidade->PanelText(0), QStringLiteral(" Quantia Pedida : 3"));
      f.Close();
    });
    MostrarMensagemExpedicao(QStringLiteral("Atenção!"), 14);
  }
}

TEST_F(MessageFormsTest, LayoutFieldsByNameOrAll) {
  // The form is created but not shown, so only its layout query is exercised; the test has to free
  // it itself.
  auto* f = Application().CreateForm<TF_Mensagem_Expedicao>();
  f->LocalizaParametros(QStringLiteral("PESO_LIQUIDO"), 30);
  // Stops the test when there is no single row, since the next line reads a field of it.
  ASSERT_EQ(f->Q_ParametoCodigoBarras->RecordCount(), 1);
  EXPECT_EQ(f->Q_ParametoCodigoBarras->FieldByName("POSICAO")->AsInteger(), 15);
  // An empty name lifts the filter on the field, giving all four fields of the layout for length
  // 30. Length 31 has no layout and gives no rows.
  f->LocalizaParametros(QString(), 30);
  EXPECT_EQ(f->Q_ParametoCodigoBarras->RecordCount(), 4);
  f->LocalizaParametros(QString(), 31);
  EXPECT_TRUE(f->Q_ParametoCodigoBarras->IsEmpty());
  f->Free();
}

TEST(LikePattern, EscapesWildcardsAndTheEscape) {
  // Each _, % and backslash gains one backslash in front. Doubling the backslashes after escaping
  // the wildcards would also double the added ones and fail here.
  EXPECT_EQ(EscapaPadraoLike(QStringLiteral("12_3%4\\5")), QStringLiteral("12\\_3\\%4\\\\5"));
  EXPECT_EQ(EscapaPadraoLike(QStringLiteral("7891234567895")), QStringLiteral("7891234567895"));
}

// A label job's thread: every message is shown on the main thread and the job
// waits for the operator's answer.
TEST_F(MessageFormsTest, LabelJobsReachTheMessagesThroughTheMainThread) {
  DriveFolder drive(true);
  // Atomic because a callback that wrongly ran on the job's thread would write it from there.
  std::atomic<int> onMain{0};
  // The three expectations are queued in the order in which the job shows its messages.
  script.ExpectForm<TF_MensagemPadrao>([&](TF_MensagemPadrao& f) {
    onMain += OnMainThread();
    ui::UserClick(f.btnOk);
  }).Text(QStringLiteral("Etiqueta 00001234 cancelada: 03-Peso fora da faixa"));
  script.ExpectForm<TF_ImpressaoEtiquetasMensagem>([&](TF_ImpressaoEtiquetasMensagem& f) {
    onMain += OnMainThread();
    ui::UserClick(f.SpeedButton2);
  });
  script.ExpectForm<TF_Mensagem_Expedicao>([&](TF_Mensagem_Expedicao& f) {
    onMain += OnMainThread();
    EXPECT_EQ(f.BarProduto->PanelText(1), QStringLiteral(" Produto : ACEM"));
    f.Close();
  });

  std::atomic<bool> done{false};
  // A plain int is enough: the job writes it and the test reads it only after join.
  int resultado = 0;
  std::thread job([&] {
    ExibirMensagemPadrao(QStringLiteral("Etiqueta 00001234 cancelada: 03-Peso fora da faixa"), 16, true);
    resultado = MostrarMensagemEtiqueta(nullptr, QStringLiteral("Reimprimir?"), QString(), bmeSim | bmeNao);
    SetarDadosMensagemExpedicao(QStringLiteral("789123456789530123452403150000"), QStringLiteral("0"), 1, 1, 1, 1);
    MostrarMensagemExpedicao(QStringLiteral("Caixa de outro pedido"), 18);
    done = true;
  });
  // The main thread has to keep processing events here, as the job waits for forms that run on it.
  // Joining straight away would leave each thread waiting for the other.
  EXPECT_TRUE(Application().WaitProcessing([&] { return done.load(); }, 20000));
  job.join();
  EXPECT_EQ(onMain, 3);
  EXPECT_EQ(resultado, 6);
  // One sound for each message, so the barcode message plays one too, although its call has no
  // argument for it.
  EXPECT_EQ(script.Sounds().size(), 3);
}

}  // namespace
