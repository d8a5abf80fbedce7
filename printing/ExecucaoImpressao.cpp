#include "printing/ExecucaoImpressao.h"

#include <cstring>
#include <optional>

#include "framework/U_KESTO.h"
#include "platform/data/DBTables.h"
#include "platform/host/CertificadoInspecao.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "printing/FormularioCertificado.h"
#include "printing/MemoImpressao.h"
#include "printing/PassosBanco.h"

namespace impressao {

Execucao::Execucao(TF_CertificadoInspecao& form, const Layout& l)
    : formulario(form),
      certificado(&form),
      avulsa(nullptr),
      layout(l),
      rd(l.componente == Componente::RDprint2 ? *form.RDprint2 : *form.RDprint1),
      consulta(*form.Q_Relatorio),
      empresa(*form.Q_Empresa),
      memo(*form.Memo1),
      C(l.deslocamento) {}

// The stand-alone form has one report.
Execucao::Execucao(TF_CertificadoInspecaoAvulsa& form, const Layout& l)
    : formulario(form),
      certificado(nullptr),
      avulsa(&form),
      layout(l),
      rd(*form.RDprint1),
      consulta(*form.Q_Certificado_Avulsa),
      empresa(*form.Q_Empresa),
      memo(*form.Memo1),
      C(l.deslocamento) {}

TF_CertificadoInspecao& Execucao::f() const {
  if (!certificado)
    throw Exception(QStringLiteral("%1: o formulário avulso não tem os campos do certificado.")
                        .arg(QLatin1String(layout.rotina)));
  return *certificado;
}

void Execucao::Imprime(int linha, int coluna, int fonte, const QString& texto) const {
  const int deslocamento = layout.deslocamentoDoFormulario ? f().DeslocamentoColuna : C;
  rd.ImpF(linha, coluna + deslocamento, clNone, fonte, texto);
}

TField* Execucao::Coluna(const char* nome) const { return consulta.FieldByName(QLatin1String(nome)); }

QString Execucao::Texto(const char* coluna) const { return Coluna(coluna)->AsString(); }

TEdit& Execucao::Edicao(const char* nome) const {
  for (const auto& [chave, edit] : edicoes)
    if (std::strcmp(chave, nome) == 0) return *edit;
  auto* edit = formulario.findChild<TEdit*>(QLatin1String(nome));
  if (!edit)
    throw Exception(QStringLiteral("%1: o formulário não tem o campo %2.")
                        .arg(QLatin1String(layout.rotina), QLatin1String(nome)));
  edicoes.emplace_back(nome, edit);
  return *edit;
}

QString Execucao::RemoveQuebraLinha(const QString& texto) const {
  return certificado ? certificado->RemoveQuebraLinha(texto) : avulsa->RemoveQuebraLinha(texto);
}

TDateTime DataDocumento(const Execucao& x) {
  const FonteData fonte = x.layout.capturas.data;
  if (fonte == FonteData::Hoje) return Date();
  const TDateTime emissao = x.f().edit_data_emissao->Date();
  if (fonte != FonteData::Faturamento && emissao > 0) return emissao;
  switch (fonte) {
    case FonteData::EmissaoOuLinha: {
      // A report without rows (or a row without its date) dates the document
      // today rather than at the calendar's epoch.
      TField* linha = x.Coluna("DATA_EMISSAO");
      return linha->IsNull() ? Date() : linha->AsDateTime();
    }
    case FonteData::EmissaoOuFaturamento:
    case FonteData::Faturamento:
      return DataFaturamento(x.Coluna("CODIGO_EMPRESA")->Value());
    case FonteData::EmissaoOuServidor:
      return RetornaDataServidor();
    default:
      return Date();
  }
}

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
    x.variante = x.f().LayoutGuia != 0 ? 1 : 0;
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

// The stand-alone form's values are its edits as shown: nothing to capture.
void CapturaDocumento(Execucao& x) {
  const Capturas& c = x.layout.capturas;
  x.consulta.First();
  x.data = DataDocumento(x);
  if (x.certificado) {
    TF_CertificadoInspecao& f = *x.certificado;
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
  }
  if (x.layout.porNota.ativo && !x.consulta.IsEmpty()) x.notaAtual = x.Coluna("NOTAS")->AsFloat();
  const Observacao& o = x.layout.observacao;
  if (o.estilo == EstiloObservacao::Reserva) ReservaObservacao(x);
  if (o.estilo == EstiloObservacao::PedacosFixos && o.antesDosItens) TomaObservacao(x);
  if (o.estilo == EstiloObservacao::Passagens) MontaPassagem(x);
  if (x.layout.ganchos.aposCaptura) x.layout.ganchos.aposCaptura(x);
}

void ExecutaNoFormulario(Execucao& x) {
  const Layout& layout = x.layout;
  // The stand-alone form asks no "DIVERSOS" decision: no billing method to read.
  const auto metodo = x.certificado ? FixaMetodoFaturamento() : nullptr;
  x.metodoC = x.certificado && MetodoFaturamentoC();
  if (layout.deslocamentoSoNoMetodoC && !x.metodoC) x.C = 0;
  if (layout.preparo.listaChavesDaGrade) ListaChavesDaGrade(x.f());
  if (layout.preparo.relatorio) layout.preparo.relatorio(x.consulta);
  if (!layout.geometria.aposVerificacao) EscreveGeometria(x);
  EscolheVariante(x);
  if (layout.geometria.aposVerificacao) EscreveGeometria(x);
  CapturaDocumento(x);
  // The memo holds the joined text while the document prints and gets its
  // exact text back however the run ends.
  std::optional<TMemoTextScope> memo;
  if (const MemoNaImpressao m = layout.observacao.memo; m != MemoNaImpressao::Intacto)
    memo.emplace(x.memo, MemoComObservacao(x.memo, x.Texto("OBSERVACAO_CERTIFICADO"),
                                           m == MemoNaImpressao::AparadoComObservacao ? MemoNaJuncao::Aparado
                                                                                      : MemoNaJuncao::ComoEsta));
  if (layout.marcacao.uso == Marcacao::PorDocumento && !x.consulta.IsEmpty())
    MarcaLotesPorDocumento(*layout.marcacao.sql, TipoDocumento(*x.f().AdrockRadioGroup1), x.f().NumeroDocumento);
  if (layout.marcacao.uso == Marcacao::PorLinhaAntesDosItens) MarcaLinhasAntesDosItens(x);
  ImprimeItens(x);
  ImprimeObservacao(x);
  if (layout.ganchos.antesDoFim) layout.ganchos.antesDoFim(x);
  ImprimeBloco(x, ContextoBloco::Final);
  if (layout.ganchos.aoTerminar) layout.ganchos.aoTerminar(x);
}

}  // namespace

void Executa(void* formVariable, const Layout& layout) {
  if (layout.formulario == Formulario::Avulso) {
    Execucao x(LeFormularioCertificadoAvulsa(formVariable, layout.rotina), layout);
    ExecutaNoFormulario(x);
  } else {
    Execucao x(LeFormularioCertificado(formVariable, layout.rotina), layout);
    ExecutaNoFormulario(x);
  }
}

void ImprimeRodape(TF_CertificadoInspecao& form, const Layout& layout, int variante) {
  Execucao x(form, layout);
  x.variante = variante;
  x.metodoC = MetodoFaturamentoC();
  x.data = DataDocumento(x);
  if (layout.totaisGuardadosNoMetodoC && x.metodoC) {
    form.TotalQuantidade = form.TotalQuantidadeGuardado;
    form.TotalPeso = form.TotalPesoGuardado;
  }
  ImprimeBloco(x, ContextoBloco::Final);
}

}  // namespace impressao
