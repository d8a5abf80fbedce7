/*
 * Gives report forms a tool bar whose two report buttons run their work one at a time. The
 * constructor builds and binds the buttons; FormCreate then moves those handlers into
 * EventoVisualizaFilho and EventoImprimeFilho and puts CliqueProtegido in front, so a click meets
 * the BotaoClicado test before report work starts. The export methods do not pass through that
 * guard and take their dataset or report as arguments.
 */
#include "framework/C_Print_Form5.h"

#include <QFileInfo>
#include <QScopeGuard>

#include "framework/FormularioTemporario.h"
#include "framework/U_RelatorioExportar.h"
#include "platform/print/DesktopOpen.h"
#include "platform/print/Report.h"
#include "platform/print/XlsxExport.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
}

TF_Print_Form5::TF_Print_Form5(QObject* owner) : TF_Global_Form5(owner) {
  SetCaption(QStringLiteral("Relatorio"));
  SetBorderStyle(TBorderStyle::bsSingle);
  Position = TPosition::poScreenCenter;
  KeyPreview = true;

  B_Visualiza = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                               QStringLiteral("Exibir o relatório em vídeo"));
  B_Imprime = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                             QStringLiteral("Imprimir o relatório"));
  B_Exportar = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                              QStringLiteral("Exportar"));
  B_Envia = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                           QStringLiteral("Enviar E-mail"));
  B_Sair = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
  PrintDialog1 = new TPrintDialog(this, QStringLiteral("PrintDialog1"));

  // The pointers name virtual methods, so a descendant's override is what the click runs.
  B_Visualiza->OnClick = Bind(this, &TF_Print_Form5::B_VisualizaClick);
  B_Imprime->OnClick = Bind(this, &TF_Print_Form5::B_ImprimeClick);
  B_Sair->OnClick = Bind(this, &TF_Print_Form5::B_SairClick);
  OnCreate = Bind(this, &TF_Print_Form5::FormCreate);
  OnKeyPress = Bind(this, &TF_Print_Form5::FormKeyPress);
}

// The function object is one static shared by every form: assigning through the returned reference
// changes the opener for all of them until it is assigned again.
TF_Print_Form5::TAbreArquivo& TF_Print_Form5::AbreArquivo() {
  static TAbreArquivo abre = [](const QString& caminho, QString* erro) {
    return OpenWithDesktopProgram(caminho, erro);
  };
  return abre;
}

void TF_Print_Form5::FormCreate(TObject*) {
  Application().ProcessMessages();
  // Must run once, after the descendant has bound its handlers. A second run would store the guard
  // itself as the handler; the inner CliqueProtegido would then find BotaoClicado set and return,
  // and the report work would never start.
  EventoVisualizaFilho = B_Visualiza->OnClick;
  EventoImprimeFilho = B_Imprime->OnClick;
  B_Visualiza->OnClick = [this](TObject* Sender) { CliqueProtegido(Sender, EventoVisualizaFilho); };
  B_Imprime->OnClick = [this](TObject* Sender) { CliqueProtegido(Sender, EventoImprimeFilho); };
  BotaoClicado = false;
}

void TF_Print_Form5::CliqueProtegido(TObject* Sender, const TNotifyEvent& handler) {
  // Done ahead of the test, so even an ignored click takes the focus off the active control.
  SetActiveControl(nullptr);
  if (BotaoClicado) return;
  BotaoClicado = true;
  // Clears the flag when the handler throws too; otherwise both buttons would stay dead after one
  // failed report.
  const auto libera = qScopeGuard([this] { BotaoClicado = false; });
  if (handler) handler(Sender);
}

void TF_Print_Form5::B_SairClick(TObject*) { Close(); }

void TF_Print_Form5::FormKeyPress(TObject*, QChar& Key) { EnterAsTab(Key, kEnterFormulario); }

void TF_Print_Form5::B_VisualizaClick(TObject*) {}

void TF_Print_Form5::B_ImprimeClick(TObject*) {}

void TF_Print_Form5::exportar_relatorio(TDataSet* Q_Registro, TReport* ppRelatorio, int NumeroTotalColunas) {
  FormularioTemporario<TF_RelatorioExportar> f(Application().CreateForm<TF_RelatorioExportar>());
  f->Q_Registro = Q_Registro;
  f->ppRelatorio = ppRelatorio;
  f->NumeroTotalColunas = NumeroTotalColunas;
  f->ShowModal();
}

void TF_Print_Form5::exportar_excel2(TDataSet* Q_Registro, const QString& caminho) {
  try {
    // Thrown inside the try, so a null query ends as a message box here, while exportar_pdf raises
    // its null report to the caller.
    if (!Q_Registro) throw Exception(QStringLiteral("Não há consulta para exportar."));
    ExportDataSetToXlsx(*Q_Registro, caminho, QStringLiteral("Relatório"));
    if (MessageDlgTitled(QStringLiteral(".:: Processo Concluído ::."),
                         QStringLiteral("Exportação concluída! ") + kCRLF + QStringLiteral("Deseja visualizar a planilha?"),
                         TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
      return;
    QString erro;
    if (!AbreArquivo()(caminho, &erro))
      MessageDlgTitled(QStringLiteral(".:: Advertência ::."),
                       QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.") + kCRLF +
                           QStringLiteral("Verifique se algum destes softwares estão instalado!"),
                       TMsgDlgType::mtWarning, mbOK);
  } catch (const EAbort&) {
    // An abort goes on to the caller and is not shown as a failed export; this catch must stay
    // ahead of the one for Exception.
    throw;
  } catch (const Exception& e) {
    // The cause goes under the workstation's usual text, so that a folder
    // that cannot be written reads as what it is.
    MessageDlg(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou "
                              "OpenOffice.") +
                   kCRLF + e.Message(),
               TMsgDlgType::mtInformation, mbOK);
  }
}

void TF_Print_Form5::exportar_pdf(TReport* ppRelatorio, const QString& caminho) {
  if (!ppRelatorio) throw Exception(QStringLiteral("Não há relatório para exportar em PDF."));
  if (QFileInfo::exists(caminho) &&
      MessageDlg(QStringLiteral("O Arquivo informado já existe. ") + kCRLF +
                     QStringLiteral("Deseja sobrescrever o arquivo existente?"),
                 TMsgDlgType::mtWarning, mbYesNo) != mrYes)
    return;
  // Errors are not caught here: a failed export leaves by exception and the success message is not
  // reached.
  ppRelatorio->ExportPdf(caminho, true);
  MessageDlg(QStringLiteral("Relatório exportado com sucesso"), TMsgDlgType::mtInformation, mbOK);
}
