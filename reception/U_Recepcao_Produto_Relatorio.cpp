// The reception report of the list form: the header of the reception, one
// group per product with the weights of its boxes and material lines and the
// product's totals (with the boxes at or above and below the product's net
// weight), and the reception's grand total.

#include <optional>

#include "framework/U_KESTO.h"
#include "platform/data/DBTables.h"
#include "platform/print/ReportOutput.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "reception/U_Recepcao_Produto.h"
#include "framework/FormularioTemporario.h"
#include "reception/U_RDivergenciaRecepcaoFisica.h"
#include "reception/sql/TextosLista.h"

namespace recepcao_relatorio {

const QString kFormatoPeso = QStringLiteral("#,0.000");

// The weight of a row that is at or above (acima) or below the product's net weight.
std::optional<double> PesoDaFaixa(const TReportContext& ctx, bool acima, const char* campo) {
  const double peso = ctx.Value(QStringLiteral("PESO")).AsDouble();
  const double liquido = ctx.Value(QStringLiteral("PESO_LIQUIDO")).AsDouble();
  if ((peso >= liquido) != acima) return std::nullopt;
  return ctx.Value(QLatin1String(campo)).AsDouble();
}

}  // namespace recepcao_relatorio

using namespace recepcao_relatorio;

void TF_Recepcao_Produto::MontaRelatorio() {
  ppReport = std::make_unique<TReport>();
  TReport& r = *ppReport;
  r.Page.Margins = {6.35, 6.35, 6.35, 6.35};
  r.BeforePrint = [this](TReport&) {
    if (!logotipoCarregado_) {
      logotipo_ = RetornaLogotipoEmpresa();
      logotipoCarregado_ = true;
    }
  };
  r.AfterPrint = [this](TReport& report, TReportDevice device) { ppReportAfterPrint(report, device); };
  TQuery* cab = Q_RelatorioCabecalho;
  auto valor = [cab](const char* campo) {
    return [cab, campo](const TReportContext&) {
      return cab->Active() ? cab->FieldByName(QLatin1String(campo))->DisplayText() : QString();
    };
  };

  // Header.
  TReportBand& topo = r.PageHeader(66);
  TRImage& logo = topo.AddImage({0, 0, 34, 16});
  topo.AddExpr({38, 2, 150, 8},
               [cab](const TReportContext&) {
                 return QStringLiteral("Recepção de Produtos - ") +
                        (cab->Active() ? cab->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsString() : QString());
               })
      .SetBold()
      .SetPointSize(12);
  struct Linha {
    double x, y;
    const char* rotulo;
    const char* campo;
    double largura;
  };
  const Linha linhas[] = {
      {0, 18, "Tipo Recepção :", "TIPO_RECEPCAO", 118},
      {120, 18, "Código :", "ID_RECEPCAO_PRODUTO", 77},
      {0, 23, "Entidade :", "ENTIDADE", 118},
      {120, 23, "Série :", "SERIE", 77},
      {0, 28, "Pedido :", "PEDIDO", 118},
      {120, 28, "Empresa :", "EMPRESA", 77},
      {0, 33, "Documento Entrada :", "DOCUMENTO_ENTRADA", 118},
      {120, 33, "Data Recepção :", "DATA_RECEPCAO", 77},
      {0, 38, "Ordem Compra :", "ORDEM_COMPRA", 118},
      {0, 43, "Motivo Devolução :", "MOTIVO_DEVOLUCAO", 197},
      {0, 48, "Almoxarifado :", "ALMOXARIFADO", 197},
      {0, 53, "Transportadora :", "TRANSPORTADORA", 197},
  };
  for (const Linha& l : linhas) {
    topo.AddLabel({l.x, l.y, 34, 5}, QString::fromUtf8(l.rotulo)).SetBold();
    topo.AddExpr({l.x + 35, l.y, std::min(l.largura, 197 - l.x) - 35, 5}, valor(l.campo));
  }
  TRLabel& rotuloPlaca = topo.AddLabel({120, 38, 34, 5}, QStringLiteral("Placa Veículo :"));
  rotuloPlaca.SetBold();
  TRExpr& placa = topo.AddExpr({155, 38, 42, 5}, valor("PLACA_VEICULO"));
  topo.AddLabel({0, 58, 34, 5}, QStringLiteral("Observações :")).SetBold();
  topo.AddExpr({35, 58, 162, 5}, valor("OBSERVACAO")).SetStretch();
  topo.BeforePrint = [this, cab, &logo, &rotuloPlaca, &placa](TReportBand&, const TReportContext&) {
    logo.Picture = logotipo_;
    const bool temPlaca = cab->Active() && !Trim(cab->FieldByName(QStringLiteral("PLACA_VEICULO"))->AsString()).isEmpty();
    rotuloPlaca.Visible = temPlaca;
    placa.Visible = temPlaca;
  };

  TReportBand& titulos = r.ColumnHeader(7);
  titulos.AddRule(0.5, 0.3);
  titulos.AddLabel({8, 1.5, 50, 5}, QStringLiteral("Caixa")).SetBold();
  titulos.AddLabel({70, 1.5, 25, 5}, QStringLiteral("Peças")).SetBold().AlignRight();
  titulos.AddLabel({100, 1.5, 30, 5}, QStringLiteral("Peso (Kg)")).SetBold().AlignRight();

  // One group per product.
  TReportGroup& produto = r.AddGroup(QStringLiteral("CODIGO_PRODUTO"));
  TReportBand& cabecalhoProduto = produto.Header(7);
  cabecalhoProduto.AddLabel({0, 1, 20, 5}, QStringLiteral("Produto :")).SetBold();
  cabecalhoProduto
      .AddExpr({20, 1, 170, 5},
               [](const TReportContext& ctx) {
                 return ctx.Text(QStringLiteral("CODIGO_PRODUTO")) + QStringLiteral(" - ") +
                        ctx.Text(QStringLiteral("DESCRICAO_PRODUTO"));
               })
      .SetBold();

  TReportBand& caixa = r.Detail(4.5);
  caixa.AddField({8, 0, 50, 4.5}, QStringLiteral("NUMERO_CAIXA"));
  caixa.AddField({70, 0, 25, 4.5}, QStringLiteral("QUANTIDADE"), QStringLiteral("#,0")).AlignRight();
  caixa.AddField({100, 0, 30, 4.5}, QStringLiteral("PESO"), kFormatoPeso).AlignRight();

  // Totals: boxes, pieces, weight and the average box weight, for a product
  // (with the boxes at or above and below its net weight) and for the whole
  // reception.
  auto totais = [](TReportBand& banda, const QString& titulo, double y) {
    banda.AddLabel({0, y, 40, 5}, titulo).SetBold();
    banda.AddLabel({40, y, 14, 5}, QStringLiteral("Caixas:"));
    banda.AddCalc({54, y, 12, 5}, TCalcKind::Count, QString(), QStringLiteral("#,0")).AlignRight();
    banda.AddLabel({70, y, 12, 5}, QStringLiteral("Peças"));
    banda.AddCalc({80, y, 15, 5}, TCalcKind::Sum, QStringLiteral("QUANTIDADE"), QStringLiteral("#,0")).AlignRight();
    banda.AddCalc({100, y, 30, 5}, TCalcKind::Sum, QStringLiteral("PESO"), kFormatoPeso).AlignRight();
    banda.AddLabel({135, y, 20, 5}, QStringLiteral("Média Cx:"));
    banda.AddCalc({155, y, 30, 5}, TCalcKind::Average, QStringLiteral("PESO"), kFormatoPeso).AlignRight();
  };
  TReportBand& rodapeProduto = produto.Footer(18);
  rodapeProduto.AddRule(0.3, 0.1);
  totais(rodapeProduto, QStringLiteral("Total do Produto:"), 1);
  const struct {
    const char* titulo;
    bool acima;
    double y;
  } faixas[] = {{"Acima Peso Líquido:", true, 6.5}, {"Abaixo Peso Líquido", false, 11.5}};
  for (const auto& f : faixas) {
    rodapeProduto.AddLabel({40, f.y, 40, 5}, QString::fromUtf8(f.titulo));
    TRCalc& pecas = rodapeProduto.AddCalc({80, f.y, 15, 5}, TCalcKind::Sum, QString(), QStringLiteral("#,0"));
    pecas.AlignRight();
    pecas.ValueOf = [acima = f.acima](const TReportContext& ctx) { return PesoDaFaixa(ctx, acima, "QUANTIDADE"); };
    TRCalc& peso = rodapeProduto.AddCalc({100, f.y, 30, 5}, TCalcKind::Sum, QString(), kFormatoPeso);
    peso.AlignRight();
    peso.ValueOf = [acima = f.acima](const TReportContext& ctx) { return PesoDaFaixa(ctx, acima, "PESO"); };
  }

  TReportBand& resumo = r.Summary(9);
  resumo.AddRule(1, 0.3);
  totais(resumo, QStringLiteral("Total Geral:"), 2.5);

  TReportBand& rodape = r.PageFooter(7);
  rodape.AddRule(0.5, 0.2);
  rodape.AddLabel({0, 1.5, 70, 5}, QStringLiteral("Kesto - Sistemas Corporativos"));
  rodape.AddLabel({72, 1.5, 16, 5}, QStringLiteral("Emissão:"));
  rodape.AddSystem({88, 1.5, 24, 5}, TSysField::Date, QStringLiteral("dd/mm/yyyy"));
  rodape.AddSystem({115, 1.5, 25, 5}, TSysField::PageNumber, QStringLiteral("Pag.: %1"));
  rodape.AddExpr({142, 1.5, 55, 5}, [](const TReportContext&) { return QStringLiteral("Usuário: ") + RetornaUsuarioBanco(); });

  r.SetDataSet(Q_RelatorioItens);
}

void TF_Recepcao_Produto::B_ImprimeClick(TObject*) {
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  const Variant id = MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value();
  if (!ppReport) MontaRelatorio();
  for (TQuery* q : {Q_RelatorioCabecalho, Q_RelatorioItens}) {
    q->Close();
    q->ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetValue(id);
    q->Open();
  }
  ppReport->Title = QStringLiteral("Recepção de Produtos - ") + id.AsString();
  struct Fecha {
    TF_Recepcao_Produto* f;
    ~Fecha() {
      f->Q_RelatorioCabecalho->Close();
      f->Q_RelatorioItens->Close();
    }
  } fecha{this};
  ppReport->Preview(this);
  // The list shows the printed mark.
  ReabreLista(id);
}

void TF_Recepcao_Produto::ppReportAfterPrint(TReport&, TReportDevice) {
  TQuery q;
  q.SQL.Assign(recepcao_sql::kMarcaImpresso.Linhas());
  q.ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))
      .SetValue(Q_RelatorioCabecalho->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value());
  q.ExecSQL();
}

void TF_Recepcao_Produto::B_RelDivergenciasClick(TObject*) {
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  FormularioTemporario<TF_RDivergenciaRecepcaoFisica> f(TForm::Create<TF_RDivergenciaRecepcaoFisica>(this));
  f->VisualizaRecepcao(MainTable->FieldByName(QStringLiteral("Código Empresa"))->Value(),
                       MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value(),
                       MainTable->FieldByName(QStringLiteral("Data Recepção"))->AsDateTime());
}
