// The reception entry point with a reception form supplied by the test, and the
// print entry points' forwarding.

#include <QPointer>

#include "host/HostBridgeFixture.h"
#include "host/PrintForwarding.h"
#include "platform/ui/Application.h"
#include "printing/PrintRoutines.h"
#include "ui/UiTestSupport.h"

// A bare form for the factory in SetUp to build. ExpectForm asks for it by this class name, not by
// the object name set here.
class TF_RecepcaoTeste : public TForm {
 public:
  explicit TF_RecepcaoTeste(QObject* owner) : TForm(owner) {
    setObjectName(QStringLiteral("F_Recepcao_Produto"));
    SetCaption(QStringLiteral("Recepção de Produtos"));
  }
};

namespace {

const QString kWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

class ReceptionEntryTest : public HostBridgeTest {
 protected:
  void SetUp() override {
    HostBridgeTest::SetUp();
    Sync();
    // Registered again before each test, so a test that clears the factory does not affect the
    // next one. The lambda keeps what the tests inspect once the call has returned: the form it
    // built and the owner it was handed.
    DefineFabricaListaRecepcao([this](QObject* owner) {
      TF_RecepcaoTeste* form = TForm::Create<TF_RecepcaoTeste>(owner);
      created = form;
      owners << owner;
      return form;
    });
  }
  // Server at 10:00; the workstation `offset` days away from it.
  void Clocks(double offset) {
    // Offsets are fractions of a day: with 0.125 the server stays at 10:00 and the workstation
    // reads 13:00.
    server = EncodeDateTime(2024, 3, 15, 10, 0, 0, 0);
    erp.db->SetNow(server);
    Clock::Set(server + offset);
  }
  TDateTime server = 0;
  // A QPointer turns null when the form is destroyed, which is how the tests see that it was freed
  // without touching a dead object.
  QPointer<TForm> created;
  QList<QObject*> owners;
};

// The limit is three hours in either direction, and it is inclusive: exactly 0.125 day still opens
// the form, and one second more gives the warning instead.
TEST_F(ReceptionEntryTest, ModalChecksTheClocksToTheMillisecond) {
  const double second = OneSecond;
  const struct {
    const char* what;
    double offset;
    bool shown;
  } cases[] = {
      {"same time", 0, true},
      {"workstation 0.125 day ahead", 0.125, true},
      {"workstation 0.125 day behind", -0.125, true},
      {"three hours ahead, written in hours", 3 * OneHour, true},
      {"one second past ahead", 0.125 + second, false},
      {"one second past behind", -0.125 - second, false},
      {"a day apart", 1.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clocks(c.offset);
    ScriptedUi script;
    // The global reference is null again once the call returns, so it can only be compared from
    // inside the modal callback.
    bool sawReference = false;
    if (c.shown)
      script.ExpectForm("TF_RecepcaoTeste", [&](TForm& f) {
        sawReference = F_Recepcao_Produto == &f;
        f.SetModalResult(mrOk);
      });
    else
      script.ExpectMessage(mrOk).Text(kWarning).Icon(ui::MsgIcon::Warning);
    library::ExRecepcaoProduto(true);
    EXPECT_EQ(sawReference, c.shown);
    EXPECT_TRUE(created.isNull()) << "the form is freed either way";
    EXPECT_EQ(F_Recepcao_Produto, nullptr);
    EXPECT_EQ(owners.last(), &Application());
  }
}

TEST_F(ReceptionEntryTest, ModelessShowsTheFormWithoutTheCheck) {
  // Ten hours is well past the three that the modal call accepts, so the absence of a message
  // shows that the clocks were not compared.
  Clocks(10 * OneHour);
  ScriptedUi script;
  library::ExRecepcaoProduto(false);
  ASSERT_FALSE(created.isNull());
  EXPECT_TRUE(created->Visible());
  EXPECT_EQ(F_Recepcao_Produto, created.data());
  EXPECT_TRUE(script.Messages().isEmpty());
  EXPECT_EQ(created->Owner(), &Application()) << "the form stays the application's";
  // Freed by whoever closes it for good, the reference does not dangle.
  created->Free();
  EXPECT_EQ(F_Recepcao_Produto, nullptr);
}

TEST_F(ReceptionEntryTest, AFailingServerTimeEndsTheCallAndFreesTheForm) {
  Db().Close();  // no connection and no parameters to connect with
  // The error reaches the caller as an exception instead of a dialog, and the form and its global
  // reference must both be gone by then.
  EXPECT_THROW(library::ExRecepcaoProduto(true), EDatabaseError);
  EXPECT_TRUE(created.isNull());
  EXPECT_EQ(F_Recepcao_Produto, nullptr);
}

TEST_F(ReceptionEntryTest, WithoutTheReceptionFormTheEntryPointSaysSo) {
  DefineFabricaListaRecepcao(nullptr);
  for (bool modal : {true, false}) {
    try {
      library::ExRecepcaoProduto(modal);
      ADD_FAILURE() << "returned as if the reception had opened";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains("TF_Recepcao_Produto")) << e.Message().toStdString();
    }
  }
}

// ---- print entry points ----

void* g_received = nullptr;
// Print routines are plain function pointers and cannot capture, so Recorder leaves its findings
// in globals that are reset before each forward.
int g_calls = 0;
void Recorder(void* formVariable) {
  g_received = formVariable;
  ++g_calls;
}

TEST(PrintForwarding, EveryEntryPointHandsItsArgumentUnchangedToItsOwnRoutine) {
// Turns each row of the entry point list into the address of its routine, so own[i] is what entry
// point i must have by default.
#define QV_OWN_ROUTINE(exportName, routine, kind, customer) &routine,
  const PrintEntryPointProc own[] = {QV_PRINT_ENTRY_POINTS(QV_OWN_ROUTINE)};
#undef QV_OWN_ROUTINE
  // The loop indexes own up to this count, so a mismatch has to stop the test here.
  ASSERT_EQ(std::size(own), std::size_t(library::kPrintEntryPointCount));
  for (std::size_t i = 0; i < library::kPrintEntryPointCount; ++i) {
    const auto index = library::PrintIndex(i);
    SCOPED_TRACE(hostapi::kPrintEntryPoints[i].exportName);
    EXPECT_EQ(library::PrintRoutine(index), own[i]);
    library::SetPrintRoutine(index, &Recorder);
    // The variable holds null but its address does not, so a forwarder that passed on the content
    // instead of the address would be caught.
    void* hostVariable = nullptr;
    g_received = nullptr;
    g_calls = 0;
    library::ForwardPrint(index, &hostVariable);
    EXPECT_EQ(g_received, &hostVariable);
    EXPECT_EQ(g_calls, 1);
    // Setting null brings the entry point's own routine back, which keeps Recorder from staying
    // installed for later tests.
    library::SetPrintRoutine(index, nullptr);
    EXPECT_EQ(library::PrintRoutine(index), own[i]);
  }
}

}  // namespace
