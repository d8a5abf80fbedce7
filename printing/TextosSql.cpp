/*
 * Builds the SQL that the print routines send out of reusable fragments. The fragments hold
 * literal lines, the kPartes arrays put them in statement order, and each exported TextoSql wraps
 * one array. Many fragments are incomplete alone: one opens a parenthesis or a loop that a later
 * one closes, so their order inside an array is part of the syntax. The statements check whether
 * products are edible, stamp lots with a document, fetch single values or feed the reports. Those
 * that work on several orders read them from KESTO.CLAUSULA_IN under key 0, which nothing here
 * fills, so it must hold the orders before they run.
 */
#include "printing/TextosSql.h"

namespace impressao {

namespace {

// ---- edible check ----
constexpr LinhasSql kSqlSelectComestivel = R"(SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL |)";
// The program number is an SQL comment and leaves the result unchanged, though Oracle keeps
// statements apart by their text. DISTINCT with NVL returns one row per different value, a null
// counting as 0: products with 1, null and 1 give two rows, 1 and 0, in no fixed order.
constexpr LinhasSql kSqlSelectComestivel8273 = R"(SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL |)";
// Goes from the order to its invoices, their items and the products. These are inner joins, so an
// order with no invoiced item returns no row at all, which is not the same as a row with 0.
// Invoices count here whatever their SITUACAO, unlike in the report queries.
constexpr LinhasSql kSqlProdutosDoPedido = R"(  FROM KESTO_MAT.NOTA_SAIDA NOTA |
     , KESTO_VEN.ITEM_SAIDA_PRODUTO ITEM |
     , KESTO_VEN.PRODUTO PROD|
 WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA|
   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO |
   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO|)";
// This select and the three after it differ only in the program number, and are joined only to the
// key list tables below, so a change to the column belongs in all four.
constexpr LinhasSql kSqlSelectComestivelZelkora = R"(SELECT /*PRG#8641*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL |)";
constexpr LinhasSql kSqlSelectComestivel8637 = R"(SELECT /*PRG#8637*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL |)";
constexpr LinhasSql kSqlSelectComestivel8936 = R"(SELECT /*PRG#8936*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL |)";
constexpr LinhasSql kSqlSelectComestivel8992 = R"(SELECT /*PRG#8992*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL |)";
// Takes the orders from the key list instead of a bind variable. The answer covers all of them
// together: one row with 0 may come from any order in the list, and an empty list gives no row.
constexpr LinhasSql kSqlProdutosDaLista = R"(  FROM KESTO_MAT.NOTA_SAIDA         NOTA,|
       KESTO_VEN.ITEM_SAIDA_PRODUTO ITEM,|
       KESTO_VEN.PRODUTO            PROD|
 WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA|
   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO|
   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE=0)|)";

// ---- marking ----
constexpr LinhasSql kSqlInicio = R"(BEGIN|)";
// Opens a PL/SQL cursor loop and a parenthesis that stays open until the order filter closes it.
// ID_LOTE_ENTRADA must stay in this select, because the update finds its row through
// REG.ID_LOTE_ENTRADA.
constexpr LinhasSql kSqlCursorLotes = R"(FOR REG IN (SELECT LE.ID_LOTE_ENTRADA|)";
// Despite its name, this cursor line also serves the marking by key list that carries number 6111.
constexpr LinhasSql kSqlCursorLotesBrensol = R"(FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA|)";
constexpr LinhasSql kSqlCursorLotes8274 = R"(FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA|)";
constexpr LinhasSql kSqlCursorLotes8159 = R"(FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA|)";
constexpr LinhasSql kSqlCursorLotes8165 = R"(FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA|)";
constexpr LinhasSql kSqlCursorLotes8273 = R"(FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA|)";
// Follows company, order, order item and item lot down to the entry lot. The last condition keeps
// only lots whose CODIGO_SIF equals the SIF of the order's company, compared as text; a null on
// either side leaves the lot unmarked. The WHERE is left open for one of the two order filters
// that follow.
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
// Narrows the lots to one product of one order and closes the cursor's parenthesis. If the order
// has the same product in two items, the lots of both are marked.
constexpr LinhasSql kSqlDaLinha = R"(               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO|
               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)|)";
// The counterpart for the key list: it has no product condition, so the lots of every product in
// the listed orders are marked. It also closes the cursor's parenthesis, so a block takes this
// filter or the single item one, never both.
constexpr LinhasSql kSqlDaLista =
    R"(               AND IP.SEQUENCIAL_PEDIDO IN (select numero from kesto.clausula_in where chave = 0))|)";
constexpr LinhasSql kSqlLaco = R"( LOOP|)";
constexpr LinhasSql kSqlAtualiza = R"(   UPDATE KESTO_PCP.LOTE_ENTRADA|)";
// Numbers 8274 and 8273 appear in the update as well as in the cursor; the other numbered marking
// blocks carry theirs in the cursor only.
constexpr LinhasSql kSqlAtualiza8274 = R"(   UPDATE /*PRG# 8274*/ KESTO_PCP.LOTE_ENTRADA|)";
constexpr LinhasSql kSqlAtualiza8273 = R"(   UPDATE /*PRG# 8273*/ KESTO_PCP.LOTE_ENTRADA|)";
// Writes the same document type and number to each lot the cursor returns, replacing what was
// there without looking at it. When the cursor is empty the loop body never runs and the block
// still ends normally, so success does not prove that a lot was marked. The block has no COMMIT,
// so the transaction is left to whoever runs it. The semicolon after END belongs to the PL/SQL
// block and must stay.
constexpr LinhasSql kSqlMarca = R"(      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,|
          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO|
    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;|
 END LOOP;|
END;|)";

// ---- single values ----
constexpr LinhasSql kSqlRazaoSocial3 = R"(Select Razao_Social|
  from kesto_fis.empresa|
 where codigo_empresa = 3|)";
// Selecting from dual gives exactly one row, so when the function returns null the result is a row
// with a null date, not an empty result.
constexpr LinhasSql kSqlFaturamento =
    R"(SELECT Kesto_ven.pkg_nota_saida.data_faturamento(:CODIGO_EMPRESA) Data_Faturamento   FROM dual |)";

// ---- report queries the layouts install ----
// Per invoice and product, ordered by invoice: the outer selection, the
// inner selection list, its tables, grouping and order.
constexpr LinhasSql kSqlNotaExterna = R"( SELECT TMP.*|
      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO|
      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO|
      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO|)";
// The MIN and MAX pairs feed the outer DECODE: one client in a group prints its name, two
// different names print DIVERSOS. A composition scales the sums: 10 units with C.QUANTIDADE 2 give
// 20, and a weight of 500 with C.PERCENTUAL 40 gives 200; null or 0 leaves the sum as it is. The
// OVER() totals are computed after grouping, so QUANTIDADE_TOTAL is the number of result rows, not
// of units, and repeats on each row. The list ends before its FROM, so that further columns can be
// added.
constexpr LinhasSql kSqlNotaInterna = R"( FROM (|
       SELECT|
              DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO|
            , PROD.ESPECIE_VOLUME NATUREZA_VOLUME|
            , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE|
            , EMPRESA.CIDADE|
            , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM|
            , EMPRESA.RAZAO_SOCIAL REMETENTE|
            , MAX(NVL(NOTA.MARCA, ' ')) MARCA|
            , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI|
            , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM|
            , EMPRESA.ESTABELECIMENTO_ORIGEM|
            , EMPRESA.RAZAO_SOCIAL EMBARCADOR|
            , SUBSTR(KESTO_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE|
            , ROMANEIO.PLACA_VEICULO|
            , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI|
            , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM|
            , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI|
            , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM|
            , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE|
            , ROMANEIO.NUMERO_LACRE|
            , NOTA.NOTA_SAIDA NOTAS|
            , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE|
            , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO|
            , COUNT(*) OVER() QUANTIDADE_TOTAL|
            , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL|
            , NOTA.DATA_EMISSAO|
            , PROD.SIF|
            , PROD.CODIGO_PRODUTO|
            , PED.SEQUENCIAL_PEDIDO|)";
// The outer join (+) keeps products without a composition. A product with three different
// compositions gives three rows, since C.QUANTIDADE, C.PERCENTUAL and C.DESCRICAO are grouped. Two
// items of the same product on one invoice are summed into one row. Invoice and order must both
// point to the same ROMANEIO, or the invoice drops out. A column added to the inner list without
// an aggregate must be added to GROUP BY too, or Oracle rejects the query.
constexpr LinhasSql kSqlNotaTabelas = R"(         FROM KESTO_MAT.NOTA_SAIDA NOTA|
            , KESTO_FIN.CLIENTE|
            , KESTO_FIS.EMPRESA|
            , KESTO_VEN.ROMANEIO|
            , KESTO_VEN.ITEM_SAIDA_PRODUTO ITEM|
            , KESTO_VEN.PRODUTO PROD|
            , KESTO_VEN.PEDIDO PED|
            , KESTO_VEN.COMPOSICAO_CERTIFICADO C|
        WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE|
          AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA|
          AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO|
          AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA|
          AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO|
          AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO|
          AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO|
          AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)|
          AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE=0)|
          AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')|
        GROUP BY PROD.DESCRICAO_CERTIFICADO|
               , PROD.DESCRICAO_FATURAMENTO|
               , PROD.ESPECIE_VOLUME|
               , PROD.CODIGO_PRODUTO|
               , EMPRESA.CIDADE||' - '||EMPRESA.UF|
               , EMPRESA.CIDADE|
               , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO|
               , EMPRESA.RAZAO_SOCIAL|
               , EMPRESA.ESTABELECIMENTO_ORIGEM|
               , EMPRESA.RAZAO_SOCIAL|
               , ROMANEIO.NUMERO_LACRE|
               , ROMANEIO.DATA_SAIDA|
               , ROMANEIO.CODIGO_VEICULO|
               , ROMANEIO.PLACA_VEICULO|
               , NOTA.DATA_EMISSAO|
               , NOTA.NOTA_SAIDA|
               , PED.SEQUENCIAL_PEDIDO|
               , PROD.SIF|
               , C.QUANTIDADE|
               , C.PERCENTUAL|
               , C.DESCRICAO|
       ) TMP|
 ORDER BY NOTAS, CODIGO_PRODUTO|)";
// What the Kravenholt certificate reads besides: the invoice's item count and the order's observation.
constexpr LinhasSql kSqlQtdeItemNota = R"(      , COUNT(*) OVER (PARTITION BY NOTAS) QTDE_ITEM_NOTA|)";
// MAX spares a GROUP BY entry: SEQUENCIAL_PEDIDO is already grouped, so each group has one order
// and this is its own observation. The leading comma means it can only follow the inner selection
// list.
constexpr LinhasSql kSqlObservacaoPedido = R"(            , MAX(PED.OBSERVACAO_CERTIFICADO) OBSERVACAO_CERTIFICADO|)";
// Per order and product, the invoices of the whole document in NOTAS, as one line.
constexpr LinhasSql kSqlGuiaTuvenlar = R"(SELECT TMP.*      , DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI), NOTA_INI||' a '||NOTA_FIM) NOTAS      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO   FROM (           SELECT                DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO                , PROD.ESPECIE_VOLUME NATUREZA_VOLUME                , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE                , EMPRESA.CIDADE                , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM                , EMPRESA.RAZAO_SOCIAL REMETENTE                , MAX(NVL(NOTA.MARCA, ' ')) MARCA                , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI                , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM                , EMPRESA.ESTABELECIMENTO_ORIGEM                , EMPRESA.RAZAO_SOCIAL EMBARCADOR                , SUBSTR(KESTO_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE                , ROMANEIO.PLACA_VEICULO                , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI                , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM                , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI                , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM                , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE                , ROMANEIO.NUMERO_LACRE                , MIN(MIN(NOTA.NOTA_SAIDA)) OVER() NOTA_INI                , MAX(MAX(NOTA.NOTA_SAIDA)) OVER() NOTA_FIM                , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE                , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO                , COUNT(*) OVER() QUANTIDADE_TOTAL                , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL                , NOTA.DATA_EMISSAO                , EMPRESA.SIF                , PROD.SEQUENCIAL_PRODUTO                , PED.SEQUENCIAL_PEDIDO                , PROD.CODIGO_PRODUTO             FROM KESTO_MAT.NOTA_SAIDA NOTA                , KESTO_FIN.CLIENTE                , KESTO_FIS.EMPRESA                , KESTO_VEN.ROMANEIO                , KESTO_VEN.ITEM_SAIDA_PRODUTO ITEM                , KESTO_VEN.PRODUTO PROD                , KESTO_VEN.PEDIDO PED                , KESTO_VEN.COMPOSICAO_CERTIFICADO C            WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE              AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA              AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO              AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA              AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO              AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO              AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO              AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)              AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE=0)              AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')            GROUP BY PROD.DESCRICAO_CERTIFICADO                  , PROD.DESCRICAO_FATURAMENTO                   , PROD.ESPECIE_VOLUME                   , PROD.SEQUENCIAL_PRODUTO                   , PROD.CODIGO_PRODUTO                   , EMPRESA.CIDADE||' - '||EMPRESA.UF                   , EMPRESA.CIDADE                   , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO                   , EMPRESA.RAZAO_SOCIAL                   , EMPRESA.ESTABELECIMENTO_ORIGEM                   , EMPRESA.RAZAO_SOCIAL                   , ROMANEIO.NUMERO_LACRE                   , ROMANEIO.DATA_SAIDA                   , ROMANEIO.CODIGO_VEICULO                   , ROMANEIO.PLACA_VEICULO                   , NOTA.DATA_EMISSAO                   , PED.SEQUENCIAL_PEDIDO                   , EMPRESA.SIF                   , C.QUANTIDADE                   , C.PERCENTUAL                   , C.DESCRICAO           ) TMP ORDER BY CODIGO_PRODUTO|)";

// Parts are listed in the order they appear in the statement: the select line first, then its
// tables and conditions.
constexpr LinhasSql kPartesComestivelPorPedido[] = {kSqlSelectComestivel, kSqlProdutosDoPedido};
constexpr LinhasSql kPartesComestivelListaZelkora[] = {kSqlSelectComestivelZelkora, kSqlProdutosDaLista};
constexpr LinhasSql kPartesComestivelLista8637[] = {kSqlSelectComestivel8637, kSqlProdutosDaLista};
constexpr LinhasSql kPartesComestivelLista8936[] = {kSqlSelectComestivel8936, kSqlProdutosDaLista};
constexpr LinhasSql kPartesComestivelLista8992[] = {kSqlSelectComestivel8992, kSqlProdutosDaLista};
// Shares its number, 8273, with one of the marking blocks below.
constexpr LinhasSql kPartesComestivelPorPedido8273[] = {kSqlSelectComestivel8273, kSqlProdutosDoPedido};
// The marking block of one order item: its cursor line and its update line
// carry the routine's program number, or none.
#define QV_MARCACAO_POR_LINHA(cursor, atualiza) \
  {kSqlInicio, cursor, kSqlLotesDaEmpresa, kSqlDaLinha, kSqlLaco, atualiza, kSqlMarca}
// The macro fixes the order of the seven parts and the single item filter, so these six arrays can
// differ only in their cursor and update lines.
constexpr LinhasSql kPartesMarcacaoPorLinhaBrensol[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotesBrensol, kSqlAtualiza);
constexpr LinhasSql kPartesMarcacaoPorLinha[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotes, kSqlAtualiza);
constexpr LinhasSql kPartesMarcacaoPorLinha8274[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotes8274, kSqlAtualiza8274);
constexpr LinhasSql kPartesMarcacaoPorLinha8159[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotes8159, kSqlAtualiza);
constexpr LinhasSql kPartesMarcacaoPorLinha8165[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotes8165, kSqlAtualiza);
constexpr LinhasSql kPartesMarcacaoPorLinha8273[] = QV_MARCACAO_POR_LINHA(kSqlCursorLotes8273, kSqlAtualiza8273);
#undef QV_MARCACAO_POR_LINHA
// Written out because the macro always inserts the single item filter. With the key list filter
// the block has no :SEQUENCIAL_PEDIDO or :SEQUENCIAL_PRODUTO, only the two document binds.
constexpr LinhasSql kPartesMarcacaoPorDocumento[] = {kSqlInicio, kSqlCursorLotes, kSqlLotesDaEmpresa, kSqlDaLista,
                                                     kSqlLaco,   kSqlAtualiza,    kSqlMarca};
constexpr LinhasSql kPartesMarcacaoPorDocumento6111[] = {kSqlInicio, kSqlCursorLotesBrensol, kSqlLotesDaEmpresa,
                                                         kSqlDaLista, kSqlLaco, kSqlAtualiza, kSqlMarca};
constexpr LinhasSql kPartesRazaoSocial3[] = {kSqlRazaoSocial3};
constexpr LinhasSql kPartesFaturamento[] = {kSqlFaturamento};
// The outer selection comes first because it reads the aliases, such as CONSIGNATARIO_INI, that
// the inner query defines in TMP.
constexpr LinhasSql kPartesRelatorioPorNota[] = {kSqlNotaExterna, kSqlNotaInterna, kSqlNotaTabelas};
// The two extra columns go in at different levels. QTDE_ITEM_NOTA must stand before the inner
// part, which starts with FROM, and counts finished TMP rows, so an invoice with three product
// rows shows 3 on each. The observation must stand between the inner list and its tables.
constexpr LinhasSql kPartesRelatorioKravenholt[] = {kSqlNotaExterna, kSqlQtdeItemNota, kSqlNotaInterna,
                                                    kSqlObservacaoPedido, kSqlNotaTabelas};
// Here the invoice number is not grouped but the issue date is: two invoices of one order and
// product on the same date become one row, on different dates two rows. MIN(MIN()) OVER() and its
// MAX twin then span all rows, so each row shows the same NOTAS. A lone invoice prints as "13001",
// and 13001 with 13005 prints as "13001 a 13005", whether or not the numbers between belong to it.
constexpr LinhasSql kPartesRelatorioGuiaTuvenlar[] = {kSqlGuiaTuvenlar};

}  // namespace

// A const at namespace scope is private to its source file unless declared extern before. The
// header included at the top does that, so an object defined here but missing there could not be
// linked from the print routines.
const TextoSql kComestivelPorPedido{kPartesComestivelPorPedido};
const TextoSql kComestivelListaZelkora{kPartesComestivelListaZelkora};
const TextoSql kComestivelPorPedido8273{kPartesComestivelPorPedido8273};
// Exported names follow the document and array names the program number; this one is 8637, and the
// next two are 8936 and 8992.
const TextoSql kComestivelListaGuiaZelkora{kPartesComestivelLista8637};
const TextoSql kComestivelListaHexford{kPartesComestivelLista8936};
const TextoSql kComestivelListaWQX{kPartesComestivelLista8992};
// Carries number 6111, the same as kMarcacaoPorDocumento6111, but marks one order item instead of
// the whole key list.
const TextoSql kMarcacaoPorLinhaBrensol{kPartesMarcacaoPorLinhaBrensol};
const TextoSql kMarcacaoPorLinha{kPartesMarcacaoPorLinha};
const TextoSql kMarcacaoPorLinhaBrensolArvik{kPartesMarcacaoPorLinha8274};
const TextoSql kMarcacaoPorLinhaDrovik{kPartesMarcacaoPorLinha8159};
const TextoSql kMarcacaoPorLinhaPellori{kPartesMarcacaoPorLinha8165};
// Uses 8273, not the 8274 of the similarly named kMarcacaoPorLinhaBrensolArvik.
const TextoSql kMarcacaoPorLinhaGuiaBrensolArvik{kPartesMarcacaoPorLinha8273};
const TextoSql kMarcacaoPorDocumento{kPartesMarcacaoPorDocumento};
const TextoSql kMarcacaoPorDocumento6111{kPartesMarcacaoPorDocumento6111};
// Takes no bind variable, because the company code is written into the statement.
const TextoSql kRazaoSocialEmpresa3{kPartesRazaoSocial3};
const TextoSql kDataFaturamento{kPartesFaturamento};
// Takes no bind variable either: which orders it reports depends only on the key list.
const TextoSql kRelatorioPorNota{kPartesRelatorioPorNota};
// Returns all the columns of kRelatorioPorNota plus two, in the same row order, since both end
// with the same tables part.
const TextoSql kRelatorioPorNotaKravenholt{kPartesRelatorioKravenholt};
const TextoSql kRelatorioGuiaTuvenlar{kPartesRelatorioGuiaTuvenlar};

}  // namespace impressao
