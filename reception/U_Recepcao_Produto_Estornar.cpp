/*
 * Takes a received box, or a whole rack of boxes, back out of a reception. A label comes from the
 * keyboard, the serial reader or the RFID timer, and these paths meet in btnExecutarClick, which
 * sends text starting with G to the rack lookup and other text to the box lookup. A lookup that
 * succeeds leaves its query open and enables btnOk; btnOkClick then checks the user's right, asks
 * about pallets and removes the boxes inside one transaction. Two flags tie the steps together:
 * lendo_gancheira says whether a rack or a single box is in hand, and consultou carries the
 * verdict of a box lookup back to the rack loop.
 */
#include "datamodule/DataModule.h"
#include "reception/U_Recepcao_Produto_Estornar.h"

#include <QFileInfo>

#include "devices/U_RFID.h"
#include "framework/FormularioTemporario.h"
#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "framework/U_KESTO.h"
#include "platform/data/ControlsDisabled.h"
#include "labels/U_PortaImpressao.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "reception/EstornoCaixaRecepcao.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosLista.h"

using namespace recepcao_produto;

namespace recepcao_estornar {

// Accepts only ASCII digits, so a sign, a decimal point, a letter or an inner space fails, and so
// does empty text. ConsultaGancheira relies on this before it turns the text into a number.
bool SoDigitosEstornar(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace recepcao_estornar

using namespace recepcao_estornar;

// Builds the window in code: controls, queries, reader, timer, then the event handlers. Without a
// list given, the owner is asked for one through ListaDona; the list may still be null afterwards,
// which is why Lista and Detalhe both test it.
TF_Recepcao_Produto_Estornar::TF_Recepcao_Produto_Estornar(QObject* owner, TF_Recepcao_Produto* lista)
    : TF_Single_Form5(owner), lista_(lista ? lista : ListaDona(owner)) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Estornar"));
  SetCaption(QString::fromUtf8("Recepção Produto Estornar"));
  SetClientSize(620, 400);
  Position = TPosition::poScreenCenter;

  btnOk = CriaBotaoBarra(ToolBar1, QStringLiteral("btnOk"), QStringLiteral("<F5> &OK"),
                         QStringLiteral("Confirma o estorno"));
  btnCancel = CriaBotaoBarra(ToolBar1, QStringLiteral("btnCancel"), QStringLiteral("<F4> &Cancel"),
                             QStringLiteral("Cancela a consulta"));
  btnConfigurar = CriaBotaoBarra(ToolBar1, QStringLiteral("btnConfigurar"), QStringLiteral("<F8> Configurar"),
                                 QStringLiteral("Configura o leitor"));
  B_Sair->SetCaption(QStringLiteral("&Sair <F10>"));
  for (TToolButton* b : {btnOk, btnCancel, btnConfigurar, B_Sair}) b->SetWidth(110);
  B_Sair->raise();
  ToolBar1->Arrange();
  // Confirmation starts locked; a successful ConsultaCaixa or ConsultaGancheira is what unlocks
  // it.
  btnOk->SetEnabled(false);

  auto* topo = new TPanel(this, QStringLiteral("pnlTopo"));
  topo->SetAlign(TAlign::alTop);
  topo->SetHeight(84);
  topo->SetBevelOuter(TBevelCut::bvNone);
  lblRecepcao = new TLabel(topo, QStringLiteral("lblRecepcao"), QString::fromUtf8("Recepção"));
  lblRecepcao->SetBounds(12, 8, 70, 18);
  txtRecepcao = new TLabel(topo, QStringLiteral("txtRecepcao"));
  txtRecepcao->SetBounds(84, 8, 200, 18);
  txtRecepcao->Font().SetBold(true);
  txtRecepcao->Font().SetColor(clRed);
  lblEtiqueta = new TLabel(topo, QStringLiteral("lblEtiqueta"), QStringLiteral("Etiqueta"));
  lblEtiqueta->SetBounds(12, 34, 70, 18);
  edtNumeroCaixa = new TEdit(topo, QStringLiteral("edtNumeroCaixa"));
  edtNumeroCaixa->SetBounds(12, 52, 300, 26);
  btnExecutar = new TButton(topo, QStringLiteral("btnExecutar"), QStringLiteral("<F9>"));
  btnExecutar->SetBounds(318, 52, 60, 26);
  cbLeituraManual = new TCheckBox(topo, QStringLiteral("cbLeituraManual"), QStringLiteral("Manual"));
  cbLeituraManual->SetBounds(390, 56, 90, 20);

  gbDetalhes = new TGroupBox(this, QStringLiteral("gbDetalhes"), QStringLiteral("Detalhes"));
  gbDetalhes->SetAlign(TAlign::alClient);

  Q_LoteEntrada = NovaConsulta(this, "Q_LoteEntrada", recepcao_sql::kLoteEntradaDaCaixa.Linhas());
  Q_CaixaGancheira = NovaConsulta(this, "Q_CaixaGancheira", recepcao_sql::kCaixaDaGancheira.Linhas());
  Q_Gancheira = NovaConsulta(this, "Q_Gancheira", recepcao_sql::kGancheira.Linhas());
  Q_EtiquetaGancheira = NovaConsulta(this, "Q_EtiquetaGancheira", recepcao_sql::kEtiquetasDaGancheira.Linhas());
  Q_VerificaEtqGancheira = NovaConsulta(this, "Q_VerificaEtqGancheira", recepcao_sql::kGancheiraDaCaixa.Linhas());
  Q_ExcluiItem = NovaConsulta(this, "Q_ExcluiItem", SqlEstornaCaixa(true));
  Q_Funcionario = NovaConsulta(this, "Q_Funcionario", recepcao_sql::kPermiteEstornar.Linhas());
  // Both queries that the details can show share this handler, so the weights get the same format
  // for a box and for a rack.
  Q_LoteEntrada->AfterOpen = Bind(this, &TF_Recepcao_Produto_Estornar::Q_LoteEntradaAfterOpen);
  Q_Gancheira->AfterOpen = Bind(this, &TF_Recepcao_Produto_Estornar::Q_LoteEntradaAfterOpen);
  DS_LoteEntrada = new TDataSource(this);
  DS_LoteEntrada->setObjectName(QStringLiteral("DS_LoteEntrada"));
  // The details start on the box query. ConsultaGancheira and ConsultaCaixa switch this source
  // between the two queries, so the field names in the table below are used with both.
  DS_LoteEntrada->SetDataSet(Q_LoteEntrada);

  // Each row gives a caption, the field it shows and the address of the member that keeps the
  // created text. Rows are 30 pixels apart: the first sits at 24 and the eighth at 24 + 7 * 30 =
  // 234.
  struct Detalhe {
    const char* rotulo;
    const char* campo;
    TDBText** texto;
  } const detalhes[] = {
      {"Produto", "DESCRICAO", &txtProduto},
      {"Lote", "NUMERO_LOTE", &txtLote},
      {"Data de Produção", "DATA_PRODUCAO", &txtDataProducao},
      {"Quantidade", "QUANTIDADE", &txtQuantidade},
      {"Número de Série", "NUMERO_CAIXA", &txtNumeroSerie},
      {"Peso Bruto", "PESO_BRUTO", &txtPesoBruto},
      {"Tara", "TARA_TOTAL", &txtTara},
      {"Peso Líquido", "PESO_LIQUIDO", &txtPesoLiquido},
  };
  int top = 24;
  for (const Detalhe& d : detalhes) {
    auto* rotulo = new TLabel(gbDetalhes, QStringLiteral("lbl") + QLatin1String(d.campo), QString::fromUtf8(d.rotulo));
    rotulo->SetBounds(12, top, 130, 18);
    auto* texto = new TDBText(gbDetalhes, QStringLiteral("txt") + QLatin1String(d.campo));
    texto->SetBounds(150, top, 440, 18);
    texto->Font().SetBold(true);
    texto->SetDataSource(DS_LoteEntrada);
    texto->SetDataField(QLatin1String(d.campo));
    *d.texto = texto;
    top += 30;
  }

  PlayerOK = new TMediaPlayer(this, QStringLiteral("PlayerOK"));
  PlayerOK->FileName = QStringLiteral("C:\\Work\\Ok.wav");
  ComPortLeitor = new TComPort(this, QStringLiteral("ComPortLeitor"));
  ComPortLeitor->OnAfterOpen = Bind(this, &TF_Recepcao_Produto_Estornar::ComPortLeitorAfterOpen);
  ComDataPacket2 = new TComDataPacket(this, QStringLiteral("ComDataPacket2"));
  ComDataPacket2->SetComPort(ComPortLeitor);
  // A packet ends at CR LF. ComPortLeitorAfterOpen sets the same value again whenever the port
  // opens.
  ComDataPacket2->StopString = QStringLiteral("\r\n");
  ComDataPacket2->OnPacket = Bind(this, &TF_Recepcao_Produto_Estornar::ComDataPacket2Packet);
  TimerRFID = new TTimer(this, QStringLiteral("TimerRFID"));
  // The timer stays off until FormShow finds that the terminal works with RFID; from then on it
  // looks for a new tag once a second.
  TimerRFID->SetEnabled(false);
  TimerRFID->SetInterval(1000);
  TimerRFID->OnTimer = Bind(this, &TF_Recepcao_Produto_Estornar::TimerRFIDTimer);

  // This one message window is reused by every Recusa call, and FormDestroy frees it.
  F_ImpressaoEtiquetasMensagem = TForm::Create<TF_ImpressaoEtiquetasMensagem>(this);
  F_ImpressaoEtiquetasMensagem->SpeedButton2->SetVisible(false);
  F_ImpressaoEtiquetasMensagem->SpeedButton3->SetVisible(false);
  F_ImpressaoEtiquetasMensagem->SpeedButton1->SetVisible(true);
  F_ImpressaoEtiquetasMensagem->Panel1->Font().SetSize(14);

  btnExecutar->OnClick = Bind(this, &TF_Recepcao_Produto_Estornar::btnExecutarClick);
  btnOk->OnClick = Bind(this, &TF_Recepcao_Produto_Estornar::btnOkClick);
  btnCancel->OnClick = Bind(this, &TF_Recepcao_Produto_Estornar::btnCancelClick);
  btnConfigurar->OnClick = Bind(this, &TF_Recepcao_Produto_Estornar::btnConfigurarClick);
  cbLeituraManual->OnClick = Bind(this, &TF_Recepcao_Produto_Estornar::cbLeituraManualClick);
  OnShow = Bind(this, &TF_Recepcao_Produto_Estornar::FormShow);
  OnDestroy = Bind(this, &TF_Recepcao_Produto_Estornar::FormDestroy);
  OnKeyDown = Bind(this, &TF_Recepcao_Produto_Estornar::FormKeyDown);
}

// Unhooks the callbacks and stops the timer first, so that nothing calls into the form while its
// members are being torn down.
TF_Recepcao_Produto_Estornar::~TF_Recepcao_Produto_Estornar() {
  Q_LoteEntrada->AfterOpen = nullptr;
  Q_Gancheira->AfterOpen = nullptr;
  TimerRFID->SetEnabled(false);
}

// Runs the window modally: the call returns to the list only after the window has closed.
void TF_Recepcao_Produto_Estornar::Executa(TF_Recepcao_Produto* lista) {
  FormularioTemporario<TF_Recepcao_Produto_Estornar> f(TForm::Create<TF_Recepcao_Produto_Estornar>(nullptr, lista));
  f->ShowModal();
}

// For work that makes no sense without the list: it throws instead of returning null. When called
// under btnExecutarClick, the exception becomes an error message there.
TF_Recepcao_Produto* TF_Recepcao_Produto_Estornar::Lista() const {
  if (!lista_) throw Exception(QString::fromUtf8("A lista de recepções não está aberta."));
  return lista_;
}

// The tolerant counterpart of Lista: null means no list or no detail form, and callers must test
// it before using RFID, barcode layouts or the box counter.
TF_Recepcao_Produto_Detalhe* TF_Recepcao_Produto_Estornar::Detalhe() const {
  return lista_ ? lista_->F_Recepcao_Produto_Detalhe : nullptr;
}

// Reads the list's current row at each call, so boxes are checked against the reception selected
// there at that moment.
int TF_Recepcao_Produto_Estornar::RecepcaoAtual() const {
  return int(Lista()->MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsInteger());
}

// ---------------------------------------------------------------- show, reader

void TF_Recepcao_Produto_Estornar::FormShow(TObject*) {
  // With no current company the parameters are loaded for company 0.
  const Variant empresa = RetornaEmpresaAtual();
  CarregarParametrizacaoPerifericoPadrao(empresa.IsClear() ? 0 : int(empresa.AsInteger()), RetornaNomeEstacao(),
                                         parametroPeriferico);
  if (lista_) txtRecepcao->SetCaption(lista_->MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsString());
  // Only the type "S" uses the serial port. Without it the edit is open for typing and the manual
  // and set-up controls are off; with it the edit is locked until Manual is ticked.
  if (parametroPeriferico.TipoLeitor != QLatin1String("S")) {
    cbLeituraManual->SetChecked(false);
    cbLeituraManual->SetEnabled(false);
    edtNumeroCaixa->SetEnabled(true);
    edtNumeroCaixa->Clear();
    btnConfigurar->SetEnabled(false);
    btnConfigurar->SetVisible(false);
  } else {
    AbreLeitor();
    cbLeituraManual->SetChecked(false);
    cbLeituraManual->SetEnabled(true);
    edtNumeroCaixa->SetEnabled(false);
    edtNumeroCaixa->Clear();
    btnConfigurar->SetEnabled(true);
    btnConfigurar->SetVisible(true);
  }
  ToolBar1->Arrange();
  // The player is enabled only if its sound file exists at the mapped path; otherwise TocaSomOk
  // falls back to a beep.
  PlayerOK->Enabled = QFileInfo(MapWindowsPath(PlayerOK->FileName)).isFile();
  edtNumeroCaixa->SelectAll();
  const TF_Recepcao_Produto_Detalhe* d = Detalhe();
  // The same condition guards TimerRFIDTimer and RearmaRFID; keep the three in step. Forgetting
  // the local tag makes a tag that the detail form already holds count as new on the first tick.
  if (d && d->terminal_utiliza_rfid && lista_->VERSAO_CONTROLE_ESTOQUE == 2) {
    UltimaTagLocal = Variant();
    TimerRFID->SetEnabled(true);
  }
}

void TF_Recepcao_Produto_Estornar::FormDestroy(TObject*) {
  TimerRFID->SetEnabled(false);
  try {
    if (ComPortLeitor->Connected()) ComPortLeitor->Close();
  } catch (...) {
    // The form goes regardless: a reader port that cannot close must not keep it open.
  }
  PlayerOK->Stop();
  // The pointer is cleared after the free; a message still waiting holds its own QPointer, which
  // turns null by itself.
  if (F_ImpressaoEtiquetasMensagem) F_ImpressaoEtiquetasMensagem->Free();
  F_ImpressaoEtiquetasMensagem = nullptr;
}

// Closes the port before loading the settings, so they apply to the port about to be opened. A
// failure is told through Recusa and not thrown on, so callers continue whether or not the port is
// open; only EAbort passes.
void TF_Recepcao_Produto_Estornar::AbreLeitor() {
  try {
    if (ComPortLeitor->Connected()) ComPortLeitor->Close();
    ComPortLeitor->LoadSettings(ArquivoPortaIni());
    ComPortLeitor->Open();
  } catch (const EAbort&) {
    throw;
  } catch (const Exception&) {
    Recusa(QString::fromUtf8("Não foi possível iniciar o leitor na porta: ") + ComPortLeitor->Port());
  }
}

void TF_Recepcao_Produto_Estornar::ComPortLeitorAfterOpen(TObject*) { ComDataPacket2->StopString = QStringLiteral("\r\n"); }

// Swaps the source of the number: ticked, the port is closed and the edit opened for typing;
// unticked, the port is reopened and the edit locked. On a terminal whose type is not "S",
// unticking only rearranges the toolbar.
void TF_Recepcao_Produto_Estornar::cbLeituraManualClick(TObject*) {
  if (cbLeituraManual->Checked()) {
    try {
      if (ComPortLeitor->Connected()) ComPortLeitor->Close();
    } catch (...) {
      // Typing needs no reader: a port that cannot close must not stop the manual entry.
    }
    // Must come before FocaEdit, which ignores a disabled edit.
    edtNumeroCaixa->SetEnabled(true);
    FocaEdit();
    edtNumeroCaixa->Clear();
    btnConfigurar->SetEnabled(false);
    btnConfigurar->SetVisible(false);
  } else if (parametroPeriferico.TipoLeitor == QLatin1String("S")) {
    AbreLeitor();
    edtNumeroCaixa->SetEnabled(false);
    edtNumeroCaixa->Clear();
    btnConfigurar->SetEnabled(true);
    btnConfigurar->SetVisible(true);
  }
  ToolBar1->Arrange();
}

void TF_Recepcao_Produto_Estornar::btnConfigurarClick(TObject*) {
  if (parametroPeriferico.TipoLeitor != QLatin1String("S")) return;
  try {
    ComPortLeitor->Close();
  } catch (...) {
    // The set-up dialog works on the settings alone; the port is reopened from them below.
  }
  ComPortLeitor->ShowSetupDialog();
  try {
    // AbreLeitor loads the settings from this same file, so the dialog's choices have to be stored
    // before the port is reopened.
    ComPortLeitor->StoreSettings(ArquivoPortaIni());
  } catch (const Exception& e) {
    MensagemErro(e.Message());
  }
  AbreLeitor();
  try {
    ComPortLeitor->ClearBuffer(true, true);
  } catch (...) {
    // The reopening above tells its own failure; stale input in a port that did not open is no error.
  }
}

// Handles one barcode from the port, or one box number handed over by the RFID timer in the same
// form. The layout is found by the text's length, and this test comes before the rack prefix is
// looked at, so rack labels need a layout for their length too.
void TF_Recepcao_Produto_Estornar::ComDataPacket2Packet(TObject*, const QString& Str) {
  dadosEntrada = Trim(Str);
  TF_Recepcao_Produto_Detalhe* d = Detalhe();
  if (d) d->LocalizaParametros(dadosEntrada.size(), QString());
  if (!d || d->Q_ParametoCodigoBarras->IsEmpty()) {
    dadosEntrada.clear();
    MensagemInformacao(QString::fromUtf8("Códio de Barras não parametrizado!"));
    return;
  }
  try {
    // Set for the duration of the lookup and undone by the guard below.
    ComPortLeitor->DiscardNull = true;
  } catch (...) {
    // A reader that cannot be paused must not stop the box being looked up.
  }
  // Runs on every way out of ProcessaLeitura, exceptions included. Clearing the buffer drops
  // whatever was scanned during the lookup, and dadosEntrada is emptied outside the try so that it
  // goes even when the port fails.
  struct Limpa {
    TF_Recepcao_Produto_Estornar* f;
    ~Limpa() {
      try {
        f->ComPortLeitor->ClearBuffer(true, true);
        f->ComPortLeitor->DiscardNull = false;
      } catch (...) {
        // A reader that cannot resume must not undo the lookup that ran; a destructor must not throw.
      }
      f->dadosEntrada.clear();
    }
  } limpa{this};
  ProcessaLeitura();
}

// Turns the raw barcode into the text of the edit and starts the lookup. A rack label is used
// whole; a box number is cut out of the barcode by its layout.
void TF_Recepcao_Produto_Estornar::ProcessaLeitura() {
  if (!dadosEntrada.isEmpty()) {
    if (dadosEntrada.startsWith(u'G')) {
      edtNumeroCaixa->SetText(Trim(dadosEntrada));
    } else {
      TF_Recepcao_Produto_Detalhe* d = Detalhe();
      TQuery& layout = *d->Q_ParametoCodigoBarras;
      // The number of characters in the barcode is the key under which its layout is stored.
      const double chave = dadosEntrada.size();
      d->LocalizaParametros(chave, QStringLiteral("NUMERO_CAIXA"));
      // A layout without the box-number field names no box: nothing to cut.
      if (layout.IsEmpty()) return;
      // Length and position must be read before the next LocalizaParametros call, which loads the
      // factory field into this same query.
      int tamanho = layout.FieldByName(QStringLiteral("QTD_DIGITOS"))->AsInteger();
      // Positions count from 1, so a missing or zero position is taken as the first character.
      const int posicao = std::max(1, int(layout.FieldByName(QStringLiteral("POSICAO"))->AsInteger()));
      d->LocalizaParametros(chave, QStringLiteral("CODIGO_FABRICA"));
      const int fabrica = layout.IsEmpty() ? 0 : int(layout.FieldByName(QStringLiteral("QTD_DIGITOS"))->AsInteger());
      const Variant imprime =
          ValorConsulta(recepcao_sql::kImprimeEmpresaEtiqueta.Linhas(),
                        {{QStringLiteral("CODIGO_EMPRESA"), RetornaEmpresaAtual()}});
      // When the company prints its factory code on the label, the cut grows by that code's
      // digits. With position 3, 8 digits and a factory code of 2, the cut is mid(2, 10),
      // characters 3 to 12; without the flag it is mid(2, 8), characters 3 to 10.
      if (!imprime.IsClear() && imprime.AsInteger() == 1) tamanho += fabrica;
      numero_caixa = dadosEntrada.mid(posicao - 1, std::max(0, tamanho));
      // A barcode that ends before the cut is full starts no lookup. In the example above, 11
      // characters yield only 9 of the 10 wanted.
      if (numero_caixa.size() < tamanho) return;
      edtNumeroCaixa->SetText(numero_caixa);
    }
  }
  edtNumeroCaixa->SelectAll();
  btnExecutarClick(this);
}

// ---------------------------------------------------------------- RFID

void TF_Recepcao_Produto_Estornar::TimerRFIDTimer(TObject*) {
  TF_Recepcao_Produto_Detalhe* d = Detalhe();
  if (!d || !d->terminal_utiliza_rfid || lista_->VERSAO_CONTROLE_ESTOQUE != 2) return;
  const QString tag = d->UltimaTag.IsClear() ? QString() : d->UltimaTag.AsString();
  const QString local = UltimaTagLocal.IsClear() ? QString() : UltimaTagLocal.AsString();
  // Nothing to do while the tag is the one last handled, is empty or reads "0".
  if (tag == local || tag.isEmpty() || tag == QLatin1String("0")) return;
  // Stopped before anything that can show a window, so that another tick cannot start a second
  // lookup on top of this one. RearmaRFID starts it again.
  TimerRFID->SetEnabled(false);
  const QString caixa = BuscarCaixaTagRFID(tag);
  if (caixa.isEmpty()) {
    MensagemAviso(QString::fromUtf8("Etiqueta não localizada! RFID"));
    // With the tag cleared, the next ticks stop at the test above instead of repeating the
    // warning. UltimaTagLocal is left alone, so the same tag can be tried again when it is next
    // read.
    d->UltimaTag = Variant(QString());
    TimerRFID->SetEnabled(true);
    return;
  }
  const QString texto = caixa + QStringLiteral("\r\n");
  // Must be copied before the lookup: a refused box calls RearmaRFID, which empties d->UltimaTag.
  // Keeping the value here also stops the same tag from being looked up again straight away.
  UltimaTagLocal = d->UltimaTag;
  // With a serial reader the number goes through the barcode layout like a scanned label;
  // otherwise it is looked up as it is, and btnExecutarClick trims the line end.
  if (parametroPeriferico.TipoLeitor == QLatin1String("S")) {
    ComDataPacket2Packet(this, texto);
  } else {
    edtNumeroCaixa->SetText(texto);
    btnExecutarClick(this);
  }
}

// Makes the window ready for the next tag. If the timer is already running it returns at once, so
// a tag that arrived in the meantime is not wiped.
void TF_Recepcao_Produto_Estornar::RearmaRFID() {
  TF_Recepcao_Produto_Detalhe* d = Detalhe();
  if (TimerRFID->Enabled() || !d || !d->terminal_utiliza_rfid || lista_->VERSAO_CONTROLE_ESTOQUE != 2) return;
  TimerRFID->SetEnabled(true);
  d->UltimaTag = Variant(QString());
}

// ---------------------------------------------------------------- lookups

void TF_Recepcao_Produto_Estornar::Recusa(const QString& texto) {
  // The lambda may run after this call has returned, so it holds a QPointer rather than the form's
  // member: if the message window is gone by then, nothing is shown.
  QPointer<TF_ImpressaoEtiquetasMensagem> m = F_ImpressaoEtiquetasMensagem;
  // During a confirmation the message waits until the transaction ends.
  TMensagensAdiadas::Adiar([m, texto] {
    if (!m) return;
    m->Panel1->SetCaption(texto);
    m->Label1->SetCaption(QString());
    m->ShowModal();
  });
}

// While the reader fills the edit it is disabled, and this call does nothing.
void TF_Recepcao_Produto_Estornar::FocaEdit() {
  if (edtNumeroCaixa->Enabled() && edtNumeroCaixa->CanFocus()) edtNumeroCaixa->SetFocus();
}

// Common reset for cancelling, for refusals and for failures. It leaves lendo_gancheira and the
// rack query as they are; the disabled btnOk is what prevents a confirmation, and the next lookup
// started from btnExecutarClick sets the flag anew.
void TF_Recepcao_Produto_Estornar::LimpaConsulta() {
  edtNumeroCaixa->Clear();
  FocaEdit();
  Q_LoteEntrada->Close();
  btnOk->SetEnabled(false);
}

void TF_Recepcao_Produto_Estornar::TocaSomOk() {
  try {
    if (PlayerOK->Enabled)
      PlayerOK->PlayOrBeep();
    else
      Beep();
  } catch (...) {
    // A sound is only a cue: a player that fails must never stop the reversal.
  }
}

// Shows weights with three decimals. Both queries that use this handler must return the three
// weight fields.
void TF_Recepcao_Produto_Estornar::Q_LoteEntradaAfterOpen(TDataSet& DataSet) {
  for (const char* campo : {"PESO_BRUTO", "TARA_TOTAL", "PESO_LIQUIDO"})
    DataSet.FieldByName(QString::fromLatin1(campo))->DisplayFormat = QStringLiteral("###,##0.000");
  // With the details held (a rack's boxes looked up again) they are shown
  // once, when they are given back.
  if (!DataSet.ControlsDisabled()) emit DataSet.dataChanged(nullptr);
}

void TF_Recepcao_Produto_Estornar::btnExecutarClick(TObject*) {
  const QString texto = Trim(edtNumeroCaixa->Text());
  try {
    // Only a capital G marks a rack; the rest of the label is checked in ConsultaGancheira.
    if (texto.startsWith(u'G')) {
      ConsultaGancheira(texto);
    } else {
      // A box looked up on its own replaces a rack looked up before: it gets
      // the rack-member check.
      lendo_gancheira = false;
      ConsultaCaixa(texto, RecepcaoAtual());
    }
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    MensagemErro(QString::fromUtf8("Erro ao consultar a caixa/gancheira!\r\nErro: \"") + MensagemFalhaBanco(e.Message()) + u'"');
  }
}

// Looks up a rack by its label and shows it in the details. Its boxes are not checked here but one
// by one in btnOkClick, so a rack that is found can still be refused on confirmation.
void TF_Recepcao_Produto_Estornar::ConsultaGancheira(const QString& Texto) {
  try {
    DS_LoteEntrada->SetDataSet(Q_Gancheira);
    lendo_gancheira = false;
    // Takes at most 15 characters after the G: "G000123" gives "000123" and then 123. A number of
    // 15 digits stays below 2^53, so the double passed to the query holds it exactly.
    const QString id = Trim(Texto.mid(1, 15));
    Q_Gancheira->Close();
    // A label whose rack number is no number names no rack.
    bool achou = false;
    if (SoDigitosEstornar(id)) {
      Q_Gancheira->ParamByName(QStringLiteral("ETIQUETA_GANCHEIRA")).SetAsFloat(id.toDouble());
      Q_Gancheira->Open();
      achou = !Q_Gancheira->IsEmpty();
    }
    if (achou) {
      btnOk->SetEnabled(true);
      // Set only once the rack is found; until then the flag stays false, so a refused rack never
      // counts as the one in hand.
      lendo_gancheira = true;
      TocaSomOk();
      return;
    }
    Recusa(QString::fromUtf8("Operação não permitida! Gancheira não localizada!"));
    edtNumeroCaixa->Clear();
    FocaEdit();
    btnOk->SetEnabled(false);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception&) {
    // Other failures end here: the window returns to its empty state and btnExecutarClick sees no
    // exception.
    LimpaConsulta();
    btnOk->SetEnabled(false);
    lendo_gancheira = false;
  }
}

// Decides whether a box may leave reception IdRecepcao, both for a single label and for each box
// of a rack. The caller sets lendo_gancheira beforehand to say which, and reads the result from
// consultou. The checks run in order: found, not cancelled, not shipped, same reception, not part
// of a rack.
void TF_Recepcao_Produto_Estornar::ConsultaCaixa(const QString& Texto, int IdRecepcao) {
  // Common ending of a refusal. limpa also closes the details query; it is false when no box was
  // found, since there is no row to take away. The text is complete before the call, so closing
  // the query cannot affect a field value quoted in it.
  auto recusa = [this](const QString& texto, bool limpa) {
    Recusa(texto);
    if (limpa) {
      LimpaConsulta();
    } else {
      edtNumeroCaixa->Clear();
    }
    FocaEdit();
    btnOk->SetEnabled(false);
    consultou = false;
    RearmaRFID();
  };
  try {
    // The details show Q_LoteEntrada; during a rack's confirmation they are
    // held and cleared after, so its boxes are read by what decides alone.
    TQuery& q = lendo_gancheira ? *Q_CaixaGancheira : *Q_LoteEntrada;
    if (!lendo_gancheira) DS_LoteEntrada->SetDataSet(Q_LoteEntrada);
    q.Close();
    q.ParamByName(QStringLiteral("NUMERO_CAIXA")).SetAsString(Texto);
    q.Open();
    if (q.IsEmpty()) return recusa(QString::fromUtf8("Operação não permitida! Caixa não localizada!"), false);
    if (q.FieldByName(QStringLiteral("CANCELADO"))->AsInteger() == 1)
      return recusa(QString::fromUtf8("Operação não permitida! A caixa informada está Cancelada!"), true);
    if (q.FieldByName(QStringLiteral("EXPEDIDO"))->AsInteger() == 1)
      return recusa(QString::fromUtf8("Operação não permitida! A caixa informada já foi Expedida!"), true);
    TField* recepcao = q.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"));
    // A box without a reception counts as 0, so it is refused for a nonzero reception, and the
    // message then shows empty quotes.
    if ((recepcao->IsNull() ? 0 : recepcao->AsInteger()) != IdRecepcao)
      return recusa(QString::fromUtf8("Operação não permitida! A caixa informada pertence a recepção \"") +
                        (recepcao->IsNull() ? QString() : recepcao->AsString()) + QStringLiteral("\"!"),
                    true);
    // A box that belongs to a rack may only leave with the whole rack. The check is skipped in the
    // rack loop, where it would refuse every member.
    if (!lendo_gancheira) {
      AbreConsulta(*Q_VerificaEtqGancheira, recepcao_sql::kGancheiraDaCaixa.Linhas(),
                   {{QStringLiteral("NUMERO_CAIXA"), Variant(Texto)}});
      if (!Q_VerificaEtqGancheira->IsEmpty())
        return recusa(QString::fromUtf8("Esta Etiqueta Pertence a Gancheira ") +
                          Q_VerificaEtqGancheira->FieldByName(QStringLiteral("ID_GANCHEIRA"))->AsString() +
                          QStringLiteral(",\r, É Necessário fazer o Estorno da Etiqueta Gancheira."),
                      true);
    }
    // Cleared after each accepted box, also inside the rack loop, which therefore has to set it
    // again before every call.
    lendo_gancheira = false;
    btnOk->SetEnabled(true);
    TocaSomOk();
    consultou = true;
  } catch (const EAbort&) {
    throw;
  } catch (const Exception&) {
    // A failure counts as a refusal: consultou stays false, and in the rack loop that rolls back
    // the whole rack.
    LimpaConsulta();
    btnOk->SetEnabled(false);
    consultou = false;
    RearmaRFID();
  }
}

// ---------------------------------------------------------------- confirmation

void TF_Recepcao_Produto_Estornar::btnCancelClick(TObject*) { LimpaConsulta(); }

// Collects the items about to leave and asks, once per pallet, whether a pallet whose rule is
// Reabrir may be reopened. The answers are keyed by pallet id and handed to EstornaCaixa; pallets
// under other rules get no entry.
QHash<QString, bool> TF_Recepcao_Produto_Estornar::PerguntaPallets() {
  std::vector<double> itens;
  if (lendo_gancheira) {
    TQuery q;
    AbreConsulta(q, recepcao_sql::kPalletsDaGancheira.Linhas(),
                 {{QStringLiteral("ID_GANCHEIRA"), Q_Gancheira->FieldByName(QStringLiteral("ID_GANCHEIRA"))->AsVariant()}});
    for (q.First(); !q.Eof(); q.Next()) itens.push_back(q.FieldByName(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"))->AsFloat());
  } else if (Q_LoteEntrada->Active() && !Q_LoteEntrada->IsEmpty()) {
    itens.push_back(Q_LoteEntrada->FieldByName(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"))->AsFloat());
  }
  QHash<QString, bool> respostas;
  for (double item : itens) {
    const RegraPalletEstorno regra = LeRegraPalletEstorno(item);
    const QString id = regra.idPallet.AsString();
    // With three boxes on two such pallets, two questions are asked: the third box finds its
    // pallet already answered.
    if (regra.caso == RegraPalletEstorno::Reabrir && !respostas.contains(id))
      respostas.insert(id, PerguntaReabrirPallet(regra.idPallet));
  }
  return respostas;
}

// Removes the box on Caixa's current row and returns true only if it went. False means that the
// pallet check said no or that an error was queued as a message. IdGancheira is 0 and regras null
// for a box on its own.
bool TF_Recepcao_Produto_Estornar::EstornaCaixa(TQuery& Caixa, double IdGancheira, const QHash<QString, bool>& reabrir,
                                                RegrasPalletGancheira* regras) {
  try {
    const double item = Caixa.FieldByName(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"))->AsFloat();
    // A pallet closed since the questions were asked is asked for here.
    auto resposta = [&reabrir](const Variant& idPallet) {
      const auto it = reabrir.constFind(idPallet.AsString());
      return it != reabrir.constEnd() ? it.value() : PerguntaReabrirPallet(idPallet);
    };
    // In a rack the rule comes from the shared regras object; a single box reads its own.
    const RegraPalletEstorno regra = regras ? regras->Regra(item) : LeRegraPalletEstorno(item);
    // A reopened pallet may change the rule of the rack's other boxes.
    if (regras && regra.caso == RegraPalletEstorno::Reabrir) regras->Esquece();
    // The pallet's reopening goes with the box: a box that fails to go
    // leaves its pallet as it was.
    bool estornada = false;
    // The return inside the lambda leaves only the lambda, so estornada is what tells a declined
    // pallet from a removed box.
    EstornaComoUnidade([&] {
      if (!VerificaPalletEstorno(regra, resposta)) return;
      Q_ExcluiItem->ParamByName(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO")).SetAsFloat(item);
      Q_ExcluiItem->ParamByName(QStringLiteral("ID_GANCHEIRA")).SetAsFloat(IdGancheira);
      Q_ExcluiItem->ExecSQL();
      estornada = true;
    });
    if (!estornada) return false;
    // A box taken out on its own was counted when it was read.
    if (IdGancheira == 0)
      if (TF_Recepcao_Produto_Detalhe* d = Detalhe()) d->ContadorCaixa();
    RearmaRFID();
    return true;
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    // The error is queued and not rethrown, so the caller's transaction goes on: in a rack the
    // following boxes are still tried, and those removed are committed.
    MessageDlgAdiada(QString::fromUtf8("Erro ao tentar estornar a caixa informada!\r\nErro: \"") + MensagemFalhaBanco(e.Message()) +
                         u'"',
                     TMsgDlgType::mtError);
    return false;
  }
}

void TF_Recepcao_Produto_Estornar::btnOkClick(TObject*) {
  // Without this test a confirmation could run with no lookup behind it.
  if (!btnOk->Enabled()) return;
  // Taking boxes out of a reception is the same right the received-items
  // list asks for.
  Q_Funcionario->Close();
  // Opened afresh for each confirmation, so a right changed while the window is open takes effect.
  // No row counts as no permission.
  Q_Funcionario->Open();
  if (Q_Funcionario->IsEmpty() || Q_Funcionario->FieldByName(QStringLiteral("PERMITE_ESTORNAR_RECEPCAO"))->AsFloat() == 0) {
    Recusa(QString::fromUtf8("Usuário sem permissão para esta Operação! "));
    return;
  }
  TDatabaseRef db = BaseDados();
  // A null string means no failure. The tests below use isNull, so a failure whose text is empty
  // but not null still counts.
  QString falha;
  bool recusada = false;
  {
    // What the removals have to say waits until the transaction has ended.
    TMensagensAdiadas mensagens;
    // A rack's boxes are each looked up again: the details need not follow.
    TControlsDisabled semDetalhes(*Q_LoteEntrada);
    try {
      // The reopening questions come before the transaction: while a person
      // thinks, no other station is kept from writing.
      const QHash<QString, bool> reabrir = PerguntaPallets();
      // A transaction that is already open is joined rather than started a second time.
      if (!db->InTransaction()) db->StartTransaction();
      if (lendo_gancheira) {
        // The id is read once and then used for the list of boxes, for each removal and for the
        // pallet rules.
        const double idGancheira = Q_Gancheira->FieldByName(QStringLiteral("ID_GANCHEIRA"))->AsFloat();
        AbreConsulta(*Q_EtiquetaGancheira, recepcao_sql::kEtiquetasDaGancheira.Linhas(),
                     {{QStringLiteral("ID_GANCHEIRA"), Variant(idGancheira)}});
        TQuery& caixas = *Q_EtiquetaGancheira;
        // The rack's pallet rules are read at once after the first removal,
        // when the transaction holds the write lock.
        RegrasPalletGancheira regras;
        // The details end on the box query, cleared, as after a single box.
        DS_LoteEntrada->SetDataSet(Q_LoteEntrada);
        Q_LoteEntrada->Close();
        for (caixas.First(); !caixas.Eof(); caixas.Next()) {
          // Both flags are set again for each box: ConsultaCaixa clears the first on success, and
          // a leftover true in the second would let a refused box pass.
          lendo_gancheira = true;
          consultou = false;
          ConsultaCaixa(Trim(caixas.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString()), RecepcaoAtual());
          // One refused box ends the loop and undoes the whole rack: if the third of five boxes
          // was already shipped, the rollback also puts back the two removed before it.
          if (!consultou) {
            recusada = true;
            break;
          }
          // The rules are read after a removal that worked, and only if regras does not hold them
          // at that moment.
          if (EstornaCaixa(*Q_CaixaGancheira, idGancheira, reabrir, &regras) && !regras.Lidas()) regras.Le(Variant(idGancheira));
        }
      } else {
        EstornaCaixa(*Q_LoteEntrada, 0, reabrir);
      }
      if (recusada) {
        if (db->InTransaction()) db->Rollback();
      } else if (db->InTransaction()) {
        db->Commit();
      }
    } catch (const EAbort&) {
      // An abort undoes the work and travels on, so the final reset below is not reached.
      if (db->InTransaction()) db->Rollback();
      throw;
    } catch (const Exception& e) {
      falha = MensagemFalhaBanco(e.Message());
    } catch (const std::exception& e) {
      falha = QString::fromLocal8Bit(e.what());
    }
    if (!falha.isNull())
      db->RollbackAfterFailure("quorvane: the reversal's transaction could not be rolled back after its failure");
    // Shown only now, after the commit or rollback, so no transaction stays open while someone
    // reads a message.
    mensagens.Mostrar();
  }
  // The refusal in ConsultaCaixa has already cleared the number and disabled btnOk, so the reset
  // at the end is not needed.
  if (recusada) return;
  if (!falha.isNull()) {
    Application().MessageBox(falha + QStringLiteral("\rProblemas ao confirmar processo. Processo cancelado!"),
                             QStringLiteral(".:: Erro ::."), MB_OK | MB_ICONERROR);
    RearmaRFID();
  }
  // Success and failure both end with an empty window, ready for the next label.
  btnCancelClick(this);
}

// ---------------------------------------------------------------- keys

void TF_Recepcao_Produto_Estornar::FormKeyDown(TObject*, Word& Key, TShiftState) {
  // The key is zeroed before the click, which marks it as handled even if the click opens a
  // window. A disabled button leaves the key untouched for the focused control.
  auto clica = [&](TSpeedButton* b) {
    if (!b->Enabled()) return;
    Key = 0;
    b->Click();
  };
  auto clicaBotao = [&](TButton* b) {
    if (!b->Enabled()) return;
    Key = 0;
    b->Click();
  };
  switch (Key) {
    case VK_F5: clica(btnOk); break;
    case VK_F4: clica(btnCancel); break;
    case VK_F8: clica(btnConfigurar); break;
    case VK_F10: clica(B_Sair); break;
    case VK_F9:
    // Enter works like F9, so a typed number can be looked up without leaving the edit.
    case VK_RETURN: clicaBotao(btnExecutar); break;
    default: break;
  }
}
