// The item lines: one per report row, each behind the window test, and what
// follows each (page totals, the next row, the form's kept values, the
// "DIVERSOS" decision).

#include "platform/data/DBTables.h"
#include "platform/host/CertificadoInspecao.h"
#include "printing/ExecucaoImpressao.h"
#include "platform/rtl/SysUtils.h"
#include "printing/PassosBanco.h"

namespace impressao {

namespace {

// The item columns of the report, looked up once: the fields stay while the query is open.
struct ColunasItem {
  explicit ColunasItem(const Execucao& x)
      : descricao(x.Coluna("DESCRICAO")),
        peso(x.Coluna("PESO")),
        quantidade(x.Coluna(x.layout.colunaQuantidade)),
        natureza(x.Coluna(x.layout.colunaNatureza)) {}
  TField *descricao, *peso, *quantidade, *natureza;
};

// The item's second line, when the form asks for it and the row has its text.
void ImprimeSegundaLinha(Execucao& x) {
  const SegundaLinha& s = x.layout.segundaLinha;
  if (!s.campo || !x.f.CheckBox1->Checked()) return;
  const QString texto = Trim(x.Texto(s.campo));
  if (texto.isEmpty()) return;
  ++x.L;
  x.Imprime(x.L, s.coluna, x.layout.fonteItem, texto.leftJustified(s.largura, QLatin1Char(s.preenchimento)));
  x.ultimaLinhaItem = x.L;
}

void MarcaLinha(const Execucao& x, const QString& tipo) {
  MarcaLotesPorLinha(*x.layout.marcacao.sql, x.Coluna("SEQUENCIAL_PEDIDO")->Value(),
                     x.Coluna("SEQUENCIAL_PRODUTO")->Value(), tipo, x.f.NumeroDocumento);
}

}  // namespace

void MarcaLinhasAntesDosItens(Execucao& x) {
  TQuery& relatorio = *x.f.Q_Relatorio;
  const QString tipo = TipoDocumento(*x.f.AdrockRadioGroup1);
  for (relatorio.First(); !relatorio.Eof(); relatorio.Next()) MarcaLinha(x, tipo);
  relatorio.First();
}

void ImprimeItens(Execucao& x) {
  const Layout& l = x.layout;
  TQuery& relatorio = *x.f.Q_Relatorio;
  if (relatorio.Eof()) return;
  const ColunasItem c(x);
  const Variante& v = x.V();
  while (!relatorio.Eof()) {
    ++x.itens;
    if (l.marcacao.uso == Marcacao::PorItem) MarcaLinha(x, TipoDocumento(*x.f.AdrockRadioGroup1));
    TestaJanela(x, true, ContextoBloco::DuranteItens);
    const double peso = c.peso->AsFloat(), quantidade = c.quantidade->AsFloat();
    const QString descricao = c.descricao->AsString();
    x.Imprime(x.L, v.descricao, l.fonteDescricao < 0 ? l.fonteItem : l.fonteDescricao,
              l.corteDescricao > 0 ? descricao.left(l.corteDescricao) : descricao);
    x.Imprime(x.L, v.peso, l.fonteItem, Peso(peso, l.larguraPeso));
    x.Imprime(x.L, v.quantidade, l.fonteItem, Quantidade(quantidade, l.larguraQuantidade));
    x.Imprime(x.L, v.natureza, l.fonteItem, c.natureza->AsString());
    x.ultimaLinhaItem = x.L;
    ImprimeSegundaLinha(x);
    if (l.ganchos.aposLinhaItem) l.ganchos.aposLinhaItem(x);
    x.totalQuantidade += quantidade;
    x.totalPeso += peso;
    relatorio.Next();
    ++x.L;
    if (l.guardaNoFormulario) {
      x.f.ConsignatarioGuardado = x.consignatario;
      x.f.DestinoGuardado = x.destino;
      x.f.TotalQuantidadeGuardado = x.totalQuantidade;
      x.f.TotalPesoGuardado = x.totalPeso;
    }
    x.f.VerificaDiversos();
    if (l.observacao.estilo == EstiloObservacao::Reserva) ObservacaoNaFaixa(x);
  }
  const FimDosItens& fim = l.fimDosItens;
  if (fim.texto && x.itens >= fim.minimoItens)
    x.Imprime(x.ultimaLinhaItem, fim.coluna, fim.fonte, QString::fromUtf8(fim.texto));
}

}  // namespace impressao
