#include "printing/ExecucaoImpressao.h"

#include <optional>

#include "platform/data/DBTables.h"
#include "platform/host/CertificadoInspecao.h"
#include "platform/rtl/SysUtils.h"
#include "printing/FormularioCertificado.h"
#include "printing/MemoImpressao.h"
#include "printing/PassosBanco.h"

namespace impressao {

Execucao::Execucao(TF_CertificadoInspecao& form, const Layout& l)
    : f(form),
      layout(l),
      rd(l.componente == Componente::RDprint2 ? *form.RDprint2 : *form.RDprint1),
      C(l.deslocamento) {}

void Execucao::Imprime(int linha, int coluna, int fonte, const QString& texto) const {
  rd.ImpF(linha, coluna + C, clNone, fonte, texto);
}

TField* Execucao::Coluna(const char* nome) const { return f.Q_Relatorio->FieldByName(QLatin1String(nome)); }

QString Execucao::Texto(const char* coluna) const { return Coluna(coluna)->AsString(); }

namespace {

void EscreveGeometria(const Execucao& x) {
  const Geometria& g = x.layout.geometria;
  if (g.espacamento >= 0) x.rd.EspacamentoLinhas = std::uint8_t(g.espacamento);
  if (g.linhas > 0) x.rd.TamanhoQteLinhas = g.linhas;
  if (g.colunas > 0) x.rd.TamanhoQteColunas = g.colunas;
  if (g.tamanho >= 0) x.rd.FonteTamanhoPadrao = TFonteTamanho(g.tamanho);
}

// The edible check chooses the layout; a document without products ends here.
void EscolheVariante(Execucao& x) {
  const Layout& l = x.layout;
  bool comestivel = true;
  if (l.comestivel.forma == Verificacao::PorPedido)
    comestivel = ComestivelPorPedido(*l.comestivel.sql, x.Coluna("SEQUENCIAL_PEDIDO")->Value()) == 1.0;
  else if (l.comestivel.forma == Verificacao::PorListaChaves)
    comestivel = ComestivelListaChaves(*l.comestivel.sql) == 1;
  x.comestivel = comestivel;
  if (l.varianteDoLayoutGuia)
    x.variante = x.f.LayoutGuia != 0 ? 1 : 0;
  else
    x.variante = comestivel || l.variantes[1].N == 0 ? 0 : 1;
  x.F = x.V().F;
  x.N = x.V().N;
  x.L = x.F;
}

QString Substituido(const TEdit& edit, Substituto regra, const QString& daLinha) {
  const QString texto = edit.Text();
  if (regra == Substituto::NaoVazio && !texto.isEmpty()) return texto;
  if (regra == Substituto::NaoEmBranco && !Trim(texto).isEmpty()) return texto;
  if (regra == Substituto::AparadoNaoEmBranco && !Trim(texto).isEmpty()) return Trim(texto);
  return daLinha;
}

void CapturaDocumento(Execucao& x) {
  const Capturas& c = x.layout.capturas;
  TF_CertificadoInspecao& f = x.f;
  f.Q_Relatorio->First();
  x.consignatario = Substituido(*f.edit_consignatario, c.consignatario, x.Texto("CONSIGNATARIO"));
  if (c.larguraConsignatario > 0) x.consignatario.truncate(c.larguraConsignatario);
  x.destino = x.Texto("DESTINO");
  x.remetente = Substituido(*f.edit_remetente, c.remetente, x.Texto("REMETENTE"));
  x.embarcador = Substituido(*f.edit_embarcador, c.embarcador, x.Texto(c.colunaEmbarcador));
  if (c.prefixoEmpresa) {
    const QString prefixo = x.Texto(c.prefixoEmpresa) + QStringLiteral(" - ");
    x.remetente.prepend(prefixo);
    x.embarcador.prepend(prefixo);
  }
  const TDateTime emissao = f.edit_data_emissao->Date();
  if (c.data != FonteData::Hoje && c.data != FonteData::Faturamento && emissao > 0)
    x.data = emissao;
  else if (TField* linha = c.data == FonteData::EmissaoOuLinha ? x.Coluna("DATA_EMISSAO") : nullptr)
    // A report without rows (or a row without its date) dates the document
    // today rather than at the calendar's epoch.
    x.data = linha->IsNull() ? Date() : linha->AsDateTime();
  else if (c.data == FonteData::EmissaoOuFaturamento || c.data == FonteData::Faturamento)
    x.data = DataFaturamento(x.Coluna("CODIGO_EMPRESA")->Value());
  else
    x.data = Date();
  const Observacao& o = x.layout.observacao;
  if (o.estilo == EstiloObservacao::Reserva) ReservaObservacao(x);
  if (o.estilo == EstiloObservacao::PedacosFixos && o.antesDosItens) TomaObservacao(x);
  if (x.layout.ganchos.aposCaptura) x.layout.ganchos.aposCaptura(x);
}

}  // namespace

void Executa(void* formVariable, const Layout& layout) {
  Execucao x(LeFormularioCertificado(formVariable, layout.rotina), layout);
  const auto metodo = FixaMetodoFaturamento();
  if (layout.deslocamentoSoNoMetodoC && !MetodoFaturamentoC()) x.C = 0;
  if (!layout.geometria.aposVerificacao) EscreveGeometria(x);
  EscolheVariante(x);
  if (layout.geometria.aposVerificacao) EscreveGeometria(x);
  CapturaDocumento(x);
  // The memo holds the joined text while the document prints and gets its
  // exact text back however the run ends.
  std::optional<TMemoTextScope> memo;
  if (const MemoNaImpressao m = layout.observacao.memo; m != MemoNaImpressao::Intacto)
    memo.emplace(*x.f.Memo1, MemoComObservacao(*x.f.Memo1, x.Texto("OBSERVACAO_CERTIFICADO"),
                                                m == MemoNaImpressao::AparadoComObservacao ? MemoNaJuncao::Aparado
                                                                                           : MemoNaJuncao::ComoEsta));
  if (layout.marcacao.uso == Marcacao::PorDocumento && !x.f.Q_Relatorio->IsEmpty())
    MarcaLotesPorDocumento(*layout.marcacao.sql, TipoDocumento(*x.f.AdrockRadioGroup1), x.f.NumeroDocumento);
  if (layout.marcacao.uso == Marcacao::PorLinhaAntesDosItens) MarcaLinhasAntesDosItens(x);
  ImprimeItens(x);
  ImprimeObservacao(x);
  if (layout.ganchos.antesDoFim) layout.ganchos.antesDoFim(x);
  ImprimeBloco(x, ContextoBloco::Final);
  if (layout.ganchos.aoTerminar) layout.ganchos.aoTerminar(x);
}

}  // namespace impressao
