// The box recording without a form, on the reception plant's header 101:
// the rows each path's rule writes, a box refused by its lock's guard with
// nothing half-written, an error in the middle of a hook rack (taken back
// whole, or keeping the pieces before it), and a header held by another
// station, which the supplier labels' header lock waits for and the box
// path's table lock does not on a server.

#include "datamodule/DataModule.h"
#include "framework/U_KESTO.h"
#include "reception/MensagensAdiadas.h"
#include "reception/caixa/GravacaoCaixa.h"
#include "support/ErpTestDatabase.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using namespace gravacao_caixa;
using receptiontest::ReceptionTest;
using testsupport::U;

class GravacaoCaixaServicoTest : public ReceptionTest {
 protected:
  void CarregaDados() override {
    ReceptionTest::CarregaDados();
    // A destination with a storage address, for hook racks.
    Exec(QStringLiteral("UPDATE KESTO_VEN.DESTINO_RECEPCAO_PRODUTO SET ID_ENDERECO_ALMOXARIFADO = 77 "
                        "WHERE ID_DESTINO_RECEPCAO_PRODUTO = 1"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, TIPO_PROCESSO) "
                        "VALUES (3, 1, 'T')"));
  }
  void TearDown() override {
    insert.reset();
    ReceptionTest::TearDown();
  }

  // A box of product 101 on header 101 as the checks hand it over.
  static leitura_caixa::TCaixaRecebida Caixa(const QString& numero, int etiquetas = 1) {
    return {.etiquetas = etiquetas, .larguraNumero = int(numero.size()), .numeroCaixa = numero, .peso = 3.5,
            .produto = 101, .quantidade = 2, .taraTotal = 0.5, .dataProducao = 45360, .destino = Variant(1)};
  }
  static recepcao_produto::TLinhaCaixa Modelo(const leitura_caixa::TCaixaRecebida& caixa) {
    recepcao_produto::TLinhaCaixa l = LinhaDaCaixa(caixa);
    l.idRecepcao = 101;
    l.almoxarifado = Variant(1);
    l.formaEntrada = QStringLiteral("L");
    l.quantidadeGancheira = caixa.etiquetas;
    return l;
  }
  static TPolitica Politica(TTrava trava) {
    TPolitica p;
    p.trava = trava;
    p.jaRecepcionada = U("Atenção!\rEsta etiqueta já foi recepcionada!");
    p.codigoEmpresa = QStringLiteral("007");
    p.largura = 11;
    return p;
  }
  // Records with the messages kept (counted once the recording has ended),
  // then shows them.
  TResultado Grava(const leitura_caixa::TCaixaRecebida& caixa, const TPolitica& p, const TPassos& passos = {}) {
    if (!insert) insert = std::make_unique<TQuery>();
    TResultado r;
    {
      recepcao_produto::TMensagensAdiadas adiadas;
      r = GravaCaixas(*insert, caixa, Modelo(caixa), p, passos);
      EXPECT_FALSE(BaseDados()->InTransaction()) << "the recording ended its transaction";
      pendentes = recepcao_produto::TMensagensAdiadas::Pendentes();
      adiadas.Mostrar();
    }
    return r;
  }
  // The rows of a query, their columns joined by '|' and the rows by ' '.
  QString Linhas(const QString& sql) const {
    QStringList linhas;
    for (const auto& row : erp.session->Execute(sql).rows) {
      QStringList colunas;
      for (const Variant& v : row) colunas << (v.IsClear() ? QStringLiteral("-") : v.AsString());
      linhas << colunas.join(u'|');
    }
    return linhas.join(u' ');
  }
  // The header's boxes as "number|weight|rack pieces", in the order recorded.
  QString Caixas() const {
    return Linhas(QStringLiteral("SELECT NUMERO_CAIXA, TO_CHAR(PESO, 'FM990.000'), QUANTIDADE_GANCHEIRA "
                                 "FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101 "
                                 "ORDER BY ID_ITEM_RECEPCAO_PRODUTO"));
  }
  QString Ids() const {
    return Linhas(QStringLiteral("SELECT ID_ITEM_RECEPCAO_PRODUTO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO "
                                 "WHERE ID_RECEPCAO_PRODUTO = 101 ORDER BY ID_ITEM_RECEPCAO_PRODUTO"));
  }
  static QString Numero(qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')) + QStringLiteral("007"); }
  int Racks() const { return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.GANCHEIRA")).AsInteger(); }
  qint64 ProximoNumero() const {
    return Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64() + 1;
  }
  static TPassos ComGancheira() {
    TPassos s;
    s.criaGancheira = [] {
      double linha = 0;
      return recepcao_produto::CriaGancheira(Variant(101), Variant(1), Variant(1), linha);
    };
    return s;
  }

  std::unique_ptr<TQuery> insert;
  int pendentes = 0;
};

// Each path's rule on a free header: the box path's rack of three (further
// numbers padded and ending in the company code, the last piece taking what
// the others left), the stock return's box by its number, a supplier's box
// numbered by the sequence; the rows the result names are the rows stored.
TEST_F(GravacaoCaixaServicoTest, EachPathsRuleRecordsItsRows) {
  struct Caso {
    const char* nome;
    TTrava trava;
    int etiquetas;
    bool sequencia, gancheira;
    const char* esperado;  // %1, %2: the further numbers
  };
  const Caso casos[] = {
      {"box path, hook rack", TTrava::Caixas, 3, false, true, "00000042007|3.500|3 %1|3.500|3 %2|3.000|3"},
      {"stock return", TTrava::CabecalhoNumero, 1, false, false, "00000043007|3.500|-"},
      {"supplier label", TTrava::Cabecalho, 1, true, false, "%3|3.500|-"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101"));
    const qint64 proximo = ProximoNumero();
    TPolitica p = Politica(c.trava);
    p.numeraPelaSequencia = c.sequencia;
    p.restoNaUltima = true;
    p.pesoTotal = 10;
    const QString numero = c.trava == TTrava::Caixas ? QStringLiteral("00000042007") : QStringLiteral("00000043007");
    const TResultado r = Grava(Caixa(numero, c.etiquetas), p, c.gancheira ? ComGancheira() : TPassos{});
    EXPECT_TRUE(r.gravou);
    EXPECT_FALSE(r.falhou);
    EXPECT_EQ(r.gravadas, c.etiquetas);
    EXPECT_EQ(pendentes, 0) << "nothing to say";
    const QString esperado = QString::fromLatin1(c.esperado)
                                 .replace(QStringLiteral("%1"), Numero(proximo))
                                 .replace(QStringLiteral("%2"), Numero(proximo + 1))
                                 .replace(QStringLiteral("%3"), QString::number(proximo) + QStringLiteral("007"));
    EXPECT_EQ(Caixas().toStdString(), esperado.toStdString());
    QStringList ids;
    for (double id : r.idsItens) ids << QString::number(qint64(id));
    EXPECT_EQ(ids.join(u' ').toStdString(), Ids().toStdString());
    EXPECT_EQ(r.idGancheira != 0, c.gancheira);
  }
}

// A box its lock's guard finds taken is refused with the path's message
// alone, and nothing of the attempt stays (its hook rack included): the box
// number in the header (by product, or whatever the product), a hook rack's
// further number taken, a supplier barcode read already.
TEST_F(GravacaoCaixaServicoTest, ATakenBoxIsRefusedWithItsMessageAndNothingHalfWritten) {
  const qint64 proximo = ProximoNumero();
  for (const QString& valores : {QStringLiteral("9001, '00000042007', 'FORN-1'"),
                                 QStringLiteral("9002, '%1', NULL").arg(Numero(proximo))})
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, NUMERO_CAIXA, "
                        "ETIQUETA_FORNECEDOR, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, FORMA_ENTRADA, "
                        "USUARIO) VALUES (") +
         valores + QStringLiteral(", 101, 101, 1, 1, 'L', USER)"));
  const QString antes = Caixas();
  const QString ja = U("Atenção!\rEsta etiqueta já foi recepcionada!");
  struct Caso {
    const char* nome;
    TTrava trava;
    QString numero;
    int etiquetas;
    bool guarda;
    QString mensagem;
  };
  const Caso casos[] = {
      {"box path, same product and number", TTrava::Caixas, QStringLiteral("00000042007"), 1, false, ja},
      {"box path, the rack's further number", TTrava::Caixas, QStringLiteral("00000044007"), 3, false, ja},
      {"stock return, the number", TTrava::CabecalhoNumero, QStringLiteral("00000042007"), 3, true, ja},
      {"supplier barcode", TTrava::Cabecalho, QString(), 1, false, U("Etiqueta informada já foi lida na Recepção: 101!")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TPolitica p = Politica(c.trava);
    p.guardaPecasAnteriores = c.guarda;
    p.aviso = [](const QString& texto, int tamanho) { recepcao_produto::MostrarMensagemPadraoAdiada(texto, tamanho); };
    if (c.trava == TTrava::Cabecalho) {
      p.etiquetaFornecedorUnica = QStringLiteral("FORN-1");
      p.numeraPelaSequencia = true;
    }
    EsperaMensagem(c.mensagem, 28);
    const TResultado r = Grava(Caixa(c.numero, c.etiquetas), p, c.etiquetas > 1 ? ComGancheira() : TPassos{});
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_FALSE(r.gravou);
    EXPECT_TRUE(r.recusada);
    EXPECT_EQ(r.recusa.toStdString(), c.mensagem.toStdString());
    EXPECT_EQ(r.recusaTamanho, 28);
    EXPECT_EQ(pendentes, 1) << "the refusal alone";
    EXPECT_EQ(r.gravadas, 0);
    EXPECT_EQ(r.idGancheira, 0);
    EXPECT_EQ(Caixas().toStdString(), antes.toStdString());
    EXPECT_EQ(Racks(), 0);
  }
}

// An error at the second piece of a rack of three, once its row is written:
// the box path takes back everything; the stock return keeps the two pieces
// written, committed, their rack counting two, and says why.
TEST_F(GravacaoCaixaServicoTest, AnErrorInARackTakesItBackOrKeepsThePiecesBeforeIt) {
  struct Caso {
    const char* nome;
    bool guarda;
    const char* caixas;  // %1: the further number
    int gravadas, racks;
  };
  const Caso casos[] = {
      {"taken back whole", false, "", 0, 0},
      {"earlier pieces kept", true, "00000042007|3.500|2 %1|3.500|2", 2, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101"));
    Exec(QStringLiteral("DELETE FROM KESTO_PCP.GANCHEIRA"));
    const qint64 proximo = ProximoNumero();
    TPolitica p = Politica(c.guarda ? TTrava::CabecalhoNumero : TTrava::Caixas);
    p.guardaPecasAnteriores = c.guarda;
    TPassos s = ComGancheira();
    int vistas = 0;
    s.aposLinha = [&](double, double) {
      if (++vistas == 2) throw Exception(QStringLiteral("falha na segunda peça"));
    };
    script->ExpectMessage(mrOk)
        .Text(U("Problemas ao Gravar o Item da Recepção!\rfalha na segunda peça"))
        .Icon(ui::MsgIcon::Error);
    const TResultado r = Grava(Caixa(QStringLiteral("00000042007"), 3), p, s);
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_TRUE(r.falhou);
    EXPECT_FALSE(r.recusada);
    EXPECT_EQ(r.gravou, c.gravadas > 0);
    EXPECT_EQ(r.gravadas, c.gravadas);
    EXPECT_EQ(int(r.idsItens.size()), c.gravadas);
    EXPECT_EQ(pendentes, 1);
    EXPECT_EQ(Caixas().toStdString(),
              QString::fromLatin1(c.caixas).replace(QStringLiteral("%1"), Numero(proximo)).toStdString());
    EXPECT_EQ(Racks(), c.racks);
    EXPECT_EQ(r.idGancheira != 0, c.racks == 1);
  }
}

// Another station holds the header's row (it is saving the header): the
// supplier labels' header lock waits for it and fails past the busy timeout,
// nothing recorded; the box path's table lock does not wait for a header row
// on a server (stations record side by side), where on the file every writer
// waits for the one writer lock.
TEST_F(GravacaoCaixaServicoTest, TheSupplierLabelsWaitForTheHeaderTheBoxPathOnlyOnTheFile) {
  const bool servidor = testsupport::DefaultErpStorage() == testsupport::ErpStorage::Server;
  struct Caso {
    const char* nome;
    TTrava trava;
    bool grava;
  };
  const Caso casos[] = {
      {"supplier label", TTrava::Cabecalho, false},
      {"box path", TTrava::Caixas, servidor},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto outra = OutraEstacaoComTrava(
        QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET IMPRESSO = IMPRESSO WHERE ID_RECEPCAO_PRODUTO = 101"));
    TPolitica p = Politica(c.trava);
    p.numeraPelaSequencia = c.trava == TTrava::Cabecalho;
    if (!c.grava)
      script->ExpectMessage(mrOk)
          .Containing(U("Problemas ao Gravar o Item da Recepção!\rBanco de dados ocupado por outra estação ("))
          .Icon(ui::MsgIcon::Error);
    const TResultado r = Grava(Caixa(c.trava == TTrava::Cabecalho ? QString() : QStringLiteral("00000042007")), p);
    outra->Rollback();
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(r.gravou, c.grava);
    EXPECT_EQ(pendentes, c.grava ? 0 : 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101"))
                  .AsInteger(),
              c.grava ? 1 : 0);
    Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101"));
  }
}

}  // namespace

namespace {

// Automatic palletizing after a box's row: its lot goes onto the reception
// pallet of the parameters; a pallet not found, or one of another sales
// order, says why (the box stays recorded, off the pallet).
TEST_F(GravacaoCaixaServicoTest, AutomaticPalletizingPutsTheLotOnTheReceptionPalletOrSaysWhy) {
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SEQUENCIAL_PRODUTO, SITUACAO, TIPO, ORIGEM) "
                      "VALUES (900, 101, 'I', 'N', 'R')"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SEQUENCIAL_PRODUTO, SITUACAO, TIPO, ORIGEM, ID_ORDEM_VENDA) "
                      "VALUES (902, 101, 'I', 'N', 'R', 5)"));
  const QString nao = QStringLiteral("\r") + U("Palletização não efetuada !");
  struct Caso {
    const char* nome;
    double pallet;
    QString mensagem;  // empty: on the pallet
  };
  const Caso casos[] = {
      {"the reception pallet", 900, QString()},
      {"not found", 901, U("Pallet 901 não localizado!") + nao},
      {"another sales order", 902,
       U("A etiqueta recepcionada 00000042007 não pertence ao contrato (Ordem Venda) nº 5 do Pallet 902!") + nao},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101"));
    TPassos s;
    s.aposCaixa = [&](double idItem, double) {
      PaletizaNaRecepcao(idItem, c.pallet,
                         [](const QString& texto, int tamanho) { recepcao_produto::MostrarMensagemPadraoAdiada(texto, tamanho); });
    };
    if (!c.mensagem.isEmpty()) EsperaMensagem(c.mensagem, 22);
    const TResultado r = Grava(Caixa(QStringLiteral("00000042007")), Politica(TTrava::Caixas), s);
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_TRUE(r.gravou);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT L.ID_PALLET FROM KESTO_PCP.LOTE_ENTRADA L WHERE L.NUMERO_CAIXA = '00000042007'"))
                  .toStdString(),
              c.mensagem.isEmpty() ? "900" : "-");
  }
}

}  // namespace
