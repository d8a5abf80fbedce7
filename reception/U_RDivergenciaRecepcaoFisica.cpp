#include "reception/U_RDivergenciaRecepcaoFisica.h"

#include <QScopeGuard>

#include "framework/PesquisaGlobal.h"
#include "framework/U_KESTO.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/sql/TextosLista.h"

namespace recepcao_divergencia {

const QString kTodas = QStringLiteral("<Todas>");
const QString kFormatoPecasDivergencia = QStringLiteral("#,0");
const QString kFormatoPesoDivergencia = QStringLiteral("#,0.0000");

// The ten quantity and weight columns a group and the report sum, and where
// they print.
struct TColunaSomada {
  const char* campo;
  double x, largura;
  bool peso;
};
constexpr TColunaSomada kColunasSomadas[] = {
    {"QTDE_NOTA", 70, 12, false},            {"PESO_NOTA", 82, 18, true},
    {"QTDE_RECEPCAO", 100, 12, false},       {"PESO_RECEPCAO", 112, 18, true},
    {"QTDE_NF_COMPLEMENTO", 164, 10, false}, {"PESO_NF_COMPLEMENTO", 174, 17, true},
    {"QTDE_NF_DEVOLUCAO", 191, 10, false},   {"PESO_NF_DEVOLUCAO", 201, 17, true},
    {"DIFERENCA_QTDE", 218, 12, false},      {"DIFERENCA_PESO", 230, 18, true},
};

// The values the reception queries read: the company and, when both dates
// are set, the period.
TValoresPesquisa ValoresRecepcoes(const TF_RDivergenciaRecepcaoFisica& f) {
  const bool periodo = !f.edtDataInicial->IsEmpty() && !f.edtDataFinal->IsEmpty();
  return {{QStringLiteral("EMPRESA"), f.EmpresaSelecionada()},
          {QStringLiteral("PERIODO"), Variant(periodo ? 1 : 0)},
          {QStringLiteral("DATA_INICIAL"), Variant::FromDate(f.edtDataInicial->Date())},
          {QStringLiteral("DATA_FINAL"), Variant::FromDate(f.edtDataFinal->Date())}};
}

}  // namespace recepcao_divergencia

using namespace recepcao_divergencia;
using namespace recepcao_produto;

TF_RDivergenciaRecepcaoFisica::TF_RDivergenciaRecepcaoFisica(QObject* owner) : TF_Print_Form5(owner) {
  setObjectName(QStringLiteral("F_RDivergenciaRecepcaoFisica"));
  SetCaption(QStringLiteral("EST11 - Divergências da Recepção Física"));
  SetClientSize(520, 200);

  lblEmpresa = new TLabel(this, QStringLiteral("lblEmpresa"), QStringLiteral("Empresa"));
  lblEmpresa->SetBounds(12, 48, 200, 16);
  cbEmpresa = new TComboBox(this, QStringLiteral("cbEmpresa"));
  cbEmpresa->SetStyle(TComboBoxStyle::csDropDownList);
  cbEmpresa->SetBounds(12, 64, 496, 22);
  lblPeriodo = new TLabel(this, QStringLiteral("lblPeriodo"), QStringLiteral("Período"));
  lblPeriodo->SetBounds(12, 94, 100, 16);
  edtDataInicial = new TDateEdit(this, QStringLiteral("edtDataInicial"));
  edtDataInicial->SetBounds(12, 110, 110, 22);
  lblAte = new TLabel(this, QStringLiteral("lblAte"), QStringLiteral("até"));
  lblAte->SetBounds(128, 114, 22, 16);
  edtDataFinal = new TDateEdit(this, QStringLiteral("edtDataFinal"));
  edtDataFinal->SetBounds(152, 110, 110, 22);
  lblTituloRecepcao = new TLabel(this, QStringLiteral("lblTituloRecepcao"), QStringLiteral("Recepção"));
  lblTituloRecepcao->SetBounds(12, 140, 100, 16);
  edtRecepcao = new TNumEdit(this);
  edtRecepcao->setObjectName(QStringLiteral("edtRecepcao"));
  edtRecepcao->setGeometry(12, 156, 90, 22);
  edtRecepcao->SetDecimals(0);
  edtRecepcao->SetShowSeparator(false);
  edtRecepcao->SetValue(0);
  btnRecepcao = new TSpeedButton(this, QStringLiteral("btnRecepcao"), QStringLiteral("..."));
  btnRecepcao->SetBounds(104, 156, 24, 22);
  btnRecepcao->SetHint(QStringLiteral("Pesquisa as recepções (F3)"));
  lblRecepcao = new TLabel(this, QStringLiteral("lblRecepcao"), kTodas);
  lblRecepcao->SetBounds(134, 160, 374, 16);

  Q_Empresa = new TQuery(this);
  Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
  Q_Empresa->SQL.Assign(recepcao_sql::kEmpresasPorNome.Linhas());
  Q_Relatorio = new TQuery(this);
  Q_Relatorio->setObjectName(QStringLiteral("Q_Relatorio"));
  Q_Relatorio->SQL.Assign(recepcao_sql::kDivergencias.Linhas());
  MontaRelatorio();

  btnRecepcao->OnClick = Bind(this, &TF_RDivergenciaRecepcaoFisica::btnRecepcaoClick);
  edtRecepcao->OnExit = [this](QObject*) { edtRecepcaoExit(this); };
  edtRecepcao->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_F3) {
      key = 0;
      btnRecepcaoClick(this);
    }
  };
  OnShow = Bind(this, &TF_RDivergenciaRecepcaoFisica::FormShow);
}

TF_RDivergenciaRecepcaoFisica::~TF_RDivergenciaRecepcaoFisica() { edtRecepcao->OnExit = nullptr; }

void TF_RDivergenciaRecepcaoFisica::AbreEmpresas(const Variant& escolhida) {
  Q_Empresa->Close();
  Q_Empresa->Open();
  PreencheEmpresas(*Q_Empresa, *cbEmpresa, escolhida);
}

Variant TF_RDivergenciaRecepcaoFisica::EmpresaSelecionada() const { return EmpresaDaCaixa(*Q_Empresa, *cbEmpresa); }

void TF_RDivergenciaRecepcaoFisica::FormShow(TObject*) {
  AbreEmpresas(RetornaEmpresaAtual());
  const TDateTime hoje = Date();
  edtDataInicial->SetDate(hoje);
  edtDataFinal->SetDate(hoje);
}

void TF_RDivergenciaRecepcaoFisica::B_VisualizaClick(TObject*) { Executa(false); }
void TF_RDivergenciaRecepcaoFisica::B_ImprimeClick(TObject*) { Executa(true); }

void TF_RDivergenciaRecepcaoFisica::Executa(bool imprime) {
  auto recusa = [](TDateEdit* caixa, const QString& texto) {
    MensagemAviso(texto);
    if (caixa->CanFocus()) caixa->SetFocus();
    Abort();
  };
  if (edtDataInicial->IsEmpty())
    recusa(edtDataInicial, QStringLiteral("ATENÇÃO! É necessário informar a Data inicial. Por favor verifique."));
  if (edtDataFinal->IsEmpty())
    recusa(edtDataFinal, QStringLiteral("ATENÇÃO! É necessário informar a Data final. Por favor verifique."));
  if (edtDataFinal->Date() < edtDataInicial->Date())
    recusa(edtDataInicial,
           QStringLiteral("ATENÇÃO! A Data Inicial deverá ser menor ou igual a Data Final. Por favor verifique."));

  AbreRelatorio(EmpresaSelecionada(), Variant(edtRecepcao->Value()), edtDataInicial->Date(), edtDataFinal->Date());
  const auto fecha = qScopeGuard([this] { Q_Relatorio->Close(); });
  if (imprime) {
    TPrintOptions options = PrintOptions;
    if (options.OutputFile.isEmpty() && options.PrinterName.isEmpty()) options.ShowDialog = true;
    options.Parent = this;
    ppReport1->Print(options);
  } else {
    ppReport1->Preview(this);
  }
}

void TF_RDivergenciaRecepcaoFisica::AbreRelatorio(const Variant& empresa, const Variant& idRecepcao, TDateTime inicial,
                                                  TDateTime final_) {
  TQuery& q = *Q_Relatorio;
  q.Close();
  q.ParamByName(QStringLiteral("P_CODIGO_EMPRESA")).SetValue(empresa);
  q.ParamByName(QStringLiteral("P_ID_RECEPCAO_PRODUTO")).SetValue(idRecepcao);
  q.ParamByName(QStringLiteral("P_DATA_INICIAL")).SetAsDate(inicial);
  q.ParamByName(QStringLiteral("P_DATA_FINAL")).SetAsDate(final_);
  q.Open();
}

void TF_RDivergenciaRecepcaoFisica::VisualizaRecepcao(const Variant& empresa, const Variant& idRecepcao,
                                                      TDateTime dataRecepcao) {
  const TDateTime dia = TDateTime(Trunc(dataRecepcao));
  AbreEmpresas(empresa);
  edtDataInicial->SetDate(dia);
  edtDataFinal->SetDate(dia);
  edtRecepcao->SetValue(idRecepcao.AsDouble());
  edtRecepcaoExit(this);
  AbreRelatorio(empresa, idRecepcao, dia, dia);
  const auto fecha = qScopeGuard([this] { Q_Relatorio->Close(); });
  ppReport1->Preview(this);
}

void TF_RDivergenciaRecepcaoFisica::btnRecepcaoClick(TObject*) {
  const Variant codigo = F_PesquisaGlobal5->Open(recepcao_sql::kRecepcoesParaPesquisa.Linhas().join(u'\n'), 1, 2, 3,
                                                 pgWordSearch, QString(), ValoresRecepcoes(*this));
  if (codigo.IsClear()) return;
  edtRecepcao->SetValue(codigo.AsDouble());
  edtRecepcaoExit(this);
}

void TF_RDivergenciaRecepcaoFisica::edtRecepcaoExit(TObject*) {
  const double id = edtRecepcao->Value();
  if (id == 0) {
    lblRecepcao->SetCaption(kTodas);
    return;
  }
  TValoresConsulta valores{{QStringLiteral("CODIGO"), Variant(id)}};
  for (const TValorPesquisa& v : ValoresRecepcoes(*this)) valores.emplace_back(v.Nome, v.Valor);
  TQuery q;
  AbreConsulta(q, recepcao_sql::kEntidadeDaRecepcao.Linhas(), valores);
  if (q.IsEmpty()) {
    lblRecepcao->SetCaption(kTodas);
    MensagemAviso(QStringLiteral("Recepção inválida ou não cadastrada no Sistema!"));
    if (Visible()) edtRecepcao->setFocus();
    Abort();
  }
  lblRecepcao->SetCaption(q.Fields(0)->AsString());
}

void TF_RDivergenciaRecepcaoFisica::ppReport1BeforePrint(TReport&) {
  if (!logotipoCarregado_) {
    logotipo_ = RetornaLogotipoEmpresa();
    logotipoCarregado_ = true;
  }
  logo_->Picture = logotipo_;
  const int i = cbEmpresa->ItemIndex();
  lblEmpresaRelatorio_->Caption =
      i >= 0 && i < Q_Empresa->RecordCount()
          ? Q_Empresa->ValueAt(i, Q_Empresa->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->Index()).AsString()
          : QString();
  lblRecepcaoRelatorio_->Caption = edtRecepcao->text() + QStringLiteral(" - ") + lblRecepcao->Caption();
  lblUsuario_->Caption = QStringLiteral("Usuário: ") + RetornaUsuarioBanco();
}

void TF_RDivergenciaRecepcaoFisica::MontaRelatorio() {
  ppReport1 = std::make_unique<TReport>();
  TReport& r = *ppReport1;
  r.Title = QStringLiteral("Relatório de Divergências da Recepção Física");
  r.Page.Orientation = TReportOrientation::Landscape;
  r.Page.Margins = {6.35, 6.35, 6.35, 6.35};
  r.Font = DefaultReportFont(7);
  r.BeforePrint = [this](TReport& report) { ppReport1BeforePrint(report); };
  TQuery* q = Q_Relatorio;

  TReportBand& topo = r.PageHeader(40);
  logo_ = &topo.AddImage({0, 0, 34, 16});
  topo.AddLabel({40, 1, 200, 7}, QStringLiteral("Relatório de Divergências da Recepção Física")).SetBold().SetPointSize(12);
  topo.AddLabel({250, 1, 34, 6}, QStringLiteral("EST11")).SetBold().AlignRight();
  topo.AddLabel({40, 9, 28, 5}, QStringLiteral("Período:")).SetBold();
  topo.AddExpr({70, 9, 100, 5}, [q](const TReportContext&) {
    return q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("P_PERIODO"))->AsString() : QString();
  });
  topo.AddLabel({40, 14, 28, 5}, QStringLiteral("Empresa:")).SetBold();
  lblEmpresaRelatorio_ = &topo.AddLabel({70, 14, 180, 5}, QString());
  topo.AddLabel({40, 19, 28, 5}, QStringLiteral("Recepção Física:")).SetBold();
  lblRecepcaoRelatorio_ = &topo.AddLabel({70, 19, 180, 5}, QString());

  // Column titles: the groups over their "Pç" and "Kg".
  topo.AddRule(26, 0.3);
  struct Titulo {
    const char* texto;
    double x, largura;
    bool pecasEPeso;
  };
  const Titulo titulos[] = {
      {"Produto", 0, 54, false},    {"Tolerância", 54, 16, false}, {"Nota Fiscal", 70, 30, true},
      {"Recepção", 100, 30, true},  {"( - )", 130, 17, false},     {"( + )", 147, 17, false},
      {"NF Compl.", 164, 27, true}, {"NF Dev.", 191, 27, true},    {"Diferença", 218, 30, true},
      {"Resolução", 249, 35, false},
  };
  for (const Titulo& t : titulos) {
    TReportText& l = topo.AddLabel({t.x, 27, t.largura, 5}, QString::fromUtf8(t.texto)).SetBold();
    if (t.x > 0 && t.x < 249) l.AlignCenter();
  }
  topo.AddLabel({130, 32, 17, 5}, QStringLiteral("Ajus. Entr.")).SetBold().SetPointSize(6).AlignCenter();
  topo.AddLabel({147, 32, 17, 5}, QStringLiteral("Ajus. Sai.")).SetBold().SetPointSize(6).AlignCenter();
  for (const TColunaSomada& c : kColunasSomadas)
    topo.AddLabel({c.x, 32, c.largura, 5}, c.peso ? QStringLiteral("Kg") : QStringLiteral("Pç")).SetBold().AlignRight();
  topo.AddRule(38, 0.3);

  // One group per invoice and, inside, per reception.
  r.AddGroup(QStringLiteral("NOTA_ENTRADA"));
  TReportGroup& recepcao = r.AddGroup(QStringLiteral("ID_RECEPCAO_PRODUTO"));
  TReportBand& cabecalho = recepcao.Header(7);
  cabecalho.AddLabel({0, 1, 20, 5}, QStringLiteral("Nota Fiscal:")).SetBold();
  cabecalho.AddField({20, 1, 25, 5}, QStringLiteral("NOTA_ENTRADA"));
  cabecalho.AddLabel({48, 1, 12, 5}, QStringLiteral("Série:")).SetBold();
  cabecalho.AddField({60, 1, 15, 5}, QStringLiteral("SERIE"));
  cabecalho.AddLabel({78, 1, 22, 5}, QStringLiteral("Divergencias:")).SetBold();
  cabecalho.AddField({100, 1, 30, 5}, QStringLiteral("DIVERGENCIA"));

  TReportBand& linha = r.Detail(4.5);
  linha.AddExpr({0, 0, 54, 4.5}, [](const TReportContext& ctx) {
    return ctx.Text(QStringLiteral("CODIGO_PRODUTO")) + QStringLiteral(" - ") + ctx.Text(QStringLiteral("DESCRICAO_MATERIAL"));
  });
  linha.AddField({54, 0, 16, 4.5}, QStringLiteral("TOLERANCIA"), QStringLiteral("#,0.00%")).AlignRight();
  for (const TColunaSomada& c : kColunasSomadas)
    linha.AddField({c.x, 0, c.largura, 4.5}, QString::fromLatin1(c.campo), c.peso ? kFormatoPesoDivergencia : kFormatoPecasDivergencia).AlignRight();
  linha.AddField({130, 0, 17, 4.5}, QStringLiteral("AJUSTE_ENTRADA"), kFormatoPesoDivergencia).AlignRight();
  linha.AddField({147, 0, 17, 4.5}, QStringLiteral("AJUSTE_SAIDA"), kFormatoPesoDivergencia).AlignRight();
  linha.AddField({250, 0, 34, 4.5}, QStringLiteral("COMO_RESOLVER"));

  auto somas = [](TReportBand& banda, const QString& titulo) {
    banda.AddRule(0.3, 0.1);
    banda.AddLabel({0, 1, 54, 5}, titulo).SetBold();
    for (const TColunaSomada& c : kColunasSomadas)
      banda.AddCalc({c.x, 1, c.largura, 5}, TCalcKind::Sum, QString::fromLatin1(c.campo),
                    c.peso ? kFormatoPesoDivergencia : kFormatoPecasDivergencia)
          .AlignRight();
  };
  somas(recepcao.Footer(7), QStringLiteral("Total da Recepção:"));
  somas(r.Summary(8), QStringLiteral("Total Geral"));

  TReportBand& rodape = r.PageFooter(7);
  rodape.AddRule(0.5, 0.2);
  rodape.AddLabel({0, 1.5, 80, 5}, QStringLiteral("QUORVANE - Sistemas Corporativos"));
  lblUsuario_ = &rodape.AddLabel({90, 1.5, 80, 5}, QString());
  rodape.AddLabel({190, 1.5, 16, 5}, QStringLiteral("Emissão"));
  rodape.AddSystem({206, 1.5, 24, 5}, TSysField::Date, QStringLiteral("dd/mm/yyyy"));
  rodape.AddSystem({244, 1.5, 40, 5}, TSysField::PageNumber, QStringLiteral("Pag.: %1")).AlignRight();

  r.SetDataSet(Q_Relatorio);
}
