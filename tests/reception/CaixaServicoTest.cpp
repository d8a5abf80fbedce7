// The box service's reading and rules without a form: what an unlisted box's
// barcode gives each value, the box number's refusals, and the state rules
// of both reception forms, each as a table of cases with the whole message.

#include <gtest/gtest.h>

#include "platform/rtl/DateUtils.h"
#include "reception/caixa/ConferenciaCaixa.h"
#include "reception/caixa/LeituraCaixa.h"
#include "reception/caixa/RegrasCaixa.h"

namespace {

using namespace leitura_caixa;
using codigo_barras_caixa::Layout;

Layout Interna37() {
  return {{QStringLiteral("NUMERO_CAIXA"), 1, 8},     {QStringLiteral("EAN13"), 9, 13},
          {QStringLiteral("PESO_LIQUIDO"), 22, 7},    {QStringLiteral("NUMERO_DECIMAIS"), 29, 1},
          {QStringLiteral("DATA_PRODUCAO"), 30, 6}};
}

// Number, EAN, weight by the decimals, pieces and tares by their fields, and
// the production date as YYMMDD.
TEST(CaixaServicoTest, AnUnlistedBoxsBarcodeGivesEachValueByItsLayout) {
  Layout l = Interna37();
  l.push_back({QStringLiteral("QUANTIDADE"), 36, 2});
  l.push_back({QStringLiteral("TARA_CAIXA"), 38, 3});
  l.push_back({QStringLiteral("TARA_TOTAL"), 0, 3});  // no position: the default counts
  const QString texto = QStringLiteral("00001234") + QStringLiteral("7891234567895") + QStringLiteral("0012346") +
                        QStringLiteral("3") + QStringLiteral("240305") + QStringLiteral("04") + QStringLiteral("250");
  TNumeroCaixa numero;
  EXPECT_FALSE(NumeroDaCaixa(texto, l, QString(), numero).Recusada());
  EXPECT_EQ(numero.numero, QStringLiteral("00001234"));
  EXPECT_EQ(numero.largura, 8);

  const TBarraCaixa b = LeBarraCaixa(texto, l, 3);
  EXPECT_TRUE(b.temEan);
  EXPECT_EQ(b.ean, QStringLiteral("7891234567895"));
  EXPECT_DOUBLE_EQ(b.peso, 12.346);
  EXPECT_EQ(b.pecas, 4);
  EXPECT_EQ(b.taraEmbalagem.estado, TTaraBarra::Ausente);
  EXPECT_EQ(b.taraCaixa.estado, TTaraBarra::Lida);
  EXPECT_DOUBLE_EQ(b.taraCaixa.valor, 0.25);
  EXPECT_EQ(b.taraTotal.estado, TTaraBarra::Ausente);
  ASSERT_TRUE(b.temDataProducao);
  EXPECT_FALSE(b.dataInvalida);
  EXPECT_EQ(b.dataProducao, EncodeDate(2024, 3, 5));
}

// What an unreadable field leaves: no weight, one piece, a tare that holds
// no number, an invalid date; without rows, neither EAN nor date.
TEST(CaixaServicoTest, UnreadableFieldsLeaveTheirDefaultsOrTheirRefusal) {
  struct Caso {
    const char* nome;
    Layout layout;
    QString texto;
    double peso, pecas;
    TTaraBarra::Estado taraCaixa;
    bool temEan, temData, dataInvalida;
  };
  const QString base = QStringLiteral("00001234") + QStringLiteral("7891234567895");
  Layout comTara = Interna37();
  comTara.push_back({QStringLiteral("TARA_CAIXA"), 36, 3});
  comTara.push_back({QStringLiteral("QUANTIDADE"), 39, 2});
  const Caso casos[] = {
      {"letters in weight, tare and pieces", comTara, base + QStringLiteral("00AB3463240305x5yyy"), 0, 1,
       TTaraBarra::Invalida, true, true, false},
      {"month 13", Interna37(), base + QStringLiteral("00123463241305"), 12.346, 1, TTaraBarra::Ausente, true, true, true},
      {"only a box number", Layout{{QStringLiteral("NUMERO_CAIXA"), 1, 4}}, QStringLiteral("P123"), 0, 1,
       TTaraBarra::Ausente, false, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TBarraCaixa b = LeBarraCaixa(c.texto, c.layout, 3);
    EXPECT_DOUBLE_EQ(b.peso, c.peso);
    EXPECT_EQ(b.pecas, c.pecas);
    EXPECT_EQ(b.taraCaixa.estado, c.taraCaixa);
    EXPECT_EQ(b.temEan, c.temEan);
    EXPECT_EQ(b.temDataProducao, c.temData);
    EXPECT_EQ(b.dataInvalida, c.dataInvalida);
  }
}

// The box number: its own row plus the company code's when the code is set;
// a text too short for it, or a layout without it, is refused.
TEST(CaixaServicoTest, TheBoxNumberIsRefusedWithItsMessage) {
  struct Caso {
    const char* nome;
    Layout layout;
    QString texto, empresa;
    const char* numero;
    const char* mensagem;
    int tamanho;
  };
  const Layout fabrica = {{QStringLiteral("NUMERO_CAIXA"), 1, 8}, {QStringLiteral("CODIGO_FABRICA"), 9, 3}};
  const Caso casos[] = {
      {"with its company code", fabrica, QStringLiteral("00050021001"), QStringLiteral("001"), "00050021001", nullptr, 0},
      {"code not set", fabrica, QStringLiteral("00050021001"), QString(), "00050021", nullptr, 0},
      {"too short", Layout{{QStringLiteral("NUMERO_CAIXA"), 1, 11}}, QStringLiteral("0005002100"), QString(), "0005002100",
       "Número da caixa (0005002100) inválido!\rCódigo de Barras de 10 posições exige caixa com 11 dígitos.", 20},
      {"no box number row", Layout{{QStringLiteral("EAN13"), 1, 13}}, QStringLiteral("7891234567895"), QString(), "",
       "Problemas ao pegar o número da caixa do Código de barras de 13 posições!", 22},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNumeroCaixa numero;
    const TRecusa r = NumeroDaCaixa(c.texto, c.layout, c.empresa, numero);
    EXPECT_EQ(numero.numero, QString::fromUtf8(c.numero));
    EXPECT_EQ(r.mensagem, c.mensagem ? QString::fromUtf8(c.mensagem) : QString());
    EXPECT_EQ(r.tamanho, c.tamanho);
  }
}

// The state rules of a listed box by reception type, the same counts on both
// forms: each case its whole message or none.
TEST(CaixaServicoTest, AListedBoxsStateRefusesByTheReceptionType) {
  using regras_caixa::TEstadoCaixa;
  struct Caso {
    const char* nome;
    const char* tipo;
    TEstadoCaixa estado;
    bool terceiro, informou;
    const char* detalhe;  // the detail form's message (null: taken)
    const char* retorno;  // the stock-return form's
  };
  const char* cancelada = "Esta caixa está cancelada. Não será possível recepcioná-la!";
  const char* naoExpedido = "Tipo Recepção inválido! Este produto não foi expedido!";
  const Caso casos[] = {
      {"cancelled", "E", {.cancelado = 1}, false, false, cancelada, cancelada},
      {"received in a transfer", "E", {.recebido = 1}, false, false, "Este produto já foi recebido!", nullptr},
      {"linked, not shipped, purchase", "C", {.temItemLote = 1, .temRecepcao = 1}, false, false, naoExpedido, naoExpedido},
      {"shipped, purchase", "C", {.expedido = 1, .temItemLote = 1, .temRecepcao = 1}, false, false,
       "Tipo Recepção inválido! Este produto já foi expedido ou já foi recepcionado!", nullptr},
      {"shipped, transfer", "E", {.expedido = 1, .temItemLote = 1, .temRecepcao = 1}, false, false, nullptr, nullptr},
      {"returned already", "D", {.devolvido = 1, .expedido = 1}, false, false, "Este produto já foi devolvido!",
       "Este produto já Retornou ao Estoque!"},
      {"a third party's, number not given", "D", {.devolvido = 1, .expedido = 1}, true, false, nullptr,
       "Este produto já Retornou ao Estoque!"},
      {"return, not invoiced", "D", {.expedido = 1, .temItemLote = 1, .temRecepcao = 1}, false, true,
       "Esta caixa não foi faturada para poder recepcioná-la como devolução!", nullptr},
      {"return, invoiced", "D", {.expedido = 1, .temItemLote = 1, .temRecepcao = 1, .faturado = 1}, false, true, nullptr,
       nullptr},
      {"return, linked once, received twice", "D", {.expedido = 1, .temItemLote = 1, .temRecepcao = 2, .faturado = 1},
       false, true, naoExpedido, naoExpedido},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TRecusa detalhe = regras_caixa::RecusaPeloEstado(QString::fromLatin1(c.tipo), c.estado, c.terceiro, c.informou);
    EXPECT_EQ(detalhe.mensagem, c.detalhe ? QString::fromUtf8(c.detalhe) : QString());
    const TRecusa retorno = regras_caixa::RecusaRetornoPeloEstado(c.estado);
    EXPECT_EQ(retorno.mensagem, c.retorno ? QString::fromUtf8(c.retorno) : QString());
  }
}

}  // namespace

namespace {

using namespace conferencia_caixa;

// The header's refusals in their order, each with its focus; the closing
// stamp is asked only once the fields are given.
TEST(CaixaServicoTest, TheHeaderRefusesInOrderWithTheControlToFocus) {
  struct Caso {
    const char* nome;
    bool validade, lote, encerrada, exportacao;
    const char* mensagem;
    int tamanho;
    TFoco foco;
    bool mantem, perguntaEncerramento;
  };
  const Caso casos[] = {
      {"validity date missing", true, true, true, true, "Atenção! Informe a Data de Validade!", 22, TFoco::DataValidade,
       true, false},
      {"lot missing", false, true, true, true, "Atenção! Informe o Número do Lote!", 22, TFoco::NumeroLote, true, false},
      {"closed", false, false, true, true, "Recepção encerrada!\rImpossível adicionar algum item.", 20, TFoco::Nenhum,
       false, true},
      {"export", false, false, false, true,
       "No tipo de recepção \"Exportação\" não é possível adicionar algum item.\rInforme o Pedido e Grave para "
       "recepcionar as etiquetas do pedido automaticamente.",
       16, TFoco::Nenhum, false, true},
      {"open", false, false, false, false, "", 0, TFoco::Nenhum, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    bool perguntou = false;
    TCabecalhoCaixa cabecalho{c.validade, c.lote, [&] {
                                 perguntou = true;
                                 return c.encerrada;
                               }, c.exportacao};
    const TRecusa r = RecusaDoCabecalho(cabecalho);
    EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r.tamanho, c.tamanho);
    EXPECT_EQ(r.foco, c.foco);
    EXPECT_EQ(r.mantemEntrada, c.mantem);
    EXPECT_EQ(perguntou, c.perguntaEncerramento);
  }
}

// Weight, pieces, tares and dates of a box, listed or read from its barcode,
// as both forms take them; the tare routine runs once the pieces pass, with
// the boxes to record, and only for a box that does not bring its own.
TEST(CaixaServicoTest, WeightsPiecesAndTaresComeFromTheBoxTheBarcodeOrTheDefaults) {
  TBarraCaixa barra;
  barra.peso = 12.5;
  barra.pecas = 3;
  barra.taraCaixa = {TTaraBarra::Lida, 0.25};
  barra.temDataProducao = true;
  barra.dataProducao = EncodeDate(2024, 3, 5);
  TCaixaListada listada;
  listada.peso = 18.75;
  listada.taraEmbalagem = 0.2;
  listada.taraCaixa = 0.3;
  listada.taraTotal = 0.5;
  listada.idLinhaProducao = 7;
  listada.dataProducao = EncodeDate(2024, 3, 10);
  listada.dataAbate = EncodeDate(2024, 3, 9);
  TBarraCaixa semPeso = barra;
  semPeso.peso = 0;
  TBarraCaixa taraRuim = barra;
  taraRuim.taraTotal = {TTaraBarra::Invalida, 0};
  TBarraCaixa dataRuim = barra;
  dataRuim.dataInvalida = true;
  struct Caso {
    const char* nome;
    const TBarraCaixa* barra;
    bool listada, gancheira;
    const char* pecas;  // typed pieces (null: the field does not count)
    bool foraDosLimites;
    const char* mensagem;
    double peso, quantidade;
    int etiquetas;
    double taraEmbalagem, taraCaixa, taraTotal, linha, producao;
    int tarasPedidas;
  };
  const double dia5 = EncodeDate(2024, 3, 5), dia10 = EncodeDate(2024, 3, 10);
  const Caso casos[] = {
      {"unlisted, barcode and defaults", &barra, false, false, nullptr, false, "", 12.5, 3, 1, 1, 0.25, 2, 0, dia5, 1},
      {"listed, its own values", &barra, true, false, nullptr, false, "", 18.75, 1, 1, 0.2, 0.3, 0.5, 7, dia10, 0},
      {"hook rack of four", &barra, false, true, nullptr, false, "", 12.5, 1, 4, 1, 0.25, 2, 0, dia5, 1},
      {"typed pieces", &barra, false, false, "5", false, "", 12.5, 5, 1, 1, 0.25, 2, 0, dia5, 1},
      {"no weight", &semPeso, false, false, nullptr, false, "Peso do produto deve ser maior que zero!", 0, 0, 0, 0, 0, 0,
       0, 0, 0},
      {"pieces not a number", &barra, false, false, "x", false, "Problemas com o valor informado no campo \"Peças\" !",
       12.5, 3, 1, 0, 0, 0, 0, 0, 0},
      {"no pieces", &barra, false, false, "0", false, "O valor informado no campo Peças deve ser maior que zero!", 12.5,
       3, 1, 0, 0, 0, 0, 0, 0},
      {"out of the scale's limits", &barra, false, false, nullptr, true, "fora", 12.5, 3, 1, 0, 0, 0, 0, 0, 0},
      {"total tare not a number", &taraRuim, false, false, nullptr, false, "Problemas ao obter a \"Tara Total\" !", 12.5,
       3, 1, 1, 0.25, 0, 0, 0, 1},
      {"invalid date", &dataRuim, false, false, nullptr, false, "Data inválida!", 12.5, 3, 1, 1, 0.25, 2, 0, 0, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    int pedidas = 0;
    TPesagemCaixa p;
    p.gancheira = c.gancheira;
    p.pecasGancheira = 4;
    p.pecasDigitadas = c.pecas != nullptr;
    p.textoPecas = QString::fromLatin1(c.pecas ? c.pecas : "");
    if (c.foraDosLimites) p.recusaBalanca = {QStringLiteral("fora"), 26};
    p.taras = [&](const QString& codigo, int etiquetas) {
      ++pedidas;
      EXPECT_EQ(codigo, QStringLiteral("101"));
      EXPECT_EQ(etiquetas, c.etiquetas);
      return TTarasPadrao{1, 1.5, 2};
    };
    p.dataAbate = EncodeDate(2024, 3, 1);
    TCaixaRecebida caixa;
    const TRecusa r = PesosDaCaixa(p, *c.barra, c.listada ? &listada : nullptr, QStringLiteral("101"), caixa);
    EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(pedidas, c.tarasPedidas);
    EXPECT_DOUBLE_EQ(caixa.peso, c.peso);
    if (c.peso == 0) continue;
    EXPECT_DOUBLE_EQ(caixa.quantidade, c.quantidade);
    EXPECT_EQ(caixa.etiquetas, c.etiquetas);
    if (c.tarasPedidas == 0 && !c.listada) continue;
    EXPECT_DOUBLE_EQ(caixa.taraEmbalagem, c.taraEmbalagem);
    EXPECT_DOUBLE_EQ(caixa.taraCaixa, c.taraCaixa);
    EXPECT_DOUBLE_EQ(caixa.taraTotal, c.taraTotal);
    if (r.Recusada()) continue;
    EXPECT_DOUBLE_EQ(caixa.idLinhaProducao, c.linha);
    EXPECT_DOUBLE_EQ(caixa.dataProducao, c.producao);
    EXPECT_DOUBLE_EQ(caixa.dataAbate, c.listada ? EncodeDate(2024, 3, 9) : EncodeDate(2024, 3, 1));
  }
}

// The label's language: blank or unknown, or a text that is no number.
TEST(CaixaServicoTest, TheLabelLanguageIsRefusedWithItsFocus) {
  struct Caso {
    const char* texto;
    const char* mensagem;
  };
  const Caso casos[] = {{" 1 ", ""},
                        {"9", "Idioma da Etiqueta a ser Impressa não localizado!"},
                        {"", "Idioma da Etiqueta a ser Impressa não localizado!"},
                        {"PT", "Problemas ao localizar o Idioma da Etiqueta a ser Impressa!"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    Variant idioma;
    const TRecusa r = IdiomaDaEtiqueta(
        QString::fromLatin1(c.texto), [](double id) { return id == 1 ? Variant(1.0) : Variant::Null(); }, idioma);
    EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r.foco, r.Recusada() ? TFoco::Idioma : TFoco::Nenhum);
    if (!r.Recusada()) EXPECT_EQ(idioma.AsDouble(), 1);
  }
}

}  // namespace

namespace {

// A weighing's row: the product itself weighs the whole, a component its
// share; a hook rack's barcode carries the piece's weight, rounded as the
// plant rounds (to the tenth, else the even gram), as a bone-in line's does.
TEST(CaixaServicoTest, AWeighingsRowWeighsItsShareRoundedForRacksAndBoneIn) {
  using namespace conferencia_caixa;
  struct Caso {
    const char* nome;
    TLinhaPesagem linha;
    bool gancheira, comOsso, decimo;
    double linhaKg, barraKg, pai;
  };
  const Caso casos[] = {
      {"the product itself", {QStringLiteral("C"), false, 0, 7}, false, false, false, 10.0, 10.0, 0},
      {"a component's 30 %", {QStringLiteral("V"), true, 30, 7}, false, false, false, 3.0, 3.0, 7},
      {"a rack of four, to the tenth", {QStringLiteral("C"), false, 0, 7}, true, false, true, 10.0, 2.5, 0},
      {"bone-in, the even gram", {QStringLiteral("C"), false, 0, 7}, false, true, false, 10.0, 10.0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TPesoDaPesagem p = PesoDaPesagem(c.linha, 10.0, c.gancheira, 4, c.comOsso, c.decimo);
    EXPECT_DOUBLE_EQ(p.pesoLinha, c.linhaKg);
    EXPECT_DOUBLE_EQ(p.pesoBarra, c.barraKg);
    EXPECT_DOUBLE_EQ(p.compostoPai, c.pai);
  }
  EXPECT_DOUBLE_EQ(ArredondaDecimo(3.35), 3.4);
  EXPECT_DOUBLE_EQ(GramasPar(1.0125), 1.012);
  EXPECT_DOUBLE_EQ(GramasPar(1.0135), 1.014);
  EXPECT_EQ(RecusaValidadeDaPesagem(EncodeDate(2024, 3, 14), EncodeDate(2024, 3, 15)).foco, TFoco::DataValidade);
  EXPECT_FALSE(RecusaValidadeDaPesagem(EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 15) + 0.5).Recusada());
}

}  // namespace

namespace {

// The box label's layout by the line, one rule for both forms: the rail
// layout for a hanging line, the front label otherwise, the typed one for a
// cut line moved by label.
TEST(CaixaServicoTest, TheLabelLayoutFollowsTheProductsLine) {
  using namespace conferencia_caixa;
  struct Caso {
    const char* origem;
    const char* movimentacao;
    const char* digitado;
    double layout;
    bool digitavel;
  };
  const Caso casos[] = {{"T", "L", "9", 44, false}, {"E", "L", " 9 ", 9, true}, {"I", "L", "", 40, true},
                        {"E", "C", "9", 40, false}, {"", "", "9", 40, false},  {"E", "L", "x", 0, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.origem) + c.movimentacao + c.digitado);
    const TLayoutEtiqueta l = LayoutDaEtiqueta(QLatin1String(c.origem), QLatin1String(c.movimentacao), 44, 40,
                                               QLatin1String(c.digitado));
    EXPECT_EQ(l.layout, c.layout);
    EXPECT_EQ(l.digitavel, c.digitavel);
  }
}

}  // namespace
