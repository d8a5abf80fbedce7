/*
 * Works the screen where pallets are put into, or taken out of, cold-room addresses by reading
 * labels. A label arrives from the serial reader, the barcode field or a manual entry box, and
 * ComDataPacketLeitorPacket sorts it by its first letter: C picks the room, E the address, and the
 * rest goes on to be read as a pallet. A pallet that passes the checks joins clausula_in, the grid
 * is read again from that list, and b_confirmaClick at once runs the database routine for the rows
 * shown. V_ID_ENDERECO holds the accepted address, 0 meaning none, and in "Entrada" a pallet is
 * refused until there is one. Changing the operation, room or address goes through
 * ReiniciarEnderecamento, which empties the list, because the listed pallets belonged to the
 * earlier choice.
 */
#include "datamodule/DataModule.h"
#include "pallets/U_EnderecamentoPallet.h"

#include <optional>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FormularioTemporario.h"
#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "framework/U_KESTO.h"
#include "pallets/U_ConsultaPallet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

namespace {

// The grid: one row per listed pallet; the marker takes the pallet filter.
const char* const kSqlEnderecamentoPallet =
    "SELECT /*PRG# 6304*/ PA.ID_PALLET,\n"
    "       DECODE(PA.TIPO, 'M', 'MISTO', 'NORMAL') TIPO_DESCRICAO,\n"
    "       CASE WHEN PA.TIPO = 'M' THEN 'MISTO'\n"
    "            ELSE SUBSTR(LPAD(PR.CODIGO_PRODUTO, 8, '0') || ' - ' || "
    "PR.DESCRICAO, 1, 100) END PRODUTO,\n"
    "       CASE WHEN PA.CODIGO_CLIENTE IS NULL THEN NULL\n"
    "            ELSE SUBSTR(PA.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL, 1, "
    "100) END CLIENTE,\n"
    "       PA.ID_CONTRATO CONTRATO,\n"
    "       CASE WHEN EA.ID_ENDERECO_ALMOXARIFADO IS NULL THEN NULL ELSE "
    "EA.BUSCA || ' - ' || EA.DESCRICAO END ENDERECO,\n"
    "       CASE WHEN CA.ID_CAMARA IS NULL THEN NULL ELSE CA.CODIGO_CAMARA || "
    "' - ' || CA.DESCRICAO END CAMARA,\n"
    "       (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA LE WHERE LE.ID_PALLET "
    "= PA.ID_PALLET) QUANTIDADE_CAIXA,\n"
    "       DECODE(PA.SITUACAO, 'C', 'COMPLETO', 'I', 'INCOMPLETO', 'A', "
    "'ABERTO') SITUACAO_DESCRICAO,\n"
    "       DECODE(PA.ORIGEM, 'E', 'Estocagem', 'R', 'Recepção', 'P', "
    "'Producao') ORIGEM,\n"
    "       PA.ID_DESTINO_ABATE\n"
    "  FROM KESTO_PCP.PALLET PA, KESTO_VEN.PRODUTO PR, KESTO_FIN.CLIENTE CL,\n"
    "       KESTO_MAT.ENDERECO_ALMOXARIFADO EA, KESTO_MAT.CAMARA CA\n"
    " WHERE PR.SEQUENCIAL_PRODUTO (+) = PA.SEQUENCIAL_PRODUTO\n"
    "   AND CL.CODIGO_CLIENTE (+) = PA.CODIGO_CLIENTE\n"
    "   AND EA.ID_ENDERECO_ALMOXARIFADO (+) = PA.ID_ENDERECO_ALMOXARIFADO\n"
    "   AND CA.ID_CAMARA (+) = PA.ID_CAMARA\n"
    "   /*CLAUSULA IN*/\n"
    " ORDER BY PA.ID_PALLET";

// Reads one pallet for ProcessarLeituraPallet. This DECODE also names state 'E', which the grid's
// does not, because the text goes into the message that refuses a pallet for its state; a letter
// outside the four gives a null description.
const char* const kSqlBuscaPalletEndereco =
    "SELECT /*PRG# 6304*/ PA.*,\n"
    "       DECODE(PA.SITUACAO, 'C', 'COMPLETO', 'I', 'INCOMPLETO', 'A', "
    "'ABERTO', 'E', 'ENCERRADO') SITUACAO_DESCRICAO\n"
    "  FROM KESTO_PCP.PALLET PA\n"
    " WHERE PA.ID_PALLET = :ID_PALLET";

// The addresses of the connected company's warehouses.
const char* const kAlmoxarifadoEmpresa =
    "   AND EA.CODIGO_ALMOXARIFADO IN (SELECT VA.CODIGO_ALMOXARIFADO FROM "
    "KESTO_MAT.V_ALMOXARIFADO VA\n"
    "                                   WHERE VA.CODIGO_EMPRESA = :EMPRESA)\n";

// A free address: a "U" not taken, an "L", a "C" with a place left.
const char* const kEnderecoLivre =
    "   AND ((EA.TIPO_ENDERECO = 'U' AND NVL(EA.ALOCADO, 0) = 0) OR "
    "EA.TIPO_ENDERECO = 'L'\n"
    "        OR (EA.TIPO_ENDERECO = 'C' AND NVL(EA.NUMERO_POSICOES, 0) >\n"
    "            (SELECT COUNT(*) FROM KESTO_PCP.PALLET PL WHERE "
    "PL.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO)))\n";

// The room's one-product addresses; only the given one unless it is 0.
const char* const kEnderecoSemMistura =
    " WHERE EA.ID_CAMARA = :ID_CAMARA\n"
    "   AND EA.PERMITE_MISTURAR_PRODUTOS = 0\n"
    "   AND (:ID_ENDERECO = 0 OR EA.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO)\n";

// Free addresses of one room, in order of description; nEdtCamaraExit takes the first row as its
// suggestion. The joined pieces bring the :EMPRESA parameter along, so both it and :ID_CAMARA must
// be set before opening.
QString SqlEnderecoSugerido() {
  return QStringLiteral(
             "SELECT EA.ID_ENDERECO_ALMOXARIFADO, EA.BUSCA, EA.DESCRICAO\n"
             "  FROM KESTO_MAT.ENDERECO_ALMOXARIFADO EA\n"
             " WHERE EA.ID_CAMARA = :ID_CAMARA\n"
             "   AND EA.ATIVO = 1\n"
             // A blocked address is refused when typed; it is not offered
             // either.
             "   AND NVL(EA.SITUACAO, ' ') <> 'B'\n") +
         QString::fromUtf8(kAlmoxarifadoEmpresa) + QString::fromUtf8(kEnderecoLivre) +
         QStringLiteral(" ORDER BY EA.DESCRICAO");
}

// Read once per showing of the form, for the connected company. INFORMA_CAMARA_ENDERECAMENTO
// decides, through InformaCamara, whether the operator goes through the room step.
const char* const kSqlParametrosEnderecamento =
    "SELECT /*PRG# 6312*/ INFORMA_CAMARA_ENDERECAMENTO, MENSAGEM_AUTOMATICA, "
    "IMP_ETIQUETA_MONTAGEM_PALLET\n"
    "  FROM KESTO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";

// A label's number part as a whole number: digits only ("1,5", "12a" and
// "-3" are not numbers). Empty when it is not one; nullopt too when it is
// too long to be anybody's identifier.
struct NumeroLido {
  // True with an empty valor means digits, but too many of them. The caller needs the two apart:
  // "12a" is reported as a badly formed label, a 19-digit number as a pallet that was not found.
  bool numerico = false;
  std::optional<qint64> valor;
};
// Examples: "0012" gives numerico and 12; "12a" and an empty text give neither; nineteen digits
// give numerico without a value.
NumeroLido LerNumeroEtiqueta(const QString& texto) {
  NumeroLido n;
  if (texto.isEmpty()) return n;
  // Compares with '0' to '9' directly instead of asking for any Unicode digit, so that what passes
  // here is also what toLongLong can read.
  for (QChar c : texto)
    if (c < u'0' || c > u'9') return n;
  n.numerico = true;
  // Eighteen digits at most reach 999999999999999999, which fits a qint64, so the conversion
  // cannot overflow. Leading zeros count towards the length.
  if (texto.size() <= 18) n.valor = texto.toLongLong();
  return n;
}

// The numeric fields deliver doubles while the codes are bound as whole numbers; a fraction would
// be cut off, not rounded.
Variant CodigoInteiro(double v) { return Variant(static_cast<std::int64_t>(v)); }

// Makes null and 0 the same thing, which the form relies on: "no address", "no market" and "no
// product" are all tested as 0.
double ValorOuZero(const Variant& v) { return v.IsClear() ? 0.0 : v.AsDouble(); }

// Writes an identifier as plain digits, with null as "0". The text goes into messages and also
// into the SQL list of pallets, so it must hold nothing but a whole number.
QString TextoInteiro(const Variant& v) { return QString::number(v.IsClear() ? 0 : v.AsInt64()); }

// A panel with a code field, its search button and the description beside.
TPanel* PainelCodigo(QWidget* parent, const char* nome, const char* titulo, const char* campo, const char* botao,
                     const char* rotulo, TNumEdit*& edit, TButton*& pesquisa, TLabel*& descricao) {
  // Fills the three reference parameters with the new controls, so the caller's members are valid
  // once this returns. The top of 52 is provisional: ArrumaPaineis stacks the panels that are
  // visible.
  auto* painel = new TPanel(parent, QString::fromLatin1(nome));
  painel->SetBounds(8, 52, 960, 44);
  new TLabel(painel, QStringLiteral("lbl") + QString::fromLatin1(campo), QString::fromUtf8(titulo));
  edit = new TNumEdit(painel);
  edit->setObjectName(QString::fromLatin1(campo));
  // Codes are whole numbers; CodigoInteiro later drops whatever would follow the decimal point.
  edit->SetDecimals(0);
  edit->setGeometry(8, 16, 100, 24);
  pesquisa = new TButton(painel, QString::fromLatin1(botao), QStringLiteral("..."));
  pesquisa->SetBounds(112, 16, 24, 24);
  descricao = new TLabel(painel, QString::fromLatin1(rotulo));
  descricao->SetBounds(144, 20, 600, 20);
  return painel;
}

}  // namespace

// Builds the controls in code, wires the events and opens the grid with an empty list. Nothing
// here depends on the workstation's reader or on the company's parameters; those are read in
// FormShow.
TF_EnderecamentoPallet::TF_EnderecamentoPallet(QObject* owner) : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("F_EnderecamentoPallet"));
  SetCaption(QStringLiteral("Endereçamento Pallets"));
  SetBounds(0, 0, 980, 560);
  B_Sair->SetCaption(QStringLiteral("<F1> &Sair"));

  auto* topo = new TPanel(this, QStringLiteral("pnlTopo"));
  topo->SetAlign(TAlign::alTop);
  topo->SetHeight(196);
  topo->SetBevelOuter(TBevelCut::bvNone);

  rgOperacao = new TRadioGroup(topo, QStringLiteral("rgOperacao"), QStringLiteral("Operação"));
  rgOperacao->SetItems({QStringLiteral("Entrada"), QStringLiteral("Saída")});
  // These values, not the captions, are what the rest of the form compares with: "E" allocates,
  // "S" releases.
  rgOperacao->SetValues({QStringLiteral("E"), QStringLiteral("S")});
  rgOperacao->SetColumns(2);
  rgOperacao->SetBounds(8, 4, 260, 44);
  rgOperacao->OnChange = Bind(this, &TF_EnderecamentoPallet::cxRadioGroup1PropertiesChange);

  pnlCamara = PainelCodigo(topo, "pnlCamara", "<F4> Câmara", "nEdtCamara", "b_Camara", "lblCamara", nEdtCamara,
                           b_Camara, lblCamara);
  pnlEndereco = PainelCodigo(topo, "pnlEndereco", "<F6> Endereço", "nEdtEndereco", "b_endereco", "lblEndereco",
                             nEdtEndereco, b_endereco, lblEndereco);

  pnlCodBar = new TPanel(topo, QStringLiteral("pnlCodBar"));
  pnlCodBar->SetBounds(8, 144, 960, 48);
  new TLabel(pnlCodBar, QStringLiteral("Label3"), QStringLiteral("Código de Barras"));
  EdtCodBar = new TEdit(pnlCodBar, QStringLiteral("EdtCodBar"));
  EdtCodBar->SetCharCase(TEditCharCase::ecUpperCase);
  EdtCodBar->SetBounds(8, 18, 420, 26);
  // Outside the barcode panel: a serial reader disables the panel and
  // offers these two.
  B_CodBarManual = new TButton(topo, QStringLiteral("B_CodBarManual"), QStringLiteral("CodBar &Manual"));
  B_CodBarManual->SetBounds(280, 16, 120, 28);
  SpeedButton3 = new TSpeedButton(topo, QStringLiteral("SpeedButton3"), QStringLiteral("<F8> Configurar"));
  SpeedButton3->SetBounds(408, 16, 120, 28);
  b_consulta = new TButton(topo, QStringLiteral("b_consulta"), QStringLiteral("<F2> &Consulta"));
  b_consulta->SetBounds(536, 16, 120, 28);
  // The button stays hidden; FormKeyDown calls its Click() for F2.
  b_consulta->SetVisible(false);

  // Keeps the text with its marker intact. The query's own SQL loses the marker at the first
  // refresh, so each refresh has to start again from this copy.
  sqlEnderecamentoPallet = QString::fromUtf8(kSqlEnderecamentoPallet);
  Q_EnderecamentoPallet = NovaConsulta(this, "Q_EnderecamentoPallet", {sqlEnderecamentoPallet});
  // Changes made in the grid's dataset wait in memory, and ReiniciarEnderecamento can drop them
  // with CancelUpdates before the list is read anew.
  Q_EnderecamentoPallet->CachedUpdates = true;
  UpdateEnderecamentoPallet = new TUpdateSQL(this);
  UpdateEnderecamentoPallet->setObjectName(QStringLiteral("UpdateEnderecamentoPallet"));
  Q_EnderecamentoPallet->SetUpdateObject(UpdateEnderecamentoPallet);
  DS_EnderecamentoPallet = new TDataSource(this);
  DS_EnderecamentoPallet->setObjectName(QStringLiteral("DS_EnderecamentoPallet"));
  DS_EnderecamentoPallet->SetDataSet(Q_EnderecamentoPallet);
  Q_BuscaPallet = NovaConsulta(this, "Q_BuscaPallet", {QString::fromUtf8(kSqlBuscaPalletEndereco)});
  Q_Parametros = NovaConsulta(this, "Q_Parametros", {QString::fromUtf8(kSqlParametrosEnderecamento)});
  Q_Endereco = NovaConsulta(this, "Q_Endereco", {SqlEnderecoSugerido()});

  grdEndPallet = new TDBGrid(this, QStringLiteral("grdEndPallet"));
  grdEndPallet->SetAlign(TAlign::alClient);
  grdEndPallet->SetDataSource(DS_EnderecamentoPallet);
  grdEndPallet->AddColumn(QStringLiteral("ID_PALLET"), QStringLiteral("Pallet"), 60);
  grdEndPallet->AddColumn(QStringLiteral("TIPO_DESCRICAO"), QStringLiteral("Tipo"), 60);
  grdEndPallet->AddColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 170);
  grdEndPallet->AddColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 130);
  grdEndPallet->AddColumn(QStringLiteral("CONTRATO"), QStringLiteral("Contrato"), 60);
  grdEndPallet->AddColumn(QStringLiteral("ENDERECO"), QStringLiteral("Endereço Almoxarifado"), 130);
  grdEndPallet->AddColumn(QStringLiteral("CAMARA"), QStringLiteral("Câmara"), 110);
  grdEndPallet->AddColumn(QStringLiteral("QUANTIDADE_CAIXA"), QStringLiteral("Qtde Etiquetas"), 80);
  grdEndPallet->AddColumn(QStringLiteral("SITUACAO_DESCRICAO"), QStringLiteral("Situação"), 80);
  grdEndPallet->AddColumn(QStringLiteral("ORIGEM"), QStringLiteral("Origem"), 70);

  ComPort3 = new TComPort(this, QStringLiteral("ComPort3"));
  ComDataPacketLeitor = new TComDataPacket(this, QStringLiteral("ComDataPacketLeitor"));
  ComDataPacketLeitor->SetComPort(ComPort3);
  // A serial reading and a typed one end in the same handler, so both obey the same rules.
  ComDataPacketLeitor->OnPacket = Bind(this, &TF_EnderecamentoPallet::ComDataPacketLeitorPacket);
  ComPort3->OnAfterOpen = Bind(this, &TF_EnderecamentoPallet::ComPort3AfterOpen);

  // Notes the code on entry so that the exit handler can tell a real change from merely passing
  // through the field; only a change empties the pallet list.
  nEdtCamara->OnEnter = [this](QObject*) { v_old_camara = nEdtCamara->Value(); };
  nEdtCamara->OnExit = [this](QObject*) { nEdtCamaraExit(nullptr); };
  // F3 belongs to the field that has the focus, room here and address below, which is why
  // FormKeyDown does not deal with it.
  nEdtCamara->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_F3) b_CamaraClick(nullptr);
  };
  nEdtEndereco->OnEnter = [this](QObject*) { v_old_endereco = nEdtEndereco->Value(); };
  nEdtEndereco->OnExit = [this](QObject*) { edtEnderecoExit(nullptr); };
  nEdtEndereco->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_F3) b_enderecoClick(nullptr);
  };
  b_Camara->OnClick = Bind(this, &TF_EnderecamentoPallet::b_CamaraClick);
  b_endereco->OnClick = Bind(this, &TF_EnderecamentoPallet::b_enderecoClick);
  EdtCodBar->OnExit = Bind(this, &TF_EnderecamentoPallet::EdtCodBarExit);
  B_CodBarManual->OnClick = Bind(this, &TF_EnderecamentoPallet::B_CodBarManualClick);
  SpeedButton3->OnClick = Bind(this, &TF_EnderecamentoPallet::SpeedButton3Click);
  b_consulta->OnClick = Bind(this, &TF_EnderecamentoPallet::b_consultaClick);

  OnShow = Bind(this, &TF_EnderecamentoPallet::FormShow);
  OnClose = Bind(this, &TF_EnderecamentoPallet::FormClose);
  OnDestroy = Bind(this, &TF_EnderecamentoPallet::FormDestroy);
  OnKeyDown = Bind(this, &TF_EnderecamentoPallet::FormKeyDown);

  // The message window is made before the first reading, and the message methods call this again
  // in case it is gone. The reset that follows finds the grid's query closed, so it has nothing to
  // undo and just opens the empty list.
  GaranteMensagem();
  ReiniciarEnderecamento();
}

// ---------------------------------------------------------------- messages

void TF_EnderecamentoPallet::GaranteMensagem() {
  // The window is created once and reused. FormDestroy puts the pointer back to null, which is
  // what makes a later call create a new one instead of using a freed window.
  if (F_ImpressaoEtiquetasMensagem) return;
  F_ImpressaoEtiquetasMensagem = TForm::Create<TF_ImpressaoEtiquetasMensagem>(this);
  F_ImpressaoEtiquetasMensagem->SpeedButton2->SetVisible(false);
  F_ImpressaoEtiquetasMensagem->SpeedButton3->SetVisible(false);
  F_ImpressaoEtiquetasMensagem->SpeedButton1->SetVisible(true);
}

// Shows the text in the window's panel and waits until the operator closes it. Label1 is blanked
// because the window is shared with MensagemSegundaLinha and would still hold that method's last
// text.
void TF_EnderecamentoPallet::MensagemPrincipal(const QString& texto) {
  GaranteMensagem();
  F_ImpressaoEtiquetasMensagem->Panel1->SetCaption(texto);
  F_ImpressaoEtiquetasMensagem->Label1->SetCaption(QString());
  F_ImpressaoEtiquetasMensagem->ShowModal();
}

// Counterpart of MensagemPrincipal for texts placed in Label1, among them those broken into lines
// with a carriage return; here the panel is the part to blank.
void TF_EnderecamentoPallet::MensagemSegundaLinha(const QString& texto) {
  GaranteMensagem();
  F_ImpressaoEtiquetasMensagem->Panel1->SetCaption(QString());
  F_ImpressaoEtiquetasMensagem->Label1->SetCaption(texto);
  F_ImpressaoEtiquetasMensagem->ShowModal();
}

void TF_EnderecamentoPallet::FormDestroy(TObject*) {
  if (F_ImpressaoEtiquetasMensagem) F_ImpressaoEtiquetasMensagem->Free();
  F_ImpressaoEtiquetasMensagem = nullptr;
}

// --------------------------------------------------------------- helpers

void TF_EnderecamentoPallet::Focar(QWidget* w) {
  // Callers ask for a field without checking whether its panel is shown or enabled; a control that
  // cannot take the focus is passed over.
  if (w && CanFocusWidget(w)) w->setFocus();
}

// Gives 0, no room step, while the parameters are not open or the company has no row. The room
// panel is shown for any value other than 0, whereas C labels and the address search test for
// exactly 1.
double TF_EnderecamentoPallet::InformaCamara() const {
  if (!Q_Parametros->Active() || Q_Parametros->IsEmpty()) return 0;
  return Q_Parametros->FieldByName(QStringLiteral("INFORMA_CAMARA_ENDERECAMENTO"))->AsFloat();
}

// No address is held: pallets wait for one to be accepted.
void TF_EnderecamentoPallet::EsqueceEndereco() {
  // Leaves the address field alone: some callers still want the typed code to be seen, others
  // empty it themselves.
  V_ID_ENDERECO = Variant(0);
  lblEndereco->SetCaption(QString());
}

// A pallet without a market goes anywhere, but one with a market needs the same one at the
// address. Pallet 0 against address 3 does not differ; pallet 3 against address 0 does.
// V_ID_DESTINO_ABATE_ENDERECO must be up to date, which ProcessarLeituraPallet sees to at each
// reading.
bool TF_EnderecamentoPallet::MercadoDifere(const Variant& mercadoPallet) const {
  const double mercado = ValorOuZero(mercadoPallet);
  return mercado != V_ID_DESTINO_ABATE_ENDERECO && mercado != 0;
}

// ------------------------------------------------------------ show, close,
// keys

void TF_EnderecamentoPallet::FormShow(TObject*) {
  // The parameters come first because both the choice of reader and InformaCamara, used further
  // down for panels and focus, depend on them.
  const Variant empresa = RetornaEmpresaAtual();
  CarregarParametrizacaoPerifericoPadrao(empresa.IsClear() ? 0 : int(empresa.AsInteger()), RetornaNomeEstacao(),
                                         parametroPeriferico);
  Q_Parametros->Close();
  Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  Q_Parametros->Open();

  // "S" selects the serial reader. Any other type leaves the barcode field open for typing and
  // hides the two buttons that serve the serial port.
  if (parametroPeriferico.TipoLeitor != QLatin1String("S")) {
    if (parametroPeriferico.TipoLeitor.isEmpty())
      MensagemSegundaLinha(QStringLiteral("Atenção!\rEstação de trabalho ") + RetornaNomeEstacao() +
                           QStringLiteral(" não configurada nos Parâmetros de Produção!"));
    pnlCodBar->SetEnabled(true);
    B_CodBarManual->SetVisible(false);
    SpeedButton3->SetVisible(false);
    EdtCodBar->Clear();
  } else {
    bool aberta = false;
    try {
      // The form may be shown again with the port still open; it is closed first so that it opens
      // with the settings just loaded.
      if (ComPort3->Connected()) ComPort3->Close();
      // The form's own message below is the one the operator sees.
      aberta = AbrirPortaLeitor(ComPort3, ComDataPacketLeitor, parametroPeriferico, false);
    } catch (const EAbort&) {
      // An abort passes on untouched; other exceptions from opening the port count as "not opened"
      // and end in the message below, so that a busy port does not keep the form from being used.
      throw;
    } catch (const Exception&) {
      aberta = false;
    }
    // A port that did not open (busy, refused) says so; the operator keeps
    // the manual entry.
    if (!aberta || !ComPort3->Connected())
      MensagemPrincipal(
          QStringLiteral("Não foi possível iniciar o leitor na porta: ") +
          (parametroPeriferico.Parametrizado ? parametroPeriferico.PortaComunicacaoLeitor : ComPort3->Port()));
    // With a serial reader the field is disabled, whether or not the port opened. The manual
    // button sits outside this panel and therefore stays usable.
    pnlCodBar->SetEnabled(false);
    B_CodBarManual->SetVisible(true);
    SpeedButton3->SetVisible(true);
  }

  // Visibility is settled before ArrumaPaineis, which gives room only to the panels that are
  // shown.
  pnlCamara->SetVisible(InformaCamara() != 0);
  ArrumaPaineis();
  if (pnlCodBar->Enabled())
    Focar(EdtCodBar);
  else
    Focar(InformaCamara() != 0 ? nEdtCamara : nEdtEndereco);
  // Starts in "Entrada". When this changes the choice, the group's change handler arranges the
  // panels and resets the list.
  rgOperacao->SetItemIndex(0);
}

// Releases the serial port when the form closes, so that it is not held while nobody is reading;
// FormShow opens it again.
void TF_EnderecamentoPallet::FormClose(TObject*, TCloseAction&) { FecharPorta(ComPort3); }

// Shortcuts of the form. A key that is handled is set to 0 at the end so that no control acts on
// it as well; an unknown key returns before that and goes on as usual.
void TF_EnderecamentoPallet::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_F7) {
    // Only the choice is switched here; panels, focus and list follow in the radio group's change
    // handler. With nothing chosen the index is not 0, so F7 selects "Entrada".
    rgOperacao->SetItemIndex(rgOperacao->ItemIndex() == 0 ? 1 : 0);
  } else if (Key == VK_F4) {
    if (pnlCamara->Visible()) Focar(nEdtCamara);
  } else if (Key == VK_F6) {
    Focar(nEdtEndereco);
  } else if (Key == VK_F8) {
    if (SpeedButton3->Visible()) SpeedButton3->Click();
  } else if (Key == VK_F2) {
    b_consulta->Click();
  } else if (Key == VK_F1) {
    B_Sair->Click();
  } else if (Key == Word('E') && (Shift & ssCtrl) && (Shift & ssShift)) {
    // Ctrl+Shift+E asks for a label on any workstation, even where the manual button is hidden.
    // InputBox returns the empty default when cancelled, and then nothing is processed.
    const QString codigo =
        InputBox(QStringLiteral("CodBar Manual - Código de Barras"), QStringLiteral("Código de Barras:"), QString());
    if (!Trim(codigo).isEmpty()) ComDataPacketLeitorPacket(this, codigo);
  } else {
    return;
  }
  Key = 0;
}

void TF_EnderecamentoPallet::cxRadioGroup1PropertiesChange(TObject*) {
  const QString operacao = rgOperacao->Value();
  if (operacao == QLatin1String("S")) {
    // Releasing a pallet needs neither room nor address, so both panels go; the address held so
    // far is not forgotten and serves again on return to "Entrada".
    pnlEndereco->SetVisible(false);
    pnlCamara->SetVisible(false);
    if (pnlCodBar->Enabled()) Focar(EdtCodBar);
  } else if (operacao == QLatin1String("E")) {
    pnlEndereco->SetVisible(true);
    pnlCamara->SetVisible(InformaCamara() != 0);
    Focar(InformaCamara() != 0 ? nEdtCamara : nEdtEndereco);
  }
  // Comes after the visibility changes it depends on. The list is then emptied because
  // b_confirmaClick runs the chosen operation on every listed row, and pallets read for entry must
  // not be released by the next reading, nor the reverse.
  ArrumaPaineis();
  ReiniciarEnderecamento();
}

// The shown panels one under the other: without the room step the address
// takes the room's place.
void TF_EnderecamentoPallet::ArrumaPaineis() {
  // Each panel takes its height plus a gap of 2. With all three shown the tops are 52, 98 and 144
  // and the header is 196 high; without the room, address and barcode move to 52 and 98 and the
  // header shrinks to 150; with the barcode alone it is 104.
  int topo = 52;
  for (TPanel* p : {pnlCamara, pnlEndereco, pnlCodBar}) {
    if (!p->Visible()) continue;
    p->SetTop(topo);
    topo += p->Height() + 2;
  }
  // The header panel is not kept in a member, so it is found as the barcode panel's parent.
  if (auto* painel = dynamic_cast<TPanel*>(TControl::Of(pnlCodBar->Parent()))) painel->SetHeight(topo + 2);
}

// ------------------------------------------------------------ pallet list

void TF_EnderecamentoPallet::ReiniciarEnderecamento() {
  // Back to an empty list: undoes what this form left open in the database, drops pending grid
  // changes and reads the grid again. The held address is not touched.
  clausula_in.clear();
  if (Q_EnderecamentoPallet->Active()) {
    // Only the confirmation's own transaction is ours to undo.
    if (transacaoPropria_) {
      // The flag is normally cleared when the confirmation ends. It is still set if the commit
      // itself failed, and the transaction is then rolled back here.
      TDatabaseRef db = BaseDados();
      if (db->InTransaction()) db->Rollback();
      transacaoPropria_ = false;
    }
    if (Q_EnderecamentoPallet->UpdatesPending()) Q_EnderecamentoPallet->CancelUpdates();
  }
  AtualizarGridPallets();
}

void TF_EnderecamentoPallet::AtualizarGridPallets() {
  // The query is closed before its text is replaced, and the text is rebuilt from the template
  // because the marker has to be present to be substituted. An empty list becomes IN (0), since IN
  // () is not valid SQL. With "12, 15" the clause reads AND PA.ID_PALLET IN (12, 15).
  Q_EnderecamentoPallet->Close();
  Q_EnderecamentoPallet->SQL.SetText(sqlEnderecamentoPallet);
  // The list holds only the ID_PALLET of pallets found in the database,
  // written by this form: nothing read from a label reaches the text.
  SubstituiTextoSQL(*Q_EnderecamentoPallet, QStringLiteral("/*CLAUSULA IN*/"),
                    QStringLiteral(" AND PA.ID_PALLET IN (") +
                        (clausula_in.isEmpty() ? QStringLiteral("0") : clausula_in) + QStringLiteral(")"));
  Q_EnderecamentoPallet->Open();
}

// ------------------------------------------------------------ reading

void TF_EnderecamentoPallet::ComPort3AfterOpen(TObject*) { ComDataPacketLeitor->StopString = QStringLiteral("\r\n"); }

// Entry point for every label, whatever its source. In "Entrada" C and E labels fill the room and
// address fields and run their exit handlers; other labels go to the pallet step if an address is
// held. In "Saída" C and E labels are ignored without a message.
void TF_EnderecamentoPallet::ComDataPacketLeitorPacket(TObject*, const QString& Str) {
  DadosEntrada = Trim(Str);
  struct Esvazia {
    QString& dados;
    // Clears the member on every way out, including the early returns and an abort raised by the
    // address checks, so no label is left over for the next reading.
    ~Esvazia() { dados.clear(); }
  } esvazia{DadosEntrada};
  // A blank label is no label, as in the barcode field.
  if (DadosEntrada.isEmpty()) return;

  const QString operacao = rgOperacao->Value();
  const QChar primeiro = DadosEntrada.at(0);
  const bool entrada = operacao == QLatin1String("E");
  if (entrada && primeiro == u'C') {
    // Without the room step a C label has no effect and gives no message.
    if (InformaCamara() == 1 && pnlCamara->Visible()) {
      // "C12" becomes "12". The label carries the room's ID_CAMARA while the field takes
      // CODIGO_CAMARA, hence the lookup; text that is not a usable number is treated as a room not
      // found.
      const NumeroLido id = LerNumeroEtiqueta(Trim(SubstituiTexto(DadosEntrada, QStringLiteral("C"), QStringLiteral(" "))));
      const Variant codigo =
          id.valor ? BuscaValorCampo(QStringLiteral("KESTO_MAT.CAMARA"), QStringLiteral("CODIGO_CAMARA"),
                                     QStringLiteral("ID_CAMARA"), QString(), Variant(std::int64_t(*id.valor)))
                   : Variant::Null();
      nEdtCamara->SetValue(ValorOuZero(codigo));
      if (codigo.IsClear()) {
        // Called by hand because the value was set by code, not by the operator leaving the field.
        // With 0 in the field it just clears the description.
        nEdtCamaraExit(nullptr);
        MessageDlg(QStringLiteral("Atenção! Câmara não encontrada ou não pertence a "
                                  "Empresa conectada. Por favor, verifique!"),
                   TMsgDlgType::mtError, mbOK);
        return;
      }
      nEdtCamaraExit(nullptr);
      Focar(EdtCodBar);
    }
  } else if (entrada && primeiro == u'E') {
    // As with the room, the label holds the internal identifier and the field shows BUSCA. A label
    // that leads nowhere puts 0 in the field.
    const NumeroLido id = LerNumeroEtiqueta(Trim(SubstituiTexto(DadosEntrada, QStringLiteral("E"), QStringLiteral(" "))));
    const Variant busca =
        id.valor
            ? BuscaValorCampo(QStringLiteral("KESTO_MAT.ENDERECO_ALMOXARIFADO"), QStringLiteral("BUSCA"),
                              QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), QString(), Variant(std::int64_t(*id.valor)))
            : Variant::Null();
    nEdtEndereco->SetValue(ValorOuZero(busca));
    // Runs the same checks as a typed address. A refusal raises an abort that leaves this method,
    // so the lines below are reached only if there was none. For an unknown label the field is 0
    // and the held address is forgotten before the message appears.
    edtEnderecoExit(nullptr);
    if (busca.IsClear()) {
      MensagemPrincipal(QStringLiteral("Endereço não encontrado ou não disponível!"));
      return;
    }
    Focar(EdtCodBar);
  } else {
    if (operacao == QLatin1String("S") && (primeiro == u'E' || primeiro == u'C')) return;
    ComPort3->DiscardNull = true;
    // In "Entrada" a pallet needs an address that was accepted.
    const bool comEndereco = nEdtEndereco->Value() != 0 && ValorOuZero(V_ID_ENDERECO) != 0;
    if (operacao == QLatin1String("S") || comEndereco) {
      struct Limpa {
        TComPort* porta;
        // After the pallet is handled, even when an exception is passing, whatever the reader sent
        // meanwhile is thrown away, so readings made while a message was on screen are not
        // processed late.
        ~Limpa() {
          if (porta->Connected()) porta->ClearBuffer(true, true);
          porta->DiscardNull = false;
        }
      } limpa{ComPort3};
      ProcessarLeituraPallet();
    } else {
      MensagemSegundaLinha(
          QStringLiteral("Atenção!\rÉ necessário informar o Endereço antes de "
                         "realizar a leitura do Pallet."));
    }
  }
}

void TF_EnderecamentoPallet::ProcessarLeituraPallet() {
  // Takes the label from DadosEntrada, which ComDataPacketLeitorPacket has filled and trimmed.
  // Each check that fails shows its message and returns before the pallet is listed, so a refused
  // pallet leaves the earlier list as it was.
  EdtCodBar->SetText(DadosEntrada);
  // The address's market is read again at each pallet, and stays 0 when no address is held.
  V_ID_DESTINO_ABATE_ENDERECO = 0;
  if (ValorOuZero(V_ID_ENDERECO) != 0)
    V_ID_DESTINO_ABATE_ENDERECO = ValorOuZero(
        BuscaValorCampo(QStringLiteral("KESTO_MAT.ENDERECO_ALMOXARIFADO"), QStringLiteral("ID_DESTINO_ABATE"),
                        QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), QString(), V_ID_ENDERECO));

  const QString primeiro = DadosEntrada.left(1);
  if (primeiro != QLatin1String("P")) {
    MensagemSegundaLinha(QStringLiteral("Etiqueta fora do Padrão de Pallet!\rA 1° posição deve "
                                        "ser \"P\" e foi lido \"") +
                         primeiro + QStringLiteral("\""));
    return;
  }
  // "P123" leaves "123". A lone "P" leaves an empty text, which is not numeric and is refused
  // below.
  const QString texto = Trim(DadosEntrada.mid(1));
  const NumeroLido numeroPallet = LerNumeroEtiqueta(texto);
  if (!numeroPallet.numerico) {
    MensagemSegundaLinha(QStringLiteral("Etiqueta fora do Padrão de Pallet!\rO N° do Pallet lido \"") + texto +
                         QStringLiteral("\" deve ser numérico!"));
    return;
  }
  const QString naoEncontrado = QStringLiteral("Pallet \"") + texto + QStringLiteral("\" não encontrado!");
  if (!numeroPallet.valor) {  // more digits than any pallet number has
    MensagemPrincipal(naoEncontrado);
    return;
  }
  Q_BuscaPallet->Close();
  Q_BuscaPallet->ParamByName(QStringLiteral("ID_PALLET")).SetValue(Variant(std::int64_t(*numeroPallet.valor)));
  Q_BuscaPallet->Open();
  if (Q_BuscaPallet->IsEmpty()) {
    MensagemPrincipal(naoEncontrado);
    return;
  }
  // From here on the identifier comes from the database row instead of the label; this is what
  // keeps label text out of the SQL list.
  const Variant idPallet = Q_BuscaPallet->FieldByName(QStringLiteral("ID_PALLET"))->Value();
  const QString situacao = Q_BuscaPallet->FieldByName(QStringLiteral("SITUACAO"))->AsString();
  // Only complete and incomplete pallets may be moved, in either operation.
  if (situacao != QLatin1String("C") && situacao != QLatin1String("I")) {
    MensagemPrincipal(
        QStringLiteral("Operação não permitida! O Pallet \"") + TextoInteiro(idPallet) + QStringLiteral("\" está \"") +
        Q_BuscaPallet->FieldByName(QStringLiteral("SITUACAO_DESCRICAO"))->AsString() + QStringLiteral("\" !"));
    return;
  }
  if (rgOperacao->Value() == QLatin1String("E")) {
    // The procedure and the mixing check want the room's identifier, so the code in the field is
    // translated. The field is filled even when its panel is hidden, since edtEnderecoExit writes
    // the address's room there.
    V_ID_CAMARA = BuscaValorCampo(QStringLiteral("KESTO_MAT.CAMARA"), QStringLiteral("ID_CAMARA"),
                                  QStringLiteral("CODIGO_CAMARA"), QString(), CodigoInteiro(nEdtCamara->Value()));
    // Shows its own message when it refuses, so nothing is added here.
    if (!ValidarMisturaProdutos(idPallet, V_ID_ENDERECO, V_ID_CAMARA)) return;
    if (MercadoDifere(Q_BuscaPallet->FieldByName(QStringLiteral("ID_DESTINO_ABATE"))->Value())) {
      MensagemPrincipal(
          QStringLiteral("Mercado de Destino do Pallet difere do "
                         "Mercado de Destino do Endereço."));
      return;
    }
  }
  ultimo_pallet_lido = TextoInteiro(idPallet);
  // Reading 12 and then 15 gives "12, 15". The list grows until ReiniciarEnderecamento clears it;
  // a pallet read twice appears twice in the text but once in the grid.
  clausula_in += (clausula_in.isEmpty() ? QString() : QStringLiteral(", ")) + ultimo_pallet_lido;
  AtualizarGridPallets();
  // There is no separate confirmation by the operator: the grid has to be read first, because the
  // confirmation works on its rows.
  b_confirmaClick(nullptr);
}

// Handles the typed label on leaving the field and then takes the focus back for the next one. An
// empty field does nothing, which is how the operator gets out of it.
void TF_EnderecamentoPallet::EdtCodBarExit(TObject*) {
  const QString texto = Trim(EdtCodBar->Text());
  if (texto.isEmpty()) return;
  GaranteMensagem();
  try {
    ComDataPacketLeitorPacket(this, texto);
  } catch (...) {
    // Without this a failed label would stay in the field and be processed again the next time the
    // field is left.
    EdtCodBar->Clear();
    throw;
  }
  // Needed even after success, because ProcessarLeituraPallet writes the label back into the
  // field.
  EdtCodBar->Clear();
  Focar(EdtCodBar);
}

void TF_EnderecamentoPallet::B_CodBarManualClick(TObject*) {
  const QString codigo =
      InputBox(QStringLiteral("Código de Barras - Manual"), QStringLiteral("Código de Barras"), QString());
  if (!Trim(codigo).isEmpty()) ComDataPacketLeitorPacket(this, codigo);
}

void TF_EnderecamentoPallet::SpeedButton3Click(TObject*) {
  // The port is closed while its settings are changed, saved to PORT.INI and then reopened with
  // them; the buffers are emptied so that old bytes do not join the first label.
  ComPort3->Close();
  ComPort3->ShowSetupDialog();
  SalvarConfiguracaoPorta(ComPort3, QString(), QStringLiteral("PORT.INI"));
  ComPort3->Open();
  ComPort3->ClearBuffer(true, true);
  ComPort3->DiscardNull = false;
}

void TF_EnderecamentoPallet::b_consultaClick(TObject*) {
  FormularioTemporario<TF_ConsultaPallet> consulta(TForm::Create<TF_ConsultaPallet>(this));
  consulta->ShowModal();
}

// ------------------------------------------------------------ room and address

void TF_EnderecamentoPallet::nEdtCamaraExit(TObject*) {
  // Checks the room, then suggests its first free address. Code 0 means no room: only the
  // description is cleared, and the held address stays.
  const double codigo = nEdtCamara->Value();
  if (codigo == 0) {
    lblCamara->SetCaption(QString());
    return;
  }
  // Accepts an active room that has at least one address in a warehouse of the connected company.
  // The shared company clause begins with AND and uses the alias EA, so it has to follow a
  // condition inside the subquery.
  TQuery camara;
  camara.SQL.SetText(QStringLiteral("SELECT CA.ID_CAMARA, CA.DESCRICAO\n"
                                    "  FROM KESTO_MAT.CAMARA CA\n"
                                    " WHERE CA.CODIGO_CAMARA = :CODIGO_CAMARA\n"
                                    "   AND CA.ATIVO = 1\n"
                                    "   AND EXISTS (SELECT 1 FROM KESTO_MAT.ENDERECO_ALMOXARIFADO EA\n"
                                    "                WHERE EA.ID_CAMARA = CA.ID_CAMARA\n") +
                     QString::fromUtf8(kAlmoxarifadoEmpresa) + QStringLiteral(")"));
  camara.ParamByName(QStringLiteral("CODIGO_CAMARA")).SetValue(CodigoInteiro(codigo));
  camara.ParamByName(QStringLiteral("EMPRESA")).SetValue(RetornaEmpresaAtual());
  camara.Open();
  if (camara.IsEmpty()) {
    MessageDlg(QStringLiteral("Atenção! Câmara não encontrada ou não pertence "
                              "a Empresa conectada. Por favor, verifique!"),
               TMsgDlgType::mtError, mbOK);
    lblCamara->SetCaption(QString());
    Focar(nEdtCamara);
    return;
  }
  if (codigo != v_old_camara) {
    // The new code becomes the old one at once, so a second exit with the same room, such as the
    // real one after a call by hand, does not empty the list again.
    v_old_camara = codigo;
    ReiniciarEnderecamento();
  }
  lblCamara->SetCaption(camara.FieldByName(QStringLiteral("DESCRICAO"))->AsString());

  // Kept to compare after the suggestion. The suggestion replaces the held address whenever a
  // valid room is left, even if the room did not change.
  const Variant anterior = V_ID_ENDERECO;
  Q_Endereco->Close();
  Q_Endereco->ParamByName(QStringLiteral("ID_CAMARA"))
      .SetValue(camara.FieldByName(QStringLiteral("ID_CAMARA"))->Value());
  Q_Endereco->ParamByName(QStringLiteral("EMPRESA")).SetValue(RetornaEmpresaAtual());
  Q_Endereco->Open();
  if (Q_Endereco->IsEmpty()) {
    nEdtEndereco->SetValue(0);
    EsqueceEndereco();
  } else {
    nEdtEndereco->SetValue(Q_Endereco->FieldByName(QStringLiteral("BUSCA"))->AsFloat());
    lblEndereco->SetCaption(Q_Endereco->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    // Held directly, without AceitaEndereco: the query for suggestions already leaves out
    // addresses in state 'B'.
    V_ID_ENDERECO = Q_Endereco->FieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))->Value();
  }
  // Another address suggested: the pallets listed were for the old one.
  if (ValorOuZero(anterior) != ValorOuZero(V_ID_ENDERECO)) ReiniciarEnderecamento();
}

// Does not return to its caller: after the message it empties the field, forgets the address and
// raises a silent abort. The callers count on that and have no else after the call.
void TF_EnderecamentoPallet::RecusarEndereco(TNumEdit* edit, const QString& texto) {
  MensagemSegundaLinha(texto);
  edit->setText(QString());
  EsqueceEndereco();
  Abort();
}

void TF_EnderecamentoPallet::edtEnderecoExit(TObject*) {
  // Used at each end of this method, accepted, not found, empty or refused. It compares with the
  // code noted on entering the field: from 15 to 20 the list is emptied, from 15 to 15 it is kept.
  const auto enderecoMudou = [this] {
    if (nEdtEndereco->Value() != v_old_endereco) ReiniciarEnderecamento();
  };
  const double codigo = nEdtEndereco->Value();
  if (codigo == 0) {
    EsqueceEndereco();
    enderecoMudou();
    return;
  }
  try {
    // Without the room step the field still holds the room of the previous address. Set to 0 it
    // switches off the room condition in the query, so an address of any room can be found.
    if (InformaCamara() == 0) nEdtCamara->SetValue(0);
    TQuery endereco;
    // State 'B' is not filtered out here, so that AceitaEndereco can tell the operator why the
    // address is refused. An address without a room is found only when the room code is 0.
    endereco.SQL.SetText(QStringLiteral("SELECT EA.ID_ENDERECO_ALMOXARIFADO, EA.DESCRICAO, "
                                        "EA.TIPO_ENDERECO, NVL(EA.ALOCADO, 0) ALOCADO,\n"
                                        "       NVL(EA.NUMERO_POSICOES, 0) NUMERO_POSICOES, "
                                        "CA.CODIGO_CAMARA,\n"
                                        "       (SELECT COUNT(*) FROM KESTO_PCP.PALLET PA\n"
                                        "         WHERE PA.ID_ENDERECO_ALMOXARIFADO = "
                                        "EA.ID_ENDERECO_ALMOXARIFADO) QTDE_PALLETS\n"
                                        "  FROM KESTO_MAT.ENDERECO_ALMOXARIFADO EA, KESTO_MAT.CAMARA CA\n"
                                        " WHERE EA.BUSCA = :BUSCA\n"
                                        "   AND EA.ATIVO = 1\n"
                                        "   AND EA.TIPO_ENDERECO IN ('U', 'L', 'C')\n") +
                         QString::fromUtf8(kAlmoxarifadoEmpresa) +
                         QStringLiteral("   AND CA.ID_CAMARA (+) = EA.ID_CAMARA\n"
                                        "   AND (:CODIGO_CAMARA = 0 OR CA.CODIGO_CAMARA = "
                                        ":CODIGO_CAMARA)"));
    endereco.ParamByName(QStringLiteral("BUSCA")).SetValue(CodigoInteiro(codigo));
    endereco.ParamByName(QStringLiteral("EMPRESA")).SetValue(RetornaEmpresaAtual());
    endereco.ParamByName(QStringLiteral("CODIGO_CAMARA")).SetValue(CodigoInteiro(nEdtCamara->Value()));
    endereco.Open();
    if (endereco.IsEmpty()) {
      MensagemPrincipal(QStringLiteral("Endereço não encontrado ou não disponível!"));
      // The typed code stays in the field for correction, while nothing is held.
      EsqueceEndereco();
    } else {
      const QString tipo = endereco.FieldByName(QStringLiteral("TIPO_ENDERECO"))->AsString();
      const qint64 pallets = endereco.FieldByName(QStringLiteral("QTDE_PALLETS"))->Value().AsInt64();
      const qint64 posicoes = endereco.FieldByName(QStringLiteral("NUMERO_POSICOES"))->Value().AsInt64();
      // Type U takes one pallet, and two independent signs refuse it: a pallet recorded at the
      // address, or ALOCADO set to 1. Type C is refused once its places are used, so with 4 places
      // 3 pallets pass and 4 do not. Type L has no limit here.
      if (tipo == QLatin1String("U") && pallets >= 1)
        RecusarEndereco(nEdtEndereco, QStringLiteral("OPERAÇÃO NÃO PERMITIDA!\rEndereço "
                                                     "Almoxarifado é do tipo Único e já "
                                                     "existe um pallet endereçado."));
      if (tipo == QLatin1String("U") && endereco.FieldByName(QStringLiteral("ALOCADO"))->AsFloat() == 1)
        RecusarEndereco(nEdtEndereco, QStringLiteral("OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado já alocado."));
      if (tipo == QLatin1String("C") && pallets >= posicoes)
        RecusarEndereco(nEdtEndereco, QStringLiteral("OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado é "
                                                     "do tipo Coletivo com Capacidade para ") +
                                          QString::number(posicoes) + QStringLiteral(" Pallets\re já existe(m) ") +
                                          QString::number(pallets) + QStringLiteral(" Pallets endereçados."));
      // Comes before the room is written back, because a blocked address aborts here and must not
      // leave its room in the field.
      AceitaEndereco(endereco.FieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))->Value(),
                     endereco.FieldByName(QStringLiteral("DESCRICAO"))->AsString());
      // ProcessarLeituraPallet derives V_ID_CAMARA from this field, so it has to show the accepted
      // address's room even though the operator does not see it.
      if (InformaCamara() == 0) nEdtCamara->SetValue(endereco.FieldByName(QStringLiteral("CODIGO_CAMARA"))->AsFloat());
    }
  } catch (const EAbort&) {
    // A refusal also ends the old address, so the pallets listed for it are dropped before the
    // abort goes on.
    enderecoMudou();
    throw;
  }
  enderecoMudou();
}

void TF_EnderecamentoPallet::ValidarEnderecoBloqueado(const Variant& endereco) {
  // Raises an abort if the address is in state 'B' and has a block entry in its history; otherwise
  // returns quietly. The inner query sorts by date and the outer one takes a row, since Oracle
  // assigns ROWNUM before sorting. The reason is outer-joined, so a block without one still
  // refuses, with an empty reason in the message.
  TQuery bloqueio;
  bloqueio.SQL.SetText(
      QStringLiteral("SELECT * FROM (\n"
                     "SELECT MB.DESCRICAO\n"
                     "  FROM KESTO_MAT.HISTORICO_BLOQUEIO_ENDERECO HB, "
                     "KESTO_MAT.MOTIVO_BLOQUEIO_ENDERECO MB,\n"
                     "       KESTO_MAT.ENDERECO_ALMOXARIFADO EA\n"
                     " WHERE HB.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO\n"
                     "   AND HB.TIPO = 'B'\n"
                     "   AND EA.ID_ENDERECO_ALMOXARIFADO = HB.ID_ENDERECO_ALMOXARIFADO\n"
                     "   AND EA.SITUACAO = 'B'\n"
                     "   AND MB.ID_MOTIVO_BLOQUEIO_ENDERECO (+) = "
                     "HB.ID_MOTIVO_BLOQUEIO_ENDERECO\n"
                     " ORDER BY HB.DATA DESC)\n"
                     " WHERE ROWNUM = 1"));
  bloqueio.ParamByName(QStringLiteral("ID_ENDERECO")).SetValue(endereco);
  bloqueio.Open();
  if (bloqueio.IsEmpty()) return;
  MessageDlg(QStringLiteral("Endereço não pode ser utilizado porque ele está "
                            "bloqueado pelo Motivo: \"") +
                 bloqueio.FieldByName(QStringLiteral("DESCRICAO"))->AsString() + QStringLiteral("\" !"),
             TMsgDlgType::mtError, mbOK);
  Abort();
}

void TF_EnderecamentoPallet::b_enderecoClick(TObject*) {
  // Focus goes first so that the field's entry event notes the old code before the search replaces
  // it. Leaving the field later runs edtEnderecoExit, which makes the full checks and resets the
  // list if the code changed.
  Focar(nEdtEndereco);
  // Passed as :POR_CAMARA; with 0 the search covers the addresses of all rooms, with 1 those of
  // the room in the field.
  const bool porCamara = InformaCamara() == 1;
  const QString sql = QStringLiteral(
                          "SELECT /*PRG# 6304*/ EA.BUSCA \"Código\", EA.DESCRICAO "
                          "\"Descrição\"\n"
                          "  FROM KESTO_MAT.ENDERECO_ALMOXARIFADO EA, KESTO_MAT.CAMARA CA\n"
                          " WHERE EA.ATIVO = 1\n"
                          "   AND CA.ID_CAMARA (+) = EA.ID_CAMARA\n"
                          "   AND (:POR_CAMARA = 0 OR CA.CODIGO_CAMARA = :CODIGO_CAMARA)\n") +
                      QString::fromUtf8(kAlmoxarifadoEmpresa) + QString::fromUtf8(kEnderecoLivre);
  const Variant codigo = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, QString(),
                                                 {{QStringLiteral("POR_CAMARA"), Variant(porCamara ? 1 : 0)},
                                                  {QStringLiteral("CODIGO_CAMARA"), CodigoInteiro(nEdtCamara->Value())},
                                                  {QStringLiteral("EMPRESA"), RetornaEmpresaAtual()}});
  // Nothing was chosen: the field and the held address stay as they are.
  if (codigo.IsClear()) return;
  nEdtEndereco->SetValue(codigo.AsDouble());
  const Variant id =
      BuscaValorCampo(QStringLiteral("KESTO_MAT.ENDERECO_ALMOXARIFADO"), QStringLiteral("ID_ENDERECO_ALMOXARIFADO"),
                      QStringLiteral("BUSCA"), QString(), CodigoInteiro(codigo.AsDouble()));
  AceitaEndereco(id, BuscaValorCampo(QStringLiteral("KESTO_MAT.ENDERECO_ALMOXARIFADO"), QStringLiteral("DESCRICAO"),
                                     QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), QString(), id)
                         .AsString());
}

// The address is held only once it passed the block check, so the field and
// the held address agree and no pallet goes to a blocked address.
void TF_EnderecamentoPallet::AceitaEndereco(const Variant& id, const QString& descricao) {
  try {
    ValidarEnderecoBloqueado(id);
  } catch (const EAbort&) {
    // Field and held address are emptied together before the abort goes on, whether the code was
    // typed, read or picked from the search.
    nEdtEndereco->setText(QString());
    EsqueceEndereco();
    throw;
  }
  V_ID_ENDERECO = id;
  lblEndereco->SetCaption(descricao);
}

void TF_EnderecamentoPallet::b_CamaraClick(TObject*) {
  Focar(nEdtCamara);
  // The join gives a row for each address of a room, so DISTINCT is needed to list the room once.
  const Variant codigo = F_PesquisaGlobal5->Open(
      QStringLiteral("SELECT /*PRG# 6886*/ DISTINCT CA.CODIGO_CAMARA \"Código\", "
                     "CA.DESCRICAO \"Descrição\",\n"
                     "       CA.NUMERO_CAMARA \"Número Câmara\"\n"
                     "  FROM KESTO_MAT.CAMARA CA, KESTO_MAT.ENDERECO_ALMOXARIFADO EA\n"
                     " WHERE EA.ID_CAMARA = CA.ID_CAMARA\n"
                     "   AND CA.ATIVO = 1\n") +
          QString::fromUtf8(kAlmoxarifadoEmpresa),
      1, 2, 1, pgWordSearch, QStringLiteral("Descrição"), {{QStringLiteral("EMPRESA"), RetornaEmpresaAtual()}});
  if (codigo.IsClear()) return;
  nEdtCamara->SetValue(codigo.AsDouble());
  // Checks the chosen room and suggests an address at once, without waiting for the operator to
  // leave the field.
  nEdtCamaraExit(nullptr);
}

// ------------------------------------------------------------ checks

bool TF_EnderecamentoPallet::ValidarMisturaProdutos(const Variant& pallet, const Variant& endereco,
                                                    const Variant& camara) {
  // Tells whether the pallet may stand at the address as far as mixing products goes, and shows
  // the reason if not. Only addresses with PERMITE_MISTURAR_PRODUTOS = 0 are looked at. Both
  // queries also filter by room, so camara must be the room of the address. A pallet without a
  // product of its own counts as product 0.
  const double produto =
      ValorOuZero(BuscaValorCampo(QStringLiteral("KESTO_PCP.PALLET"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                  QStringLiteral("ID_PALLET"), QString(), pallet));
  // With 0 the check would cover all the one-product addresses of the room instead of one.
  const Variant escopo = Variant(static_cast<std::int64_t>(ValorOuZero(endereco)));
  TQuery grupos;
  // Looks for pallets of another product already there: for a pallet of product 7, an address
  // holding 9 gives a row and refuses it, one holding only 7 gives none. NVL makes a missing
  // product 0 on the stored side, since a comparison with null would let such pallets go unseen.
  grupos.SQL.SetText(QStringLiteral("SELECT NVL(PA.SEQUENCIAL_PRODUTO, 0) SEQUENCIAL_PRODUTO, "
                                    "PR.CODIGO_PRODUTO, PR.DESCRICAO,\n"
                                    "       EA.ID_ENDERECO_ALMOXARIFADO, EA.DESCRICAO ENDERECO,\n"
                                    "       (SELECT COUNT(*) FROM KESTO_PCP.PALLET P2\n"
                                    "         WHERE P2.ID_ENDERECO_ALMOXARIFADO = "
                                    "EA.ID_ENDERECO_ALMOXARIFADO) QTDE_PALLETS\n"
                                    "  FROM KESTO_MAT.ENDERECO_ALMOXARIFADO EA, KESTO_PCP.PALLET PA, "
                                    "KESTO_VEN.PRODUTO PR\n") +
                     QString::fromUtf8(kEnderecoSemMistura) +
                     QStringLiteral("   AND PA.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO\n"
                                    "   AND PR.SEQUENCIAL_PRODUTO (+) = PA.SEQUENCIAL_PRODUTO\n"
                                    "   AND NVL(PA.SEQUENCIAL_PRODUTO, 0) <> :SEQUENCIAL_PRODUTO\n"
                                    " GROUP BY NVL(PA.SEQUENCIAL_PRODUTO, 0), PR.CODIGO_PRODUTO, "
                                    "PR.DESCRICAO, EA.ID_ENDERECO_ALMOXARIFADO, EA.DESCRICAO\n"
                                    " ORDER BY EA.DESCRICAO, 1"));
  grupos.ParamByName(QStringLiteral("ID_CAMARA")).SetValue(camara);
  grupos.ParamByName(QStringLiteral("ID_ENDERECO")).SetValue(escopo);
  grupos.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetValue(CodigoInteiro(produto));
  grupos.Open();
  if (!grupos.IsEmpty()) {
    MensagemSegundaLinha(
        QStringLiteral("Já existem ") + TextoInteiro(grupos.FieldByName(QStringLiteral("QTDE_PALLETS"))->Value()) +
        QStringLiteral(" Pallets do Produto ") + grupos.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString() +
        QStringLiteral(" - ") + grupos.FieldByName(QStringLiteral("DESCRICAO"))->AsString() +
        QStringLiteral(" endereçadas neste endereço, e não é permitido "
                       "misturar Produtos! Por favor, verifique!"));
    return false;
  }
  // A pallet without a single product passes the first query when the address is empty, so it
  // needs this second test: it is refused as soon as the address is a one-product one, whatever
  // stands there.
  if (produto == 0) {
    TQuery semMistura;
    semMistura.SQL.SetText(QStringLiteral("SELECT COUNT(*) QTDE FROM KESTO_MAT.ENDERECO_ALMOXARIFADO EA\n") +
                           QString::fromUtf8(kEnderecoSemMistura));
    semMistura.ParamByName(QStringLiteral("ID_CAMARA")).SetValue(camara);
    semMistura.ParamByName(QStringLiteral("ID_ENDERECO")).SetValue(escopo);
    semMistura.Open();
    if (semMistura.FieldByName(QStringLiteral("QTDE"))->AsFloat() > 0) {
      MensagemSegundaLinha(
          QStringLiteral("Em endereços que não permitem misturar produtos, não "
                         "é permitido endereçar pallets "
                         "mistos! Por favor, verifique"));
      return false;
    }
  }
  return true;
}

// ------------------------------------------------------------ confirmation

void TF_EnderecamentoPallet::b_confirmaClick(TObject*) {
  // Allocates or releases every row of the grid in one transaction: if one pallet is refused or
  // fails, none of the run is kept, provided the transaction was started here.
  if (!Q_EnderecamentoPallet->Active() || Q_EnderecamentoPallet->IsEmpty()) {
    MensagemPrincipal(QStringLiteral("Pallet não informado!"));
    return;
  }
  const QString operacao = rgOperacao->Value();
  const bool entrada = operacao == QLatin1String("E");
  if (!entrada && operacao != QLatin1String("S")) {
    MensagemPrincipal(QStringLiteral("Necessário informar a Operação!"));
    return;
  }
  TDatabaseRef db = BaseDados();
  // A caller's open transaction is joined and left to it.
  const bool abriu = !db->InTransaction();
  if (abriu) db->StartTransaction();
  // Held in a member so that ReiniciarEnderecamento can tell this form's transaction from one
  // opened by a caller.
  transacaoPropria_ = abriu;
  // Rolls back only a transaction started here; in a joined one the decision is the caller's.
  const auto desfaz = [&] {
    if (abriu && db->InTransaction()) db->Rollback();
    transacaoPropria_ = false;
  };
  bool aceitos = true;
  try {
    TQuery rotina;
    rotina.SQL.SetText(entrada ? QStringLiteral("BEGIN kesto_pcp.pkg_pallet.alocar_pallet(p_id_pallet => "
                                                ":p_id_pallet, "
                                                "p_id_endereco_almoxarifado => :p_id_endereco_almoxarifado, "
                                                "p_id_camara => :p_id_camara); END;")
                               : QStringLiteral("BEGIN kesto_pcp.pkg_pallet.desalocar_pallet(p_id_pallet => "
                                                ":p_id_pallet); END;"));
    // Goes through all listed pallets, including those confirmed by earlier readings since the
    // last reset.
    for (Q_EnderecamentoPallet->First(); !Q_EnderecamentoPallet->Eof(); Q_EnderecamentoPallet->Next()) {
      const Variant pallet = Q_EnderecamentoPallet->FieldByName(QStringLiteral("ID_PALLET"))->Value();
      if (entrada) {
        // The checks are made again for each row, because the list can hold more than the pallet
        // just read. A refusal stops the loop, and what was already executed is undone below.
        if (MercadoDifere(Q_EnderecamentoPallet->FieldByName(QStringLiteral("ID_DESTINO_ABATE"))->Value())) {
          MensagemPrincipal(QStringLiteral("Mercado de Destino do Pallet: ") + TextoInteiro(pallet) +
                            QStringLiteral(" difere do Mercado de Destino do Endereço."));
          aceitos = false;
          break;
        }
        if (!ValidarMisturaProdutos(pallet, V_ID_ENDERECO, V_ID_CAMARA)) {
          aceitos = false;
          break;
        }
        rotina.ParamByName(QStringLiteral("p_id_endereco_almoxarifado")).SetAsFloat(ValorOuZero(V_ID_ENDERECO));
        rotina.ParamByName(QStringLiteral("p_id_camara")).SetValue(V_ID_CAMARA);
      }
      rotina.ParamByName(QStringLiteral("p_id_pallet")).SetAsFloat(pallet.AsDouble());
      rotina.ExecSQL();
    }
    // Done inside the try and before the commit, so that a failure to read the grid also undoes
    // the movement.
    AtualizarGridPallets();
  } catch (const EAbort&) {
    // The abort is caught ahead of the general handler so that it stays silent, without the
    // "cancelada" text being added to it.
    desfaz();
    throw;
  } catch (const Exception& e) {
    desfaz();
    // A failed entry empties the list, so that the pallet that failed is not tried again at the
    // next reading.
    if (entrada) ReiniciarEnderecamento();
    throw Exception(e.Message() + QStringLiteral("\r\rOperação cancelada!"));
  }
  if (aceitos) {
    if (abriu) db->Commit();
    transacaoPropria_ = false;
  } else {
    // The rollback comes before the reset, so that the grid is read again from the restored data.
    desfaz();
    ReiniciarEnderecamento();
  }
  EdtCodBar->Clear();
}
