// The item lines: one per report row, each behind the window test, and what
// follows each (page totals, the next row, the form's kept values, the
// "DIVERSOS" decision).

#include <QScopeGuard>

#include "platform/data/DBTables.h"
#include "platform/host/CertificadoInspecao.h"
#include "printing/ExecucaoImpressao.h"
#include "platform/rtl/SysUtils.h"
#include "printing/PassosBanco.h"

namespace impressao {

namespace {

// The item columns of the query, looked up once: the fields stay while the query is open.
struct CamposItem {
  explicit CamposItem(const Execucao& x)
      : descricao(x.Coluna(x.layout.colunas.descricao)),
        peso(x.Coluna(x.layout.colunas.peso)),
        quantidade(x.Coluna(x.layout.colunas.quantidade)),
        natureza(x.Coluna(x.layout.colunas.natureza)) {}
  TField *descricao, *peso, *quantidade, *natureza;
};

// The item's second line, when the form asks for it and the row has its text.
void ImprimeSegundaLinha(Execucao& x) {
  const SegundaLinha& s = x.layout.segundaLinha;
  if (!s.campo || !x.f().CheckBox1->Checked()) return;
  const QString texto = Trim(x.Texto(s.campo));
  if (texto.isEmpty()) return;
  ++x.L;
  x.Imprime(x.L, s.coluna, x.layout.fonteItem, texto.leftJustified(s.largura, QLatin1Char(s.preenchimento)));
  x.ultimaLinhaItem = x.L;
}

// A report holds a row per product line, so one order item can come back
// in many rows: its lots are marked once for the document, with the same
// statement and binds, which leaves them as marking every row would.
void MarcaLinha(Execucao& x, const QString& tipo) {
  const Variant pedido = x.Coluna("SEQUENCIAL_PEDIDO")->Value(), produto = x.Coluna("SEQUENCIAL_PRODUTO")->Value();
  const auto inteiro = [](const Variant& v) { return v.IsNull() ? qint64(0) : qint64(v.AsInteger()); };
  if (!x.marcados.insert({inteiro(pedido), inteiro(produto), tipo}).second) return;
  MarcaLotesPorLinha(*x.layout.marcacao.sql, pedido, produto, tipo, x.f().NumeroDocumento);
}

}  // namespace

void TestaNota(Execucao& x) {
  if (!x.layout.porNota.ativo) return;
  TQuery& relatorio = x.consulta;
  const double nota = x.Coluna("NOTAS")->AsFloat();
  if (nota == x.notaAtual) return;
  // The closing document's block shows that invoice: its last row, not the
  // first row of the next one.
  relatorio.Prior();
  ImprimeBloco(x, ContextoBloco::TrocaNota);
  relatorio.Next();
  x.L = x.F;
  x.Descarrega();
  x.rd.NovaPagina();
  x.totalQuantidade = x.totalPeso = 0;
  x.itensNota = 0;
  x.cortados.clear();  // the next invoice is a document of its own
  x.notaAtual = nota;
  CapturaNota(x);
}

void MarcaLinhasAntesDosItens(Execucao& x) {
  TQuery& relatorio = x.consulta;
  const QString tipo = TipoDocumento(*x.f().AdrockRadioGroup1);
  for (relatorio.First(); !relatorio.Eof(); relatorio.Next()) MarcaLinha(x, tipo);
  relatorio.First();
}

void ImprimeItens(Execucao& x) {
  const Layout& l = x.layout;
  TQuery& relatorio = x.consulta;
  if (relatorio.Eof()) return;
  // A grid the host shows over the item query (the stand-alone form's) is
  // not redrawn at every row; it shows where the walk ended once it is done.
  relatorio.DisableControls();
  const auto religa = qScopeGuard([&relatorio] { relatorio.EnableControls(); });
  const CamposItem c(x);
  const Variante& v = x.V();
  while (!relatorio.Eof()) {
    TestaNota(x);
    ++x.itens;
    ++x.itensNota;
    if (l.marcacao.uso == Marcacao::PorItem) MarcaLinha(x, TipoDocumento(*x.f().AdrockRadioGroup1));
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
    const bool fimDaNota = l.observacao.gatilho == GatilhoPassagem::LinhasRestantesOuFimDaNota &&
                           x.Coluna("QTDE_ITEM_NOTA")->AsInteger() == x.itensNota;
    relatorio.Next();
    ++x.L;
    if (l.guardaNoFormulario) {
      TF_CertificadoInspecao& f = x.f();
      f.ConsignatarioGuardado = x.consignatario;
      f.DestinoGuardado = x.destino;
      f.TotalQuantidadeGuardado = x.totalQuantidade;
      f.TotalPesoGuardado = x.totalPeso;
    }
    if (x.certificado) x.certificado->VerificaDiversos();
    if (l.observacao.estilo == EstiloObservacao::Reserva) ObservacaoNaFaixa(x);
    if (l.observacao.estilo == EstiloObservacao::Passagens) PassagemNaFaixa(x, fimDaNota);
  }
  const FimDosItens& fim = l.fimDosItens;
  if (fim.texto && x.itens >= fim.minimoItens)
    x.Imprime(x.ultimaLinhaItem, fim.coluna, fim.fonte, QString::fromUtf8(fim.texto));
}

}  // namespace impressao
