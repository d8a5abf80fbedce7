#include "printing/TextosSql.h"

#include "platform/rtl/Exceptions.h"

namespace impressao {

QStringList TextoSql::Linhas() const {
  QStringList linhas;
  for (LinhasSql parte : partes)
    for (const QString& linha : QString::fromUtf8(parte).split(u'\n')) {
      if (!linha.endsWith(u'|')) throw Exception(QStringLiteral("Linha de SQL sem o fim marcado: ") + linha);
      linhas << linha.chopped(1);
    }
  return linhas;
}

namespace {

// ---- edible check ----
constexpr LinhasSql kSqlSelectComestivel = R"(SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL |)";
constexpr LinhasSql kSqlSelectComestivel8273 = R"(SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL |)";
constexpr LinhasSql kSqlProdutosDoPedido = R"(  FROM KESTO_MAT.NOTA_SAIDA NOTA |
     , KESTO_VEN.ITEM_SAIDA_PRODUTO ITEM |
     , KESTO_VEN.PRODUTO PROD|
 WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA|
   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO |
   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO|)";
constexpr LinhasSql kSqlSelectComestivelZelkora = R"(SELECT /*PRG#8641*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL |)";
constexpr LinhasSql kSqlSelectComestivel8637 = R"(SELECT /*PRG#8637*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL |)";
constexpr LinhasSql kSqlSelectComestivel8936 = R"(SELECT /*PRG#8936*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL |)";
constexpr LinhasSql kSqlSelectComestivel8992 = R"(SELECT /*PRG#8992*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL |)";
constexpr LinhasSql kSqlProdutosDaLista = R"(  FROM KESTO_MAT.NOTA_SAIDA         NOTA,|
       KESTO_VEN.ITEM_SAIDA_PRODUTO ITEM,|
       KESTO_VEN.PRODUTO            PROD|
 WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA|
   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO|
   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE=0)|)";

// ---- marking ----
constexpr LinhasSql kSqlInicio = R"(BEGIN|)";
constexpr LinhasSql kSqlCursorLotes = R"(FOR REG IN (SELECT LE.ID_LOTE_ENTRADA|)";
constexpr LinhasSql kSqlCursorLotesBrensol = R"(FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA|)";
constexpr LinhasSql kSqlCursorLotes8274 = R"(FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA|)";
constexpr LinhasSql kSqlCursorLotes8159 = R"(FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA|)";
constexpr LinhasSql kSqlCursorLotes8165 = R"(FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA|)";
constexpr LinhasSql kSqlCursorLotes8273 = R"(FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA|)";
constexpr LinhasSql kSqlLotesDaEmpresa = R"(              FROM KESTO_FIS.EMPRESA E,|
                   KESTO_VEN.PEDIDO P,|
                   KESTO_VEN.ITEM_PEDIDO IP,|
                   KESTO_VEN.ITEM_PEDIDO_LOTE IPL,|
                   KESTO_PCP.LOTE_ENTRADA LE|
             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA|
               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO|
               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO|
               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE|
               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF|)";
constexpr LinhasSql kSqlDaLinha = R"(               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO|
               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)|)";
constexpr LinhasSql kSqlDaLista =
    R"(               AND IP.SEQUENCIAL_PEDIDO IN (select numero from kesto.clausula_in where chave = 0))|)";
constexpr LinhasSql kSqlLaco = R"( LOOP|)";
constexpr LinhasSql kSqlAtualiza = R"(   UPDATE KESTO_PCP.LOTE_ENTRADA|)";
constexpr LinhasSql kSqlAtualiza8274 = R"(   UPDATE /*PRG# 8274*/ KESTO_PCP.LOTE_ENTRADA|)";
constexpr LinhasSql kSqlAtualiza8273 = R"(   UPDATE /*PRG# 8273*/ KESTO_PCP.LOTE_ENTRADA|)";
constexpr LinhasSql kSqlMarca = R"(      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,|
          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO|
    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;|
 END LOOP;|
END;|)";

// ---- single values ----
constexpr LinhasSql kSqlRazaoSocial3 = R"(Select Razao_Social|
  from kesto_fis.empresa|
 where codigo_empresa = 3|)";
constexpr LinhasSql kSqlFaturamento =
    R"(SELECT Kesto_ven.pkg_nota_saida.data_faturamento(:CODIGO_EMPRESA) Data_Faturamento   FROM dual |)";

constexpr LinhasSql kPartesComestivelPorPedido[] = {kSqlSelectComestivel, kSqlProdutosDoPedido};
constexpr LinhasSql kPartesComestivelListaZelkora[] = {kSqlSelectComestivelZelkora, kSqlProdutosDaLista};
constexpr LinhasSql kPartesComestivelLista8637[] = {kSqlSelectComestivel8637, kSqlProdutosDaLista};
constexpr LinhasSql kPartesComestivelLista8936[] = {kSqlSelectComestivel8936, kSqlProdutosDaLista};
constexpr LinhasSql kPartesComestivelLista8992[] = {kSqlSelectComestivel8992, kSqlProdutosDaLista};
constexpr LinhasSql kPartesComestivelPorPedido8273[] = {kSqlSelectComestivel8273, kSqlProdutosDoPedido};
// The marking block of one order item: its cursor line and its update line
// carry the routine's program number, or none.
#define QV_MARCACAO_POR_LINHA(cursor, atualiza) \
  {kSqlInicio, cursor, kSqlLotesDaEmpresa, kSqlDaLinha, kSqlLaco, atualiza, kSqlMarca}
constexpr LinhasSql kPartesMarcacaoPorLinhaBrensol[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotesBrensol, kSqlAtualiza);
constexpr LinhasSql kPartesMarcacaoPorLinha[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotes, kSqlAtualiza);
constexpr LinhasSql kPartesMarcacaoPorLinha8274[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotes8274, kSqlAtualiza8274);
constexpr LinhasSql kPartesMarcacaoPorLinha8159[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotes8159, kSqlAtualiza);
constexpr LinhasSql kPartesMarcacaoPorLinha8165[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotes8165, kSqlAtualiza);
constexpr LinhasSql kPartesMarcacaoPorLinha8273[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotes8273, kSqlAtualiza8273);
#undef QV_MARCACAO_POR_LINHA
constexpr LinhasSql kPartesMarcacaoPorDocumento[] = {kSqlInicio, kSqlCursorLotes, kSqlLotesDaEmpresa, kSqlDaLista,
                                                     kSqlLaco,   kSqlAtualiza,    kSqlMarca};
constexpr LinhasSql kPartesMarcacaoPorDocumento6111[] = {kSqlInicio, kSqlCursorLotesBrensol, kSqlLotesDaEmpresa,
                                                         kSqlDaLista, kSqlLaco, kSqlAtualiza, kSqlMarca};
constexpr LinhasSql kPartesRazaoSocial3[] = {kSqlRazaoSocial3};
constexpr LinhasSql kPartesFaturamento[] = {kSqlFaturamento};

}  // namespace

const TextoSql kComestivelPorPedido{kPartesComestivelPorPedido};
const TextoSql kComestivelListaZelkora{kPartesComestivelListaZelkora};
const TextoSql kComestivelPorPedido8273{kPartesComestivelPorPedido8273};
const TextoSql kComestivelListaGuiaZelkora{kPartesComestivelLista8637};
const TextoSql kComestivelListaHexford{kPartesComestivelLista8936};
const TextoSql kComestivelListaWQX{kPartesComestivelLista8992};
const TextoSql kMarcacaoPorLinhaBrensol{kPartesMarcacaoPorLinhaBrensol};
const TextoSql kMarcacaoPorLinha{kPartesMarcacaoPorLinha};
const TextoSql kMarcacaoPorLinhaBrensolArvik{kPartesMarcacaoPorLinha8274};
const TextoSql kMarcacaoPorLinhaDrovik{kPartesMarcacaoPorLinha8159};
const TextoSql kMarcacaoPorLinhaPellori{kPartesMarcacaoPorLinha8165};
const TextoSql kMarcacaoPorLinhaGuiaBrensolArvik{kPartesMarcacaoPorLinha8273};
const TextoSql kMarcacaoPorDocumento{kPartesMarcacaoPorDocumento};
const TextoSql kMarcacaoPorDocumento6111{kPartesMarcacaoPorDocumento6111};
const TextoSql kRazaoSocialEmpresa3{kPartesRazaoSocial3};
const TextoSql kDataFaturamento{kPartesFaturamento};

}  // namespace impressao
