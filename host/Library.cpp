#include "host/Library.h"

#include <QApplication>
#include <QPointer>
#include <cmath>
#include <vector>

#include "datamodule/DataModule.h"
#include "platform/ui/NumEdit.h"
#include "framework/PesquisaGlobal.h"
#include "framework/U_Erro.h"
#include "framework/U_KESTO.h"
#include "framework/U_Preview.h"
#include "labels/U_EtiquetasPendentes.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/engine/Engine.h"
#include "platform/print/ReportOutput.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "reception/U_Recepcao_Produto.h"

namespace library {

namespace {

bool loaded = false;

// The units with work at load time, in the order of their dependencies.
// Finalisations run in the reverse order when the library is unloaded.
const std::vector<UnitInitialization>& Units() {
  static const std::vector<UnitInitialization> units = {
      {"U_GeraEtiquetaProducao", &InicializaU_GeraEtiquetaProducao, &FinalizaU_GeraEtiquetaProducao},
      {"U_Recepcao_Produto", &InicializaU_Recepcao_Produto, &FinalizaU_Recepcao_Produto},
  };
  return units;
}

// Clears the reference first, then frees the object.
template <class T>
void FreeShared(T*& reference) {
  T* object = reference;
  reference = nullptr;
  if (!object) return;
  if constexpr (std::is_base_of_v<TForm, T>)
    object->Free();
  else
    delete object;
}

void InstallExceptionDialog() {
  Application().OnException = [](TObject* sender, const Exception& e) {
    if (F_Erro)
      F_Erro->Translate(sender, e);
    else
      Application().ShowException(e);
  };
  TNumEdit::SetExceptionHandler([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (...) {
      Application().HandleException(nullptr);
    }
  });
}

void RemoveExceptionDialog() {
  Application().OnException = nullptr;
  TNumEdit::SetExceptionHandler(nullptr);
}

// The host's handle as a live session of this process; anything else is
// refused before it is used.
engine::Session* SessionOfHandle(void* handle) {
  std::shared_ptr<engine::Session> session = engine::SessionFromHandle(handle);
  if (!session) throw EDatabaseError(QStringLiteral("Invalid database handle"));
  return session.get();
}

// Whole milliseconds since 1899-12-30 on a straight line (before it the
// fraction is still the time of day).
long long MilliSecondsOf(double t) {
  const double day = std::trunc(t);
  const double time = std::fabs(t - day);
  return static_cast<long long>(day) * 86400000LL + std::llround(time * 86400000.0);
}

}  // namespace

void Load() {
  if (loaded) return;
  for (const UnitInitialization& u : Units())
    if (u.initialize) u.initialize();
  TApplication& app = Application();
  F_PesquisaGlobal = app.CreateForm<TF_PesquisaGlobal>();
  F_PesquisaGlobal2 = app.CreateForm<TF_PesquisaGlobal2>();
  F_PesquisaGlobal5 = app.CreateForm<TF_PesquisaGlobal5>();
  F_PesquisaGlobalXE = app.CreateForm<TF_PesquisaGlobalXE>();
  F_Erro = app.CreateForm<TF_Erro>();
  DataModule_Library = new TDataModule_Library(&app);
  DataModule_Library->DataModuleCreate(DataModule_Library);
  // Report previews open in the library's own preview form.
  UsaTF_PreviewNaVisualizacao();
  FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  loaded = true;
}

bool Loaded() { return loaded; }

void DBSync(void* databaseHandle) {
  if (!loaded || !DataModule_Library)
    throw Exception(QStringLiteral("A biblioteca não está carregada: DBSync não pode ser chamado."));
  // 1. The application object (Qt needs no window handle of its own).
  Application();
  // 2. Every unhandled error goes to the exception dialog.
  InstallExceptionDialog();
  // 3. Data_Base lets go of what it had.
  TDatabase& db = *DataModule_Library->Database1;
  db.CloseDataSets();
  db.Close();
  // 4. The host's open session: adopting it is no connect.
  engine::Session* session = SessionOfHandle(databaseHandle);
  db.SetHandle(session);
  // 5. The host's connection parameters, in their order.
  QStringList lines;
  {
    TQuery q;
    q.DatabaseName = kDataBaseName;
    q.SQL.Add(QStringLiteral("SELECT NAME, C_VALUE FROM KESTO.KESTO_SESSION WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      QString name = q.FieldByName(QStringLiteral("NAME"))->AsString();
      name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
      lines << name + u'=' + q.FieldByName(QStringLiteral("C_VALUE"))->AsString();
    }
  }
  // 6. The rows are consumed, on the host's connection and without a commit of our own.
  {
    TQuery q;
    q.DatabaseName = kDataBaseName;
    q.SQL.Add(QStringLiteral("DELETE FROM KESTO.KESTO_SESSION WHERE NAME LIKE '*BDE*%'"));
    q.ExecSQL();
  }
  // 7. The parameters replace the old ones wholesale. Each row stays one line,
  // so no value can add a parameter of its own.
  db.SetHandle(nullptr);
  db.Params().BeginUpdate();
  db.Params().Clear();
  for (const QString& line : lines) db.Params().Add(line);
  db.Params().EndUpdate();
  db.SetHandle(session);
  // 8. The language the host chose.
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(
      StrToIntDef(db.ParamValue(QStringLiteral("LANGUAGE")), langPortuguese));
}

void LibExit() {
  // The labels still queued are printed first, the count on screen: the
  // clerk may wait for them or cancel, and is told which were left.
  ConcluirEtiquetasPendentes();
  // Then running jobs end: each is asked to stop and waited for, while their
  // messages are still shown and answered, so no job touches the data module
  // or a shared form once it is freed. A label job stopped here leaves its
  // label unprinted, and the clerk is told of it too.
  TThread::TerminateAll();
  TThread::WaitForAll();
  ReportarEtiquetasNaoImpressas();
  RemoveExceptionDialog();
  // The preview form's code is the library's: the report layer, which outlives
  // it, goes back to its own preview window.
  SetPreviewPresenter({});
  FreeShared(F_PesquisaGlobal);
  FreeShared(F_PesquisaGlobal2);
  FreeShared(F_PesquisaGlobal5);
  FreeShared(F_PesquisaGlobalXE);
  FreeShared(F_Erro);
  FreeShared(DataModule_Library);
  loaded = false;
}

void Unload() {
  // Without the Qt application (a process that is ending) no widget may be
  // touched any more.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  LibExit();
  // Forms and components the application object still owns (a reception list
  // left open) have their code in the library: they go before it does.
  Application().FreeOwnedComponents();
  F_Recepcao_Produto = nullptr;
  const auto& units = Units();
  for (auto it = units.rbegin(); it != units.rend(); ++it)
    if (it->finalize) it->finalize();
}

bool ClockDiffersTooMuch(double serverTime, double workstationTime) {
  const long long threeHours = 3LL * 3600 * 1000;
  const long long diff = MilliSecondsOf(serverTime) - MilliSecondsOf(workstationTime);
  return diff > threeHours || diff < -threeHours;
}

void ExRecepcaoProduto(bool modal) {
  if (!loaded) throw Exception(QStringLiteral("A biblioteca não está carregada."));
  const FabricaListaRecepcao& factory = FabricaListaRecepcaoDefinida();
  if (!factory)
    throw Exception(QStringLiteral("Nenhum formulário de recepção de produtos (TF_Recepcao_Produto) está instalado "
                                   "na biblioteca."));

  TForm* form = factory(&Application());
  F_Recepcao_Produto = form;
  QPointer<TForm> guard(form);
  QObject::connect(form, &QObject::destroyed, [form] {
    if (F_Recepcao_Produto == form) F_Recepcao_Produto = nullptr;
  });
  auto freeForm = [&] {
    if (F_Recepcao_Produto == form) F_Recepcao_Produto = nullptr;
    if (guard) guard->Free();
  };

  TDateTime servidor = 0;
  try {
    servidor = RetornaDataServidor();
  } catch (...) {
    freeForm();
    throw;
  }
  const TDateTime local = Now();

  if (!modal) {
    // A form that fails while it is shown (its lists cannot be read) is not
    // left behind hidden.
    try {
      form->Show();
    } catch (...) {
      freeForm();
      throw;
    }
    return;
  }
  try {
    if (ClockDiffersTooMuch(servidor, local))
      MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                 TMsgDlgType::mtWarning, mbOK);
    else
      form->ShowModal();
  } catch (...) {
    freeForm();
    throw;
  }
  freeForm();
}

}  // namespace library
