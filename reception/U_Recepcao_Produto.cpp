#include "reception/U_Recepcao_Produto.h"

#include <QPointer>

#include "framework/FormularioTemporario.h"
#include "framework/U_KESTO.h"
#include "framework/U_Login.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosLista.h"

namespace recepcao_produto {

// The reception types the choice offers, in its order, with their captions.
struct TTipoOferecido {
  const char* codigo;
  const char* descricao;
};
constexpr TTipoOferecido kTiposOferecidos[] = {
    {"E", "Transferência Produto"},    {"N", "Retorno Estoque (NFe Cancelada)"},
    {"X", "Transferência Triangular"}, {"C", "Compra de Produtos"},
    {"R", "Produto Rastreado"},        {"A", "Retorno de Armazenagem"},
};

const QString kInformacao = QStringLiteral(".:: Informação ::.");

void PreparaAtualizacao(TUpdateSQL& upd) {
  // The insert writes the start stamp and the origin, which only an insert
  // writes; the modification the printed mark, which only a modification
  // writes. The dataset writes only the columns the clerk changed, each while
  // it holds what was read; a header whose closing stamp changed since it was
  // read (another station closed or reopened it) is not written either,
  // whatever was changed: no row matches and the save is refused. A delete
  // takes only an open header without received boxes or materials.
  upd.InsertSQL.Assign(recepcao_sql::kInsereCabecalho.Linhas());
  upd.ModifySQL.Assign(recepcao_sql::kAlteraCabecalho.Linhas());
  upd.DeleteSQL.Assign(recepcao_sql::kExcluiCabecalho.Linhas());
}

// A refusal of the header validation: the message, then the silent abort.
[[noreturn]] void RecusaErro(const QString& texto) {
  MensagemErro(texto);
  Abort();
}
[[noreturn]] void RecusaAviso(const QString& texto) {
  MensagemAviso(texto);
  Abort();
}
[[noreturn]] void RecusaAdvertencia(const QString& texto) {
  CaixaAdvertencia(texto);
  Abort();
}

// A number a person typed into a text column (a shipping-list number); 0 when
// it is no number.
double NumeroDoTexto(const QString& texto) {
  double valor = 0;
  return TryStrToFloat(Trim(texto), valor) ? valor : 0;
}

bool Definido(const TField* f) { return !f->IsNull() && f->AsFloat() != 0; }

// A box of a detail form takes the focus only while its form shows.
bool PodeFocar(TControl* controle, const TForm* formulario) { return formulario->Visible() && controle->CanFocus(); }

void Habilita(std::initializer_list<QWidget*> controles, bool on) {
  for (QWidget* w : controles)
    if (TControl* c = TControl::Of(w)) c->SetEnabled(on);
}

FabricaListaRecepcao& FabricaGuardada() {
  static FabricaListaRecepcao fabrica;
  return fabrica;
}

// Whether the login dialog was asked for by `lista` or by a form it owns.
bool PedidoPela(const TF_Login& login, const QObject* lista) {
  for (const QObject* dono = login.Owner(); dono;) {
    if (dono == lista) return true;
    const auto* form = qobject_cast<const TForm*>(dono);
    dono = form ? form->Owner() : dono->parent();
  }
  return false;
}

}  // namespace recepcao_produto

using namespace recepcao_produto;

TForm* F_Recepcao_Produto = nullptr;

TF_Recepcao_Produto* ListaDona(const QObject* form) {
  for (const QObject* dono = form; dono;) {
    if (auto* lista = dynamic_cast<TF_Recepcao_Produto*>(const_cast<QObject*>(dono))) return lista;
    const auto* f = qobject_cast<const TForm*>(dono);
    dono = f ? f->Owner() : dono->parent();
  }
  return nullptr;
}

void DefineFabricaListaRecepcao(FabricaListaRecepcao fabrica) { FabricaGuardada() = std::move(fabrica); }

const FabricaListaRecepcao& FabricaListaRecepcaoDefinida() { return FabricaGuardada(); }

void InicializaU_Recepcao_Produto() {
  DefineFabricaListaRecepcao([](QObject* owner) -> TForm* { return TForm::Create<TF_Recepcao_Produto>(owner); });
}

void FinalizaU_Recepcao_Produto() { DefineFabricaListaRecepcao(nullptr); }

// ---------------------------------------------------------------- creation

TF_Recepcao_Produto::TF_Recepcao_Produto(QObject* owner) : TCF_Recepcao_Produto(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto"));
  // Only the logins this list's own work asked for count: a second list open
  // beside it keeps its own.
  connect(&AvisoLogin(), &TAvisoLogin::Informado, this, [this](TF_Login* login, bool conectou) {
    if (PedidoPela(*login, this)) vLoginConectou = conectou;
  });

  // Criteria.
  lblEmpresa = new TLabel(pnlFiltro, QStringLiteral("lblEmpresa"), QStringLiteral("Empresa"));
  lblEmpresa->SetBounds(8, 6, 200, 16);
  cbEmpresa = new TComboBox(pnlFiltro, QStringLiteral("cbEmpresa"));
  cbEmpresa->SetStyle(TComboBoxStyle::csDropDownList);
  cbEmpresa->SetBounds(8, 22, 300, 22);
  gbSituacao = new TGroupBox(pnlFiltro, QStringLiteral("gbSituacao"), QStringLiteral(" Situação "));
  gbSituacao->SetBounds(8, 46, 450, 44);
  cbAbertos = new TCheckBox(gbSituacao, QStringLiteral("cbAbertos"), QStringLiteral("Abertos"));
  cbAbertos->SetBounds(10, 18, 90, 20);
  cbAbertos->SetChecked(true);
  cbRecepcaoEncerrada = new TCheckBox(gbSituacao, QStringLiteral("cbRecepcaoEncerrada"), QStringLiteral("Recepção Encerrada"));
  cbRecepcaoEncerrada->SetBounds(110, 18, 160, 20);
  cbProcessoFinalizado = new TCheckBox(gbSituacao, QStringLiteral("cbProcessoFinalizado"), QStringLiteral("Processo Finalizado"));
  cbProcessoFinalizado->SetBounds(280, 18, 160, 20);
  cbPeriodo = new TCheckBox(pnlFiltro, QStringLiteral("cbPeriodo"), QStringLiteral("Período"));
  cbPeriodo->SetBounds(318, 22, 72, 20);
  edtDataInicial = new TDateEdit(pnlFiltro, QStringLiteral("edtDataInicial"));
  edtDataInicial->SetBounds(390, 20, 100, 22);
  lblAte = new TLabel(pnlFiltro, QStringLiteral("lblAte"), QStringLiteral("até"));
  lblAte->SetBounds(494, 24, 22, 16);
  edtDataFinal = new TDateEdit(pnlFiltro, QStringLiteral("edtDataFinal"));
  edtDataFinal->SetBounds(516, 20, 100, 22);
  edtDataInicial->SetEnabled(false);
  edtDataFinal->SetEnabled(false);
  rgTipoRecepcao = new TRadioGroup(pnlFiltro, QStringLiteral("rgTipoRecepcao"), QStringLiteral(" Tipo Recepção "));
  QStringList itens, valores;
  for (const auto& t : kTiposOferecidos) {
    itens << QString::fromUtf8(t.descricao);
    valores << QString::fromLatin1(t.codigo);
  }
  rgTipoRecepcao->SetItems(itens);
  rgTipoRecepcao->SetValues(valores);
  rgTipoRecepcao->SetColumns(2);
  rgTipoRecepcao->SetItemIndex(0);
  rgTipoRecepcao->SetBounds(626, 2, 468, 90);

  DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->SetAlign(TAlign::alClient);
  DBGrid1->SetDataSource(DS_MainTable);
  DBGrid1->ReadOnly = true;
  DBGrid1->SetOptions(DBGrid1->Options() | dgRowSelect);
  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
  };
  const Coluna colunas[] = {
      {"ID_RECEPCAO_PRODUTO", "Código", 60},
      {"Descrição Origem", "Origem", 70},
      {"DOCUMENTO", "Documento", 80},
      {"Série", "Série", 40},
      {"Código Entidade", "Entidade", 60},
      {"Nome Entidade", "Nome Entidade", 220},
      {"Data Recepção", "Data", 80},
      {"Descrição Tipo Recepção", "Tipo Recepção", 150},
      {"Descrição Forma Entrada", "Forma Entrada", 90},
      {"Ordem Compra", "Ordem Compra", 90},
      {"Número Pedido", "Pedido", 70},
      {"Código Empresa", "Empresa", 60},
      {"Data Encerramento", "Data Encerramento", 130},
      {"USUARIO_ENCERRAMENTO", "Usuário Encerramento", 120},
      {"RAZAO_SOCIAL_TRANSPORTADORA", "Transportadora", 200},
      {"PLACA_VEICULO", "Placa Veículo", 80},
  };
  for (const Coluna& c : colunas) DBGrid1->AddColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), c.largura);
  DBGrid1->OnTitleClick = Bind(static_cast<TF_EntryGrid5*>(this), &TF_EntryGrid5::CliqueTitulo);
  DBGrid1->OnDblClick = Bind(this, &TF_Recepcao_Produto::B_AlteraClick);
  DBGrid1->OnDrawColumnCell = [this](TObject* s, int row, TColumn& c, const TGridDrawState& st, TCellStyle& style) {
    DBGrid1DrawColumnCell(s, row, c, st, style);
  };
  Grid = DBGrid1;

  // Tool bar: the report takes the place of the listing.
  B_Print->Hide();
  B_Print->SetEnabled(false);
  B_Imprime =
      CriaBotaoBarra(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprime a recepção"));
  B_Encerra =
      CriaBotaoBarra(ToolBar1, QStringLiteral("B_Encerra"), QStringLiteral("En&cerrar"), QStringLiteral("Encerra a recepção"));
  B_Encerra->SetWidth(110);
  B_RelDivergencias = CriaBotaoBarra(ToolBar1, QStringLiteral("B_RelDivergencias"), QStringLiteral("&Relatório Divergência"),
                                     QStringLiteral("Relatório de divergências da recepção física"));
  B_RelDivergencias->SetWidth(150);
  B_Sair->raise();  // stays the last button
  ToolBar1->Arrange();
  B_Imprime->OnClick = Bind(this, &TF_Recepcao_Produto::B_ImprimeClick);
  B_Encerra->OnClick = Bind(this, &TF_Recepcao_Produto::B_EncerraClick);
  B_RelDivergencias->OnClick = Bind(this, &TF_Recepcao_Produto::B_RelDivergenciasClick);
  Imprime1->OnClick = [this](TObject*) { B_Imprime->Click(); };
  Localiza1 = PopupMenu1->Add(QStringLiteral("Localiza1"), QStringLiteral("Localiza"));
  Localiza1->OnClick = [this](TObject*) { B_Localiza->Click(); };
  Encerrar1 = PopupMenu1->Add(QStringLiteral("Encerrar1"), QStringLiteral("Encerrar"));
  Encerrar1->OnClick = [this](TObject*) { B_Encerra->Click(); };
  RelatorioDivergencia1 = PopupMenu1->Add(QStringLiteral("RelatorioDivergencia1"), QStringLiteral("Relatório Divergência"));
  RelatorioDivergencia1->OnClick = [this](TObject*) { B_RelDivergencias->Click(); };

  // Queries.
  Q_Empresa = NovaConsulta(this, "Q_Empresa", recepcao_sql::kEmpresasPorRazaoSocial.Linhas());
  Q_Parametros = NovaConsulta(this, "Q_Parametros", recepcao_sql::kParametrosRecepcao.Linhas());
  Q_MascaraNota = NovaConsulta(this, "Q_MascaraNota", recepcao_sql::kMascaraNotaEntrada.Linhas());

  Q_RelatorioCabecalho = NovaConsulta(this, "Q_RelatorioCabecalho", recepcao_sql::kRelatorioCabecalho.Linhas());
  Q_RelatorioItens = NovaConsulta(this, "Q_RelatorioItens", recepcao_sql::kRelatorioItens.Linhas());
  Q_VerificaJustificativa = NovaConsulta(this, "Q_VerificaJustificativa", recepcao_sql::kJustificativasPendentes.Linhas());

  // The header dataset.
  MainTable->SQL.Assign(recepcao_sql::kCabecalhosDaLista.Linhas());
  // A header opened for editing, or refused for another station's change, is
  // read again: the list's columns for its one row, whatever the criteria
  // (a header another station closed is still shown, to be viewed).
  MainTable->RefreshSQL.Assign(recepcao_sql::kCabecalhoRelido.Linhas());
  PreparaAtualizacao(*UPD_MainTable);
  MainTable->BeforeOpen = Bind(this, &TF_Recepcao_Produto::MainTableBeforeOpen);
  MainTable->AfterInsert = Bind(this, &TF_Recepcao_Produto::MainTableAfterInsert);
  MainTable->AfterEdit = Bind(this, &TF_Recepcao_Produto::MainTableAfterEdit);
  MainTable->BeforePost = Bind(this, &TF_Recepcao_Produto::MainTableBeforePost);
  MainTable->BeforeDelete = Bind(this, &TF_Recepcao_Produto::MainTableBeforeDelete);
  MainTable->AfterScroll = Bind(this, &TF_Recepcao_Produto::MainTableAfterScroll);

  // Handlers of the criteria, bound once the controls hold their first values.
  cbEmpresa->OnCloseUp = Bind(this, &TF_Recepcao_Produto::AtualizaGrid);
  cbEmpresa->OnSelect = [this](TObject* s) {
    if (EmpresaSelecionada().AsString() != MainTable->ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsString()) AtualizaGrid(s);
  };
  cbAbertos->OnClick = Bind(this, &TF_Recepcao_Produto::AtualizaGrid);
  cbRecepcaoEncerrada->OnClick = Bind(this, &TF_Recepcao_Produto::AtualizaGrid);
  cbProcessoFinalizado->OnClick = Bind(this, &TF_Recepcao_Produto::AtualizaGrid);
  cbPeriodo->OnClick = Bind(this, &TF_Recepcao_Produto::cbPeriodoClick);
  rgTipoRecepcao->OnClick = Bind(this, &TF_Recepcao_Produto::AtualizaGrid);

  OnCreate = Bind(this, &TF_Recepcao_Produto::FormCreate);
}

TF_Recepcao_Produto::~TF_Recepcao_Produto() {
  MainTable->BeforeOpen = MainTable->AfterInsert = MainTable->AfterEdit = nullptr;
  MainTable->BeforePost = MainTable->BeforeDelete = MainTable->AfterScroll = nullptr;
}

void TF_Recepcao_Produto::FormCreate(TObject*) {
  F_Recepcao_Produto_Detalhe = TForm::Create<TF_Recepcao_Produto_Detalhe>(this);
  F_RecepcaoProdutoDetalheRetornoEstoque = TForm::Create<TF_RecepcaoProdutoDetalheRetornoEstoque>(this);
}

// ---------------------------------------------------------------- criteria

Variant TF_Recepcao_Produto::EmpresaSelecionada() const { return EmpresaDaCaixa(*Q_Empresa, *cbEmpresa); }

QString TF_Recepcao_Produto::TipoRecepcaoSelecionado() const { return rgTipoRecepcao->Value(); }

void TF_Recepcao_Produto::FormShow(TObject* Sender) {
  // The company list, on the session's company.
  Q_Empresa->Close();
  Q_Empresa->Open();
  PreencheEmpresas(*Q_Empresa, *cbEmpresa, RetornaEmpresaAtual());

  // What the list, its colours and its buttons need, before the list opens.
  codigoPaisEmpresa = RetornaConfiguracaoSistema(QStringLiteral("CODIGO_PAIS_EMPRESA"));
  Q_MascaraNota->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(EmpresaSelecionada());
  Q_MascaraNota->Open();
  const Variant versao = RetornaConfiguracaoSistema(QStringLiteral("VERSAO_CONTROLE_ESTOQUE"));
  VERSAO_CONTROLE_ESTOQUE = versao.IsClear() ? 0 : versao.AsInteger();
  const Variant direito = ValorConsulta(recepcao_sql::kDireitoImprimir.Linhas(), {});
  V_IMPRIME_RECEPCAO_PRODUTO = direito.IsClear() ? 0 : direito.AsDouble();
  Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(EmpresaSelecionada());
  Q_Parametros->Open();
  const Variant boletim = RetornaConfiguracaoSistema(QStringLiteral("devolucao_saida_boletim"));
  vDevolucaoSaidaBoletim = !boletim.IsClear() && boletim.AsDouble() == 1;

  // Permissions and the list.
  TCF_Recepcao_Produto::FormShow(Sender);
  MainTableAfterScroll(*MainTable);
}

void TF_Recepcao_Produto::FormClose(TObject* Sender, TCloseAction& Action) {
  for (TForm* f : {static_cast<TForm*>(F_Recepcao_Produto_Detalhe), static_cast<TForm*>(F_RecepcaoProdutoDetalheRetornoEstoque)})
    if (f) f->Release();
  F_Recepcao_Produto_Detalhe = nullptr;
  F_RecepcaoProdutoDetalheRetornoEstoque = nullptr;
  TCF_Recepcao_Produto::FormClose(Sender, Action);
  // Shown without a caller waiting for it, the list lives until it is closed.
  if (!Modal()) Action = TCloseAction::caFree;
}

void TF_Recepcao_Produto::AtualizaGrid(TObject*) {
  const Variant empresa = EmpresaSelecionada();
  Q_MascaraNota->Close();
  Q_MascaraNota->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  Q_MascaraNota->Open();
  MainTable->Close();
  MainTable->Open();
  Q_Parametros->Close();
  Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  Q_Parametros->Open();
  if (MainTable->IsEmpty()) AtualizaBotoesLinha();
}

void TF_Recepcao_Produto::cbPeriodoClick(TObject*) {
  const bool on = cbPeriodo->Checked();
  edtDataInicial->SetEnabled(on);
  edtDataFinal->SetEnabled(on);
  edtDataInicial->Clear();
  edtDataFinal->Clear();
}

void TF_Recepcao_Produto::B_LocalizaClick(TObject* Sender) {
  TCF_Recepcao_Produto::B_LocalizaClick(Sender);
  AtualizaGrid(Sender);
}

void TF_Recepcao_Produto::ReabreLista(const Variant& idRecepcao) {
  MainTable->Close();
  MainTable->Open();
  if (!idRecepcao.IsClear()) MainTable->Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), idRecepcao);
  AtualizaBotoesLinha();
}

// ---------------------------------------------------------------- the list

void TF_Recepcao_Produto::MainTableBeforeOpen(TDataSet&) {
  auto param = [this](const char* nome) -> TParam& { return MainTable->ParamByName(QLatin1String(nome)); };
  param("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
  param("TIPO_RECEPCAO").SetAsString(TipoRecepcaoSelecionado());
  param("ID_RECEPCAO_PRODUTO").SetAsFloat(0);
  param("ABERTOS").SetAsInteger(cbAbertos->Checked() ? 1 : 0);
  param("ENCERRADOS").SetAsInteger(cbRecepcaoEncerrada->Checked() ? 1 : 0);
  param("FINALIZADOS").SetAsInteger(cbProcessoFinalizado->Checked() ? 1 : 0);
  param("PERIODO").SetAsInteger(cbPeriodo->Checked() ? 1 : 0);
  param("DATA_INICIAL").SetAsDateTime(edtDataInicial->Date());
  param("DATA_FINAL").SetAsDateTime(edtDataFinal->Date());
}

void TF_Recepcao_Produto::MainTableAfterOpen(TDataSet& DataSet) {
  TCF_Recepcao_Produto::MainTableAfterOpen(DataSet);
  if (!codigoPaisEmpresa.IsClear() && codigoPaisEmpresa.AsDouble() == 5860 && Q_MascaraNota->Active() &&
      !Q_MascaraNota->IsEmpty()) {
    const QString mascara = Q_MascaraNota->FieldByName(QStringLiteral("MASCARA_NUMERO_DOCUMENTO"))->AsString();
    TField* nota = MainTable->FieldByName(QStringLiteral("Número Nota Entrada"));
    nota->DisplayFormat = mascara;
    nota->EditMask = mascara;
    MainTable->FieldByName(QStringLiteral("DOCUMENTO"))->DisplayFormat = mascara;
  }
  AtualizaBotoesLinha();
}

void TF_Recepcao_Produto::MainTableAfterPost(TDataSet& DataSet) {
  TCF_Recepcao_Produto::MainTableAfterPost(DataSet);
  AtualizaBotoesLinha();
}

void TF_Recepcao_Produto::MainTableAfterDelete(TDataSet& DataSet) {
  TCF_Recepcao_Produto::MainTableAfterDelete(DataSet);
  AtualizaBotoesLinha();
}

void TF_Recepcao_Produto::MainTableAfterScroll(TDataSet&) { AtualizaBotoesLinha(); }

void TF_Recepcao_Produto::AtualizaBotoesLinha() {
  const bool temLinha = MainTable->Active() && !MainTable->IsEmpty();
  const bool encerrada = temLinha && !MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull();
  const bool finalizado = temLinha && !MainTable->FieldByName(QStringLiteral("DATA_FIM_PROCESSO"))->IsNull();
  B_Encerra->SetEnabled(temLinha);
  if (encerrada) {
    B_Encerra->SetCaption(QStringLiteral("Desfaz En&cerrar"));
    Encerrar1->SetCaption(QStringLiteral("Desfaz Encerrar"));
    B_Encerra->SetEnabled(!finalizado);
  } else {
    B_Encerra->SetCaption(QStringLiteral("En&cerrar"));
    Encerrar1->SetCaption(QStringLiteral("Encerrar"));
  }
  B_Imprime->SetEnabled(encerrada && V_IMPRIME_RECEPCAO_PRODUTO != 0);
  B_RelDivergencias->SetEnabled(temLinha);
  Encerrar1->Enabled = B_Encerra->Enabled();
  Imprime1->Enabled = B_Imprime->Enabled();
  RelatorioDivergencia1->Enabled = B_RelDivergencias->Enabled();
}

void TF_Recepcao_Produto::DBGrid1DrawColumnCell(TObject*, int Row, TColumn&, const TGridDrawState& State, TCellStyle& Style) {
  if (State.selected && State.focused) {
    Style.FontColor = clWhite;
    return;
  }
  const bool encerrada = !DBGrid1->RowValue(Row, QStringLiteral("Data Encerramento")).IsClear();
  const bool finalizado = !DBGrid1->RowValue(Row, QStringLiteral("DATA_FIM_PROCESSO")).IsClear();
  const Variant impresso = DBGrid1->RowValue(Row, QStringLiteral("IMPRESSO"));
  if (!encerrada)
    Style.FontColor = clBlue;
  else if (finalizado || (!impresso.IsClear() && impresso.AsDouble() == 1))
    Style.FontColor = clGreen;
  else
    Style.FontColor = clBlack;
}

// ---------------------------------------------------------------- new, edit, delete

bool TF_Recepcao_Produto::ConfirmaLogin() {
  FormularioTemporario<TF_Login> login(TForm::Create<TF_Login>(this));
  login->Edit1->SetEnabled(false);
  login->ShowModal();
  return vLoginConectou;
}

void TF_Recepcao_Produto::B_NovoClick(TObject* Sender) {
  TCF_Recepcao_Produto::B_NovoClick(Sender);
  if (TipoRecepcaoSelecionado() == QLatin1String("N")) {
    F_RecepcaoProdutoDetalheRetornoEstoque->NovoRegistro(*MainTable);
    return;
  }
  TF_Recepcao_Produto_Detalhe* d = F_Recepcao_Produto_Detalhe;
  d->ativo = false;
  Habilita({d->b_Detalhe, d->GroupBoxPesagem, d->pnlCabecalho, d->btnEstornar}, true);
  d->NovoRegistro(*MainTable);
}

void TF_Recepcao_Produto::B_AlteraClick(TObject* Sender) {
  TCF_Recepcao_Produto::B_AlteraClick(Sender);
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  // Whether the header is closed is read afresh: another station may have
  // closed it since the list was read.
  Encerrou =
      !ValorConsulta(
           recepcao_sql::kDataEncerramento.Linhas(),
           {{QStringLiteral("ID_RECEPCAO_PRODUTO"), MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value()}})
           .IsClear();
  const QString somenteVisualizar = QStringLiteral("Recepção Encerrada !!!") + QStringLiteral("\r\n") +
                                    QStringLiteral("Será possível somente visualizar os dados.");
  const QString semPermissao = QStringLiteral("Usuário sem permissão para esta Operação! ");

  if (TipoRecepcaoSelecionado() == QLatin1String("N")) {
    TF_RecepcaoProdutoDetalheRetornoEstoque* r = F_RecepcaoProdutoDetalheRetornoEstoque;
    if (Encerrou) {
      r->b_Detalhe->SetEnabled(true);
      Habilita({r->GroupBoxPesagem, r->pnlCabecalho, r->pnlTopoCodBar, r->btnEstornar}, false);
      Application().MessageBox(somenteVisualizar, kInformacao, MB_OK | MB_ICONINFORMATION);
      r->ConsultaRegistro(*MainTable);
    } else if (ConfirmaLogin()) {
      Habilita({r->b_Detalhe, r->GroupBoxPesagem, r->pnlCabecalho, r->pnlTopoCodBar, r->btnEstornar}, true);
      r->AlteraRegistro(*MainTable);
    } else {
      MensagemErro(semPermissao);
    }
    return;
  }

  TF_Recepcao_Produto_Detalhe* d = F_Recepcao_Produto_Detalhe;
  if (Encerrou) {
    d->b_Detalhe->SetEnabled(true);
    Habilita({d->GroupBoxPesagem, d->pnlCabecalho, d->btnEstornar}, false);
    Application().MessageBox(somenteVisualizar, kInformacao, MB_OK | MB_ICONINFORMATION);
    d->ConsultaRegistro(*MainTable);
    return;
  }
  const QString forma = MainTable->FieldByName(QStringLiteral("Forma Entrada"))->AsString();
  if (forma == QLatin1String("L") || forma == QLatin1String("B")) {
    if (MainTable->FieldByName(QStringLiteral("Tipo Recepção"))->AsString() != QLatin1String("R"))
      Habilita({d->pnlCabecalho, d->GroupBoxPesagem, d->b_Detalhe}, true);
    d->AlteraRegistro(*MainTable);
  } else if (ConfirmaLogin()) {
    Habilita({d->pnlCabecalho, d->GroupBoxPesagem, d->b_Detalhe}, true);
    d->AlteraRegistro(*MainTable);
  } else {
    MensagemErro(semPermissao);
  }
}

void TF_Recepcao_Produto::B_ExcluiClick(TObject* Sender) {
  TCF_Recepcao_Produto::B_ExcluiClick(Sender);
  F_Recepcao_Produto_Detalhe->ativo = false;
  F_Recepcao_Produto_Detalhe->ExcluiRegistro(*MainTable, true);
}

void TF_Recepcao_Produto::MainTableBeforeDelete(TDataSet&) {
  if (!MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull())
    RecusaErro(QStringLiteral("Não é permitido excluir uma recepção já encerrada!"));
  // Boxes and materials belong to their header: deleting it would leave them
  // without one.
  const Variant itens = ValorConsulta(
      recepcao_sql::kItensDoCabecalho.Linhas(),
      {{QStringLiteral("ID"), MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value()}});
  if (itens.AsDouble() > 0) RecusaErro(QStringLiteral("Não é permitido excluir uma recepção com itens recepcionados!"));
}

void TF_Recepcao_Produto::MainTableAfterInsert(TDataSet&) {
  auto campo = [this](const char* nome) { return CampoCabecalho(nome); };
  campo("ID_RECEPCAO_PRODUTO")->SetAsFloat(ProximoValorSequence(QStringLiteral("kesto_ven.SQ_RECEPCAO_PRODUTO")));
  campo("Data Recepção")->SetAsDateTime(std::trunc(RetornaDataServidor()));
  campo("Tipo Recepção")->SetAsString(TipoRecepcaoSelecionado());
  const int tipo = rgTipoRecepcao->ItemIndex();
  campo("Descrição Tipo Recepção")->SetAsString(tipo >= 0 ? rgTipoRecepcao->Items().at(tipo) : QString());
  campo("Forma Entrada")->SetAsString(QStringLiteral("L"));
  campo("Descrição Forma Entrada")->SetAsString(QStringLiteral("Leitor"));
  campo("IMPRESSO")->SetAsInteger(0);
  campo("ORIGEM")->SetAsString(QStringLiteral("M"));
  campo("Código Empresa")->SetValue(EmpresaSelecionada());
  F_Recepcao_Produto_Detalhe->AdrockDBDateTimeEdit1->SetEnabled(true);
  campo("USUARIO_INICIO")->SetAsString(RetornaUsuarioBanco());
  campo("TIPO_DOCUMENTO")->SetAsString(RetornaConfiguracaoSistema(QStringLiteral("tipo_documento_recepcao")).AsString());
  Encerrou = false;
}

void TF_Recepcao_Produto::MainTableAfterEdit(TDataSet&) { F_Recepcao_Produto_Detalhe->AdrockDBDateTimeEdit1->SetEnabled(false); }

// ---------------------------------------------------------------- header validation

std::vector<std::pair<QString, Variant>> TF_Recepcao_Produto::ValoresDocumento(const QString& numero) const {
  auto campo = [this](const char* nome) { return CampoCabecalho(nome)->Value(); };
  return {{numero, campo("Número Nota Entrada")},
          {QStringLiteral("SERIE"), campo("Série")},
          {QStringLiteral("CODIGO_ENTIDADE"), campo("Código Entidade")}};
}

TField* TF_Recepcao_Produto::CampoCabecalho(const char* nome) const { return MainTable->FieldByName(QString::fromUtf8(nome)); }

bool TF_Recepcao_Produto::CabecalhoNovo() const {
  return MainTable->State() == TDataSetState::dsInsert || MainTable->UpdateStatus() == TUpdateStatus::usInserted;
}

bool TF_Recepcao_Produto::DocumentoAlterado() const {
  for (const char* nome : {"TIPO_DOCUMENTO", "NUMERO_ROMANEIO", "Número Nota Entrada", "Série", "Código Entidade"}) {
    const TField* f = MainTable->FieldByName(QString::fromUtf8(nome));
    if (f->Value().AsString() != f->OldValue().AsString()) return true;
  }
  return false;
}

void TF_Recepcao_Produto::MainTableBeforePost(TDataSet&) {
  auto campo = [this](const char* nome) { return CampoCabecalho(nome); };
  const QString tipo = campo("Tipo Recepção")->AsString();
  const QString tipoDocumento = campo("TIPO_DOCUMENTO")->AsString();

  // The category by its code.
  if (!campo("CODIGO_CATEGORIA")->IsNull()) {
    const Variant id =
        BuscaValorCampo(QStringLiteral("kesto_ven.categoria_recepcao_produto"), QStringLiteral("id_categoria_recepcao_produto"),
                        QStringLiteral("codigo_categoria"), QString(), campo("CODIGO_CATEGORIA")->Value());
    if (!id.IsClear()) campo("ID_CATEGORIA_RECEPCAO_PRODUTO")->SetValue(id);
  }

  // The descriptions of the type and the entry form.
  static const std::pair<const char*, const char*> descricoesTipo[] = {
      {"A", "Retorno de Armazenagem"}, {"C", "Compra de Produtos"}, {"D", "Devolução"},
      {"E", "Transferência Produto"},  {"M", "Entrada Material"},   {"N", "Retorno Estoque (NFe Cancelada)"},
      {"R", "Produto Rastreado"},      {"X", "Exportação"},
  };
  for (const auto& [codigo, descricao] : descricoesTipo)
    if (tipo == QLatin1String(codigo)) campo("Descrição Tipo Recepção")->SetAsString(QString::fromUtf8(descricao));
  static const std::pair<const char*, const char*> descricoesForma[] = {{"B", "Balança"}, {"L", "Leitor"}, {"M", "Manual"}};
  const QString forma = campo("Forma Entrada")->AsString();
  for (const auto& [codigo, descricao] : descricoesForma)
    if (forma == QLatin1String(codigo)) campo("Descrição Forma Entrada")->SetAsString(QString::fromUtf8(descricao));

  // Returns go through the return bulletin when it is in use.
  if (tipo == QLatin1String("D") && vDevolucaoSaidaBoletim)
    RecusaAviso(
        QStringLiteral("Não é possível efetuar a Devolução por este programa. Utilize o Boletim de Ocorrência de Devoluções!"));

  // Traced receptions are made elsewhere; an existing one may stay.
  if (tipo == QLatin1String("R") && campo("Tipo Recepção")->OldValue().AsString() != QLatin1String("R"))
    RecusaAviso(QStringLiteral("Não é possível informar uma Recepção de Rastreados! Utilize o Cadastro de Recepção Produto."));

  // The purchase order as the list shows it.
  campo("Ordem Compra")->SetAsString(campo("Ano Ordem Compra")->AsString() + u'-' + campo("Número Ordem Compra")->AsString());

  // A header closed when it was read is not changed while it stays closed.
  if (MainTable->State() == TDataSetState::dsEdit && !campo("Data Encerramento")->OldValue().IsClear() &&
      !campo("Data Encerramento")->IsNull())
    RecusaErro(QStringLiteral("Não é permitido alterar uma recepção já encerrada!"));

  // Every reception names the entity it comes from.
  if (!Definido(campo("Código Entidade"))) RecusaErro(QStringLiteral("O campo entidade é obrigatório. Verifique!"));

  // Where the plant requires purchase orders, every reception but returns names one.
  if (F_Recepcao_Produto_Detalhe->vObrigatorioOC == 1 && tipo != QLatin1String("D") && tipo != QLatin1String("N") &&
      campo("Ano Ordem Compra")->IsNull() && campo("Número Ordem Compra")->IsNull())
    RecusaErro(QStringLiteral("A ordem de compra é campo obrigatório. Verifique!"));

  // The reception date dates its stock.
  if (campo("Data Recepção")->IsNull()) RecusaErro(QStringLiteral("O campo Data Recepção é obrigatório. Verifique!"));

  // Received boxes need a warehouse: the boxes of this header, counted in
  // the database (the detail form may show another reception's).
  if (tipo != QLatin1String("M") && campo("Código Almoxarifado")->IsNull()) {
    const Variant caixas = ValorConsulta(recepcao_sql::kCaixasDoCabecalho.Linhas(),
                                         {{QStringLiteral("ID_RECEPCAO_PRODUTO"), campo("ID_RECEPCAO_PRODUTO")->Value()}});
    if (caixas.AsDouble() >= 1) RecusaErro(QStringLiteral("O campo Almoxarifado é obrigatório. Verifique!"));
  }

  // A triangular transfer names an existing local export order; then the
  // document needs no further check.
  bool verificaDocumento = true;
  if (tipo == QLatin1String("X") && tipoDocumento != QLatin1String("N")) {
    const Variant pedido =
        ValorConsulta(recepcao_sql::kPedidoExportacaoLocal.Linhas(),
                      {{QStringLiteral("SEQUENCIAL_PEDIDO"), campo("SEQUENCIAL_PEDIDO_EXPORT_LOCAL")->Value()}});
    if (pedido.IsClear()) {
      CaixaAdvertencia(QStringLiteral("Pedido Exportação Local informado não encontrado!"));
      // The save may come from the list, with the detail form hidden.
      TDBEdit* pedLocal = F_Recepcao_Produto_Detalhe->dbPedLocal;
      if (PodeFocar(pedLocal, F_Recepcao_Produto_Detalhe)) pedLocal->SetFocus();
      Abort();
    }
    verificaDocumento = false;
  }

  // The document.
  if (verificaDocumento) {
    if (tipoDocumento == QLatin1String("N")) {
      if (campo("Número Nota Entrada")->IsNull()) RecusaErro(QStringLiteral("É necessário informar o número do documento! "));
      validarNotaEntrada();
    } else if (tipoDocumento == QLatin1String("R")) {
      const QString romaneio = Trim(campo("NUMERO_ROMANEIO")->AsString());
      if (romaneio.isEmpty()) RecusaErro(QStringLiteral("É necessário informar o número do documento! "));
      if (!F_Recepcao_Produto_Detalhe->ExisteRomaneio(romaneio))
        RecusaAdvertencia(QStringLiteral("O documento(Romaneio ") + romaneio + QStringLiteral(") informado não existe! ") +
                          QStringLiteral("\r\n") + QStringLiteral("É obrigatório informar o documento!"));
    }
  }

  // A stock return waits for the lots of its invoice to be released.
  if (tipo == QLatin1String("N")) {
    TQuery q;
    AbreConsulta(q, recepcao_sql::kLotesNaoLiberadosDaNota.Linhas(), ValoresDocumento(QStringLiteral("NOTA_SAIDA")));
    if (!q.IsEmpty()) {
      TField* tabela = q.FieldByName(QStringLiteral("ID_TABELA_PCP"));
      if (tabela->IsNull())
        RecusaAdvertencia(QStringLiteral("Operação não permitida! É necessário primeiro encerrar a Nota de Entrada ") +
                          q.FieldByName(QStringLiteral("NUMERO_NOTA_ENTRADA"))->AsString() +
                          QStringLiteral(" Por favor, verifique!"));
      RecusaAdvertencia(QStringLiteral("Operação não permitida! É necessário primeiro encerrar a OP ") + tabela->AsString() +
                        QStringLiteral(" Por favor, verifique!"));
    }
  }

  const bool exigeCaminhao = tipo != QLatin1String("R") && tipo != QLatin1String("N");
  // The truck weighing of the plate, made in the last three days.
  if (ParametroLigado(this, ParametroRecepcao::SolicitaPlaca) && exigeCaminhao) {
    TField* pesagem = campo("ID_PESAGEM");
    if (pesagem->IsNull() || pesagem->AsFloat() <= 0) {
      campo("PLACA_VEICULO")->Clear();
      RecusaAviso(
          QStringLiteral("ATENÇÃO! É necessário informar a Pesagem Balanção, pois o Parâmetro \"Solicita Placa do Caminhão\" "
                         "está marcado. Por favor verifique."));
    }
    // The weighing's day is compared: one made today, after midnight, counts.
    const Variant placa = ValorConsulta(
        recepcao_sql::kPlacaDaPesagem.Linhas(),
        {{QStringLiteral("ID_PESAGEM"), pesagem->Value()}, {QStringLiteral("CODIGO_EMPRESA"), campo("Código Empresa")->Value()}});
    if (placa.IsNull()) RecusaErro(QStringLiteral("ATENÇÃO! Pesagem Balanção não localizada. Por favor verifique."));
    campo("PLACA_VEICULO")->SetValue(placa);
  }

  // The carrier.
  if (ParametroLigado(this, ParametroRecepcao::ObrigaTransportadora) && exigeCaminhao) {
    TField* transportadora = campo("SEQUENCIAL_TRANSPORTADORA");
    if (transportadora->IsNull() || transportadora->AsFloat() <= 0)
      RecusaAviso(QStringLiteral("ATENÇÃO. É Obrigatório informar a Transportadora. Por favor verifique."));
    const Variant razao = BuscaValorCampo(QStringLiteral("KESTO_VEN.Transportadora"), QStringLiteral("Razao_Social"),
                                          QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QString(), transportadora->Value());
    if (razao.IsClear() || Trim(razao.AsString()).isEmpty())
      RecusaAviso(QStringLiteral("ATENÇÃO! Transportadora inválida. Por favor verifique."));
  }

  // A transfer's document has expected boxes. Checked when the document
  // is chosen: a shipping list whose boxes are all in must still save.
  if (tipo == QLatin1String("E") && ParametroLigado(this, ParametroRecepcao::ValidaDocumentoTransferencia) &&
      (CabecalhoNovo() || DocumentoAlterado())) {
    if (!consistencia(NumeroDoTexto(campo("NUMERO_ROMANEIO")->AsString()), campo("Número Nota Entrada")->AsFloat(),
                      campo("Código Empresa")->AsFloat(), campo("Código Entidade")->AsFloat(), campo("Série")->AsString(),
                      tipoDocumento))
      RecusaAviso(
          QStringLiteral("ATENÇÃO! Não foi encontrado Consistência Entrada na Trasnferência de Produtos para o Documento "
                         "informado. Por favor Verifique."));
  }

  // Entity, carrier and farmer are registered and active.
  ValidaEntidadesAtivas();

  // The warehouse, asked for where the detail form shows it.
  TDBEdit* almoxarifado = F_Recepcao_Produto_Detalhe->dbAlmoxarifado;
  if (PodeFocar(almoxarifado, F_Recepcao_Produto_Detalhe) && campo("Código Almoxarifado")->IsNull()) {
    MostrarMensagemExpedicao(QStringLiteral("Atenção! Informe o Almoxarifado!"), 22);
    almoxarifado->SetFocus();
    Abort();
  }

  // A transfer's invoice is among the expected boxes of the entity.
  if (tipo == QLatin1String("E") && campo("Código Entidade")->AsFloat() > 0 && campo("Número Nota Entrada")->AsFloat() > 0 &&
      forma.toUpper() != QLatin1String("B") && VERSAO_CONTROLE_ESTOQUE == 2 && (CabecalhoNovo() || DocumentoAlterado()) &&
      !DocumentoNaConsistenciaEntrada())
    RecusaAviso(
        QStringLiteral("Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade "
                       "Informada. Por favor verifique."));
}

void TF_Recepcao_Produto::validarNotaEntrada() {
  auto campo = [this](const char* nome) { return CampoCabecalho(nome); };
  if (campo("Tipo Recepção")->AsString() == QLatin1String("N")) return;
  TQuery q;
  AbreConsulta(q, recepcao_sql::kNotaEntradaDoDocumento.Linhas(), ValoresDocumento(QStringLiteral("NOTA_ENTRADA")));
  if (q.IsEmpty()) return;
  if (q.FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("F"))
    RecusaAviso(QStringLiteral("Documento Inválido! Nota Entrada informada já está Fechada! Verifique!"));
  TField* entrada = q.FieldByName(QStringLiteral("DATA_ENTRADA"));
  if (entrada->IsNull() || std::trunc(entrada->AsDateTime()) != std::trunc(campo("Data Recepção")->AsDateTime()))
    RecusaErro(
        QStringLiteral(
            "Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! Nota Entrada no. ") +
        q.FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString() + QStringLiteral(" com data de entrada: ") +
        FormatDateTime(QStringLiteral("dd/mm/yyyy"), entrada->AsDateTime()) +
        QStringLiteral("! A data de entrada da nota e a data da recepção física precisam ser as mesmas!"));
}

bool TF_Recepcao_Produto::consistencia(double p_sequencial_romaneio, double p_numero_nota_saida, double p_codigo_empresa,
                                       double p_entidade, const QString& p_serie, const QString& p_tipo_documento) {
  if (p_tipo_documento != QLatin1String("N"))
    return !ValorConsulta(recepcao_sql::kConsistenciaDoRomaneio.Linhas(),
                          {{QStringLiteral("SEQUENCIAL_ROMANEIO"), p_sequencial_romaneio}})
                .IsClear();
  return !ValorConsulta(
              recepcao_sql::kConsistenciaDaNotaSaida.Linhas(),
              {{QStringLiteral("NUMERO_NOTA_SAIDA"), p_numero_nota_saida},
               {QStringLiteral("SERIE"), p_serie},
               {QStringLiteral("CODIGO_EMPRESA"), p_codigo_empresa},
               {QStringLiteral("CODIGO_ENTIDADE"), p_entidade}})
              .IsClear();
}

bool TF_Recepcao_Produto::DocumentoNaConsistenciaEntrada() {
  return !ValorConsulta(
              recepcao_sql::kDocumentoNaConsistencia.Linhas(),
              ValoresDocumento(QStringLiteral("NUMERO_DOCUMENTO")))
              .IsClear();
}

void TF_Recepcao_Produto::ValidaEntidadesAtivas() {
  struct Cadastro {
    const char* campo;
    const char* tabela;
    const char* chave;
    const char* naoCadastrado;
    const char* inativo;
  };
  // The carrier and the farmer are entities too: their active flag is their entity's.
  static const Cadastro cadastros[] = {
      {"Código Entidade", "KESTO_VEN.ENTIDADE", "CODIGO_ENTIDADE", "Atenção! Entidade %1 não cadastrada no Sistema. ",
       "Atenção! Essa Entidade encontra-se inativada no Sistema. "},
      {"SEQUENCIAL_TRANSPORTADORA", "KESTO_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA",
       "Atenção! Transportadora %1 não cadastrada no Sistema. ",
       "Atenção! Essa Transportadora encontra-se inativada no Sistema. "},
      {"CODIGO_PECUARISTA", "KESTO_VEN.ENTIDADE", "CODIGO_ENTIDADE", "Atenção! Pecuarista %1 não cadastrado no Sistema. ",
       "Atenção! Esse Pecuarista encontra-se inativado no Sistema. "},
  };
  const QString verificar = QStringLiteral("Verificar o Cadastro de Entidades! ");
  for (const Cadastro& c : cadastros) {
    TField* f = MainTable->FieldByName(QString::fromUtf8(c.campo));
    if (!Definido(f)) continue;
    const Variant id =
        BuscaValorCampo(QLatin1String(c.tabela), QStringLiteral("ID_ENTIDADE"), QLatin1String(c.chave), QString(), f->Value());
    if (id.IsClear()) RecusaErro(QString::fromUtf8(c.naoCadastrado).arg(f->AsString()) + verificar);
    if (EntidadeAtiva(id.AsDouble()) == 0) RecusaErro(QString::fromUtf8(c.inativo) + verificar);
  }
}
