/*
 * Holds the Oracle SQL and PL/SQL texts for looking up, recording and reversing received boxes.
 * The texts are written as pieces, the pieces are listed in arrays in the order they are to be
 * read, and each array backs a named constant at the end. Some constants are whole statements,
 * while others are only a column list or a FROM clause and make sense only when joined with their
 * neighbours. The pieces therefore depend on one another's table aliases, leading commas and open
 * parentheses. Every line of SQL closes with a bar, and a new line has to keep that form.
 */
#include "reception/sql/TextosCaixa.h"

namespace recepcao_sql {

namespace caixa {

// ---- the box lookup and the product by EAN ----
// The lots and the expected boxes of the number, summed per source; a lot is
// one row, its box row and header found by their keys.
constexpr LinhasSql kSqlLocalizaCaixa = R"(SELECT /*PRG #315*/ X.*,|
       SUM(X.RECEBIDO_LINHA) OVER (PARTITION BY X.TIPO) RECEBIDO,|
       SUM(X.RECEBIDO_EXPORTACAO_LINHA) OVER (PARTITION BY X.TIPO) RECEBIDO_EXPORTACAO,|
       SUM(X.DEVOLVIDO_LINHA) OVER (PARTITION BY X.TIPO) DEVOLVIDO,|
       SUM(X.EXPEDIDO_LINHA) OVER (PARTITION BY X.TIPO) EXPEDIDO,|
       COUNT(*) OVER (PARTITION BY X.TIPO) TEM_RECEPCAO,|
       (SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO_LOTE IPL|
         WHERE IPL.NUMERO_CAIXA = :NUMERO_CAIXA|
           AND EXISTS (SELECT 1 FROM KESTO_PCP.LOTE_ENTRADA LL|
                        WHERE LL.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE)) TEM_ITEM_LOTE,|
       (SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO_LOTE IPL|
          JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO|
          JOIN KESTO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO|
         WHERE IPL.NUMERO_CAIXA = :NUMERO_CAIXA|
           AND (PE.SITUACAO = 'F'|
                OR (PE.SITUACAO = 'C' AND EXISTS (SELECT 1 FROM KESTO_MAT.NOTA_SAIDA NS|
                                                   WHERE NS.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO|
                                                     AND NS.SITUACAO = 'I')))) FATURADO,|
       PR.DIAS_VALIDADE, PR.CODIGO_PRODUTO, PR.TIPO_CLASSIFICACAO, PR.MOVIMENTACAO_PRODUCAO|
  FROM (SELECT 'LOTE_ENTRADA' TIPO,|
               CASE WHEN :TRANSFERENCIA = 1 THEN 1 ELSE 0 END PRIORIDADE,|
               L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA, L.SEQUENCIAL_PRODUTO, L.PESO, L.DATA_VALIDADE,|
               L.QUANTIDADE, L.DATA_IMPRESSA, L.DATA_PRODUCAO, L.DATA_ABATE, L.TARA_TOTAL,|
               L.TARA_EMBALAGEM, L.TARA_CAIXA, L.ID_LINHA_PRODUCAO, NVL(L.CANCELADO, 0) CANCELADO,|
               CASE WHEN R.TIPO_RECEPCAO = 'E' AND L.ID_ITEM_PEDIDO_LOTE IS NULL|
                         AND NVL(L.EXPEDIDO, 0) = 0 THEN 1 ELSE 0 END RECEBIDO_LINHA,|
               CASE WHEN R.TIPO_RECEPCAO = 'X' THEN 1 ELSE 0 END RECEBIDO_EXPORTACAO_LINHA,|
               CASE WHEN R.TIPO_RECEPCAO = 'D' AND NVL(L.EXPEDIDO, 0) = 0 THEN 1 ELSE 0 END|
                 DEVOLVIDO_LINHA,|
               CASE WHEN NVL(L.EXPEDIDO, 0) = 1 OR L.ID_ITEM_PEDIDO_LOTE IS NOT NULL THEN 1 ELSE 0 END|
                 EXPEDIDO_LINHA,|
               CASE WHEN LENGTH(L.NUMERO_CAIXA) = 16 THEN|
                 DECODE(SUBSTR(L.NUMERO_CAIXA, 15, 1), 'A', '1', 'B', '2') END BANDA,|
               I.BANDA BANDA_ITEM,|
               NULL SEQUENCIA_ABATE, NULL ESPECIE, NULL SEXO, NULL IDADE, NULL DIA|
          FROM KESTO_PCP.LOTE_ENTRADA L|
          LEFT JOIN KESTO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO|
          LEFT JOIN KESTO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO|
         WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA|
           AND (R.ID_RECEPCAO_PRODUTO IS NULL OR R.CODIGO_EMPRESA = :CODIGO_EMPRESA)|
        UNION ALL|
        SELECT 'CONSISTENCIA' TIPO,|
               CASE WHEN :TRANSFERENCIA = 1 THEN 0 ELSE 1 END PRIORIDADE,|
               NULL ID_LOTE_ENTRADA, C.NUMERO_CAIXA, C.SEQUENCIAL_PRODUTO, C.PESO, C.DATA_VALIDADE,|
               C.QUANTIDADE, C.DATA_IMPRESSA, C.DATA_PRODUCAO, C.DATA_ABATE, C.TARA_TOTAL,|
               C.TARA_EMBALAGEM, C.TARA_CAIXA, C.ID_LINHA_PRODUCAO, 0 CANCELADO,|
               0 RECEBIDO_LINHA, 0 RECEBIDO_EXPORTACAO_LINHA, 0 DEVOLVIDO_LINHA, 0 EXPEDIDO_LINHA,|
               TO_CHAR(C.BANDA) BANDA, C.BANDA BANDA_ITEM,|
               C.SEQUENCIA_ABATE, C.ESPECIE, C.SEXO, C.IDADE, C.DIA|
          FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C|
         WHERE C.NUMERO_CAIXA = :NUMERO_CAIXA AND C.CODIGO_EMPRESA_DESTINO = :CODIGO_EMPRESA) X|
  LEFT JOIN KESTO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO|
 ORDER BY X.PRIORIDADE, X.ID_LOTE_ENTRADA, X.DATA_PRODUCAO DESC|)";
// The stored code is trimmed and padded to 13 characters before the comparison, so 12345678 is
// compared as 0000012345678 and :PADRAO has to be built against that padded form. The backslash is
// the escape character for a literal percent sign or underscore in the pattern. A :CODIGO_PRODUTO
// of 0 switches the product filter off. Several products may match, and the lowest
// SEQUENCIAL_PRODUTO comes first.
constexpr LinhasSql kSqlProdutoPorEanDaEmpresa = R"(SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.MOVIMENTACAO_PRODUCAO|
  FROM KESTO_VEN.PRODUTO_EAN E|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO|
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA|
   AND LPAD(TRIM(E.CODIGO_EAN), 13, '0') LIKE :PADRAO ESCAPE '\'|
   AND (:CODIGO_PRODUTO = 0 OR P.CODIGO_PRODUTO = TO_CHAR(:CODIGO_PRODUTO))|
 ORDER BY P.SEQUENCIAL_PRODUTO|)";

// ---- the header's warehouse and destination, with what else has one row ----
constexpr LinhasSql kSqlAlmoxarifadoDestino = R"(SELECT (SELECT MIN(A.CODIGO_ALMOXARIFADO) FROM KESTO_MAT.V_ALMOXARIFADO A|
         WHERE A.CODIGO_ALMOXARIFADO = :ALMOXARIFADO AND A.CODIGO_EMPRESA = :EMPRESA) ALMOXARIFADO,|
       (SELECT MIN(D.ID_DESTINO_RECEPCAO_PRODUTO) FROM KESTO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT D|)";
// Closes the second subquery left open by kSqlAlmoxarifadoDestino, so one of the two endings must
// follow it. MIN yields null when nothing matches, which lets an unknown warehouse or destination
// show up as a null column and not as a missing row.
constexpr LinhasSql kSqlDestinoSemCamara = R"(         WHERE D.CODIGO_DESTINO = :DESTINO AND D.ID_CAMARA IS NULL) DESTINO|)";
// Same ending for a destination that has an ID_CAMARA; the two conditions exclude each other, so a
// destination row is found by just one of them.
constexpr LinhasSql kSqlDestinoComCamara = R"(         WHERE D.CODIGO_DESTINO = :DESTINO AND D.ID_CAMARA IS NOT NULL) DESTINO|)";
// Starts with a comma because it continues the warehouse and destination columns. PL and LE exist
// only in kSqlDeEtiqueta, so these columns can't be read with a plain FROM DUAL. PRODUTO is a
// count, with 0 meaning that the product does not exist, and IDIOMA is null for an unknown
// language.
constexpr LinhasSql kSqlColunasEtiqueta = R"(     , PL.PRODUTO, PL.FORMA_MOVIMENTACAO, PL.ORIGEM, PL.VALIDA_PALLETIZACAO_EXPEDICAO|
     , (SELECT MIN(I.ID_IDIOMA) FROM KESTO_PCP.IDIOMA I WHERE I.ID_IDIOMA = :IDIOMA) IDIOMA|
     , LE.DESCRICAO0, LE.DESCRICAO1, LE.DESCRICAO2|)";
// Needs the ES table of one of the expected-box FROM pieces. When no expected box was found,
// ES.ESPERADA is null, the comparison matches nothing and ESPERADA_RECEBIDA is 0. A value above 0
// means that the expected box is already tied to a received item.
constexpr LinhasSql kSqlColunasEsperada = R"(     , ES.ESPERADA|
     , (SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO E|
         WHERE E.ID_CONSISTENCIA_ITEM_RECEPCAO = ES.ESPERADA|
           AND E.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL) ESPERADA_RECEBIDA|)";
// Gives the single row the scalar subqueries need when neither the label tables nor the expected
// box is asked for.
constexpr LinhasSql kSqlDeDual = R"(  FROM DUAL|)";
// What has one row to read comes from a derived table of its own: the
// product with its line by its key (at most one to a product, and none gives
// no origin), and the three layouts.
constexpr LinhasSql kSqlDeEtiqueta =
    R"(  FROM (SELECT COUNT(*) PRODUTO, MIN(P.FORMA_MOVIMENTACAO) FORMA_MOVIMENTACAO, MIN(L.ORIGEM) ORIGEM, MIN(L.VALIDA_PALLETIZACAO_EXPEDICAO) VALIDA_PALLETIZACAO_EXPEDICAO FROM KESTO_VEN.PRODUTO P LEFT JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA WHERE P.SEQUENCIAL_PRODUTO = :PRODUTO) PL|
     , (SELECT MIN(CASE WHEN E.ID_LAYOUT_EXP = :LAYOUT0 THEN E.DESCRICAO END) DESCRICAO0, MIN(CASE WHEN E.ID_LAYOUT_EXP = :LAYOUT1 THEN E.DESCRICAO END) DESCRICAO1, MIN(CASE WHEN E.ID_LAYOUT_EXP = :LAYOUT2 THEN E.DESCRICAO END) DESCRICAO2 FROM KESTO_VEN.LAYOUT_EXP E WHERE E.ID_LAYOUT_EXP IN (:LAYOUT0, :LAYOUT1, :LAYOUT2) AND E.ATIVO = 1 AND E.CODIGO_EMPRESA = :EMPRESA_LAYOUT) LE|)";

// ---- the expected boxes of a document ----
// Each document's own condition. The box number finds the one row; a
// shipping list holds a thousand boxes and more, so its index ("+ 0" keeps it
// out of the choice) would read them all.
#define QV_DOCUMENTO_ROMANEIO "C.SEQUENCIAL_ROMANEIO + 0 = :DOCUMENTO"
// The column stays bare here, without the "+ 0" of the shipping list, so an index on it remains
// open to the optimizer.
#define QV_DOCUMENTO_PEDIDO "C.SEQUENCIAL_PEDIDO = :DOCUMENTO"
// NUMERO_NOTA_SAIDA counts only when NUMERO_DOCUMENTO is null. A row with document 50 and outgoing
// note 70 is found by 50, not by 70.
#define QV_DOCUMENTO_NOTA "NVL(C.NUMERO_DOCUMENTO, C.NUMERO_NOTA_SAIDA) = :DOCUMENTO"
// Ends in AND with a space, because the document's condition is glued on directly by literal
// concatenation. These are macros since the compiler joins adjacent literals but not constants.
#define QV_CAIXA_DO_DOCUMENTO " WHERE C.NUMERO_CAIXA = :NUMERO_CAIXA AND "
// Leaves its parenthesis open for the condition and the closing ") ES". MIN without GROUP BY
// returns exactly one row, so a missing box gives a null ESPERADA and does not empty the join with
// the other derived tables. If the box is listed twice in the document, the lowest id is taken.
#define QV_PRIMEIRA_ESPERADA \
  "(SELECT MIN(C.ID_CONSISTENCIA_ITEM_RECEPCAO) ESPERADA FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C" QV_CAIXA_DO_DOCUMENTO
// Has no WHERE of its own; the document's condition and the ordering follow it. The outer join
// keeps an expected box whose product is not found, with a null CODIGO_PRODUTO.
constexpr LinhasSql kSqlCaixasDoDocumento = R"(SELECT /*PRG #315*/ C.NUMERO_CAIXA, P.CODIGO_PRODUTO, C.PESO, C.QUANTIDADE,|
       C.ID_CONSISTENCIA_ITEM_RECEPCAO,|
       CASE WHEN C.ID_ITEM_RECEPCAO_PRODUTO IS NULL THEN 0 ELSE 1 END RECEBIDA|
  FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C|
  LEFT JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO|)";
// Ascending id makes the first row the same one that the MIN of the ES table chooses, so both ways
// of reading the expected box agree.
constexpr LinhasSql kSqlOrdemCaixasDoDocumento = R"( ORDER BY C.ID_CONSISTENCIA_ITEM_RECEPCAO|)";
// After concatenation this reads WHERE C.NUMERO_CAIXA = :NUMERO_CAIXA AND C.SEQUENCIAL_ROMANEIO +
// 0 = :DOCUMENTO. The three document kinds share the bind names, so the caller's parameters do not
// change with the kind.
constexpr LinhasSql kSqlCaixaDoRomaneio = QV_CAIXA_DO_DOCUMENTO QV_DOCUMENTO_ROMANEIO "|";
constexpr LinhasSql kSqlCaixaDoPedido = QV_CAIXA_DO_DOCUMENTO QV_DOCUMENTO_PEDIDO "|";
constexpr LinhasSql kSqlCaixaDaNota = QV_CAIXA_DO_DOCUMENTO QV_DOCUMENTO_NOTA "|";
// This form opens the FROM clause itself, for a query that reads the expected box without the
// label tables.
constexpr LinhasSql kSqlDeEsperadaRomaneio = "  FROM " QV_PRIMEIRA_ESPERADA QV_DOCUMENTO_ROMANEIO ") ES|";
constexpr LinhasSql kSqlDeEsperadaPedido = "  FROM " QV_PRIMEIRA_ESPERADA QV_DOCUMENTO_PEDIDO ") ES|";
constexpr LinhasSql kSqlDeEsperadaNota = "  FROM " QV_PRIMEIRA_ESPERADA QV_DOCUMENTO_NOTA ") ES|";
// This form continues a FROM list that is already open, hence the leading comma. Put first, it
// would leave the statement without its FROM.
constexpr LinhasSql kSqlMaisEsperadaRomaneio = "     , " QV_PRIMEIRA_ESPERADA QV_DOCUMENTO_ROMANEIO ") ES|";
constexpr LinhasSql kSqlMaisEsperadaPedido = "     , " QV_PRIMEIRA_ESPERADA QV_DOCUMENTO_PEDIDO ") ES|";
constexpr LinhasSql kSqlMaisEsperadaNota = "     , " QV_PRIMEIRA_ESPERADA QV_DOCUMENTO_NOTA ") ES|";
#undef QV_PRIMEIRA_ESPERADA
#undef QV_CAIXA_DO_DOCUMENTO
#undef QV_DOCUMENTO_NOTA
#undef QV_DOCUMENTO_PEDIDO
#undef QV_DOCUMENTO_ROMANEIO

// ---- the traced piece ----
constexpr LinhasSql kSqlMapaDaPeca = R"(SELECT ID_RECEPCAO_ITEM_RASTREADO FROM KESTO_PCP.RECEPCAO_ITEM_RASTREADO|
 WHERE ID_RECEPCAO_PRODUTO = :ID AND SEQUENCIA_ABATE = :SEQUENCIA AND BANDA = :BANDA|
   AND TRUNC(DATA_ABATE) = TRUNC(:DATA) AND SEQUENCIAL_PRODUTO = :PRODUTO|)";
// The inner join is what supplies the slaughter date, so an item without a traced row is not
// counted. TRUNC on both sides compares days only: 10:30 and midnight of the same day are equal.
// The aggregate always gives one row, with 0 when the piece has not been received.
constexpr LinhasSql kSqlPecaRecebida = R"(SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
  JOIN KESTO_PCP.RECEPCAO_ITEM_RASTREADO M|
    ON M.ID_RECEPCAO_ITEM_RASTREADO = I.ID_RECEPCAO_ITEM_RASTREADO|
 WHERE I.ID_RECEPCAO_PRODUTO = :ID AND I.SEQUENCIA_RASTREABILIDADE = :SEQUENCIA|
   AND I.BANDA = :BANDA AND I.SEQUENCIAL_PRODUTO = :PRODUTO AND TRUNC(M.DATA_ABATE) = TRUNC(:DATA)|)";
// Takes the product by its code and not by its key. IN accepts several product rows with the same
// code, where an equality with the subquery would raise an error.
constexpr LinhasSql kSqlMapaDaPecaPorCodigo = R"(SELECT ID_RECEPCAO_ITEM_RASTREADO FROM KESTO_PCP.RECEPCAO_ITEM_RASTREADO|
 WHERE ID_RECEPCAO_PRODUTO = :ID AND SEQUENCIA_ABATE = :SEQUENCIA AND BANDA = :BANDA|
   AND TRUNC(DATA_ABATE) = TRUNC(:DATA)|
   AND SEQUENCIAL_PRODUTO IN (SELECT SEQUENCIAL_PRODUTO FROM KESTO_VEN.PRODUTO|
                               WHERE CODIGO_PRODUTO = :CODIGO)|)";
// Returns the dates for the caller to compare, since no date is in the condition. The outer join
// keeps items without a traced row, and they form a group with a null date, sorted last by Oracle.
// Grouping uses the full date value, so two times on one day give two rows. With nothing received
// there is no row at all, unlike the plain count above.
constexpr LinhasSql kSqlPecaRecebidaPorCodigo = R"(SELECT M.DATA_ABATE, COUNT(*) CAIXAS FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
  LEFT JOIN KESTO_PCP.RECEPCAO_ITEM_RASTREADO M|
    ON M.ID_RECEPCAO_ITEM_RASTREADO = I.ID_RECEPCAO_ITEM_RASTREADO|
 WHERE I.ID_RECEPCAO_PRODUTO = :ID AND I.SEQUENCIA_RASTREABILIDADE = :SEQUENCIA|
   AND I.BANDA = :BANDA|
   AND I.SEQUENCIAL_PRODUTO IN (SELECT SEQUENCIAL_PRODUTO FROM KESTO_VEN.PRODUTO|
                                 WHERE CODIGO_PRODUTO = :CODIGO)|
 GROUP BY M.DATA_ABATE ORDER BY M.DATA_ABATE|)";

// ---- the supplier label ----
// The rows of a field come in a fixed order, so its first row is always the
// same one.
constexpr LinhasSql kSqlLayoutEtiquetaFornecedor = R"(SELECT /*PRG #315*/ C.ID_CODBAR_FORNECEDOR, C.CAMPO, C.POSICAO, C.TAMANHO, C.TIPO, C.FORMATO, C.CASO_NULO,|
       C.CALCULA_CAMPO, B.PERMITE_LEITURA_ETQ_REPETIDA|
  FROM KESTO_VEN.ENTIDADE E|
  JOIN KESTO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE|
  JOIN KESTO_MAT.CODBAR_FORNECEDOR B ON B.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR|
  JOIN KESTO_MAT.CODBAR_FORNECEDOR_CAMPO C ON C.ID_CODBAR_FORNECEDOR = B.ID_CODBAR_FORNECEDOR|
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE|
   AND B.TAMANHO_CODBAR = :TAMANHO|
   AND (:CAMPO IS NULL OR C.CAMPO = :CAMPO)|
 ORDER BY B.ID_CODBAR_FORNECEDOR, C.ID_CODBAR_FORNECEDOR_CAMPO|)";
// TO_CHAR is applied to the supplier's side because P.CODIGO_MATERIAL is compared as text. Null
// shelf life and gross weight arrive as 0, so the caller can't tell a missing value from a real
// zero. Where several products share the material, the lowest key comes first.
constexpr LinhasSql kSqlProdutoDoMaterialFornecedor = R"(SELECT /*PRG #315*/ P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, NVL(P.DIAS_VALIDADE, 0) DIAS_VALIDADE,|
       NVL(P.PESO_BRUTO, 0) PESO_BRUTO|
  FROM KESTO_VEN.ENTIDADE E|
  JOIN KESTO_MAT.V_MATERIAL_FORNECEDOR MF ON MF.ID_ENTIDADE = E.ID_ENTIDADE|
  JOIN KESTO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = TO_CHAR(MF.CODIGO_MATERIAL)|
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE|
   AND MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR|
 ORDER BY P.SEQUENCIAL_PRODUTO|)";
// Searches all receptions, not just the current one, and returns the header of each item with this
// label. The caller can thereby tell a repeat within the same reception from one in another, the
// lowest item id first.
constexpr LinhasSql kSqlEtiquetaFornecedorLida = R"(SELECT /*PRG #315*/ ID_RECEPCAO_PRODUTO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO|
 WHERE ETIQUETA_FORNECEDOR = :ETIQUETA_FORNECEDOR|
 ORDER BY ID_ITEM_RECEPCAO_PRODUTO|)";
// The false condition means no row is ever fetched; what is useful is the description of the
// column, which carries its declared size.
constexpr LinhasSql kSqlTamanhoEtiquetaFornecedor =
    R"(SELECT ETIQUETA_FORNECEDOR FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE 1 = 0|)";

// ---- the barcode layout ----
constexpr LinhasSql kSqlLayoutDoCabecalho = R"(SELECT R.DATA_ENCERRAMENTO, X.ID_ITEM_PARAMETRO_CODIGO_BARRAS ITEM, X.COLUNA_RELACIONADA, X.POSICAO,|
       X.QTD_DIGITOS|
  FROM KESTO_VEN.RECEPCAO_PRODUTO R|
  LEFT JOIN (SELECT I.ID_ITEM_PARAMETRO_CODIGO_BARRAS, I.COLUNA_RELACIONADA, I.POSICAO, I.QTD_DIGITOS|
               FROM KESTO_PCP.PARAMETRO_CODIGO_BARRAS P|
               JOIN KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I|
                 ON I.ID_PARAMETRO_CODIGO_BARRAS = P.ID_PARAMETRO_CODIGO_BARRAS|
              WHERE P.CAMPO_CHAVE = :CAMPO_CHAVE) X ON 1 = 1|
 WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|
 ORDER BY X.ID_ITEM_PARAMETRO_CODIGO_BARRAS|)";
// Stops inside the WHERE clause so that kSqlDaColuna can narrow it to one column;
// kSqlOrdemParametro comes last in either case.
constexpr LinhasSql kSqlParametroCodigoBarras = R"(SELECT I.ID_ITEM_PARAMETRO_CODIGO_BARRAS, I.ID_PARAMETRO_CODIGO_BARRAS,|
       I.COLUNA_RELACIONADA, I.POSICAO, I.QTD_DIGITOS|
  FROM KESTO_PCP.PARAMETRO_CODIGO_BARRAS P|
  JOIN KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I|
    ON I.ID_PARAMETRO_CODIGO_BARRAS = P.ID_PARAMETRO_CODIGO_BARRAS|
 WHERE P.CAMPO_CHAVE = :CAMPO_CHAVE|)";
// Begins with AND, so it is valid only after the WHERE of kSqlParametroCodigoBarras and before the
// ordering.
constexpr LinhasSql kSqlDaColuna = R"(   AND I.COLUNA_RELACIONADA = :COLUNA_RELACIONADA|)";
constexpr LinhasSql kSqlOrdemParametro = R"( ORDER BY I.ID_ITEM_PARAMETRO_CODIGO_BARRAS|)";

// ---- the recording ----
constexpr LinhasSql kSqlTarasProduto = R"(SELECT /*PRG #315*/ P.TIPO_CLASSIFICACAO, NVL(P.UTILIZA_GANCHEIRA, 0) UTILIZA_GANCHEIRA,|
       NVL(P.TARA_GANCHEIRA, 0) TARA_GANCHEIRA, NVL(P.TARA_CARRETILHA, 0) TARA_CARRETILHA,|
       NVL(E.EMBALAGEM_PLASTICA, 0) EMBALAGEM_PLASTICA, NVL(E.PESO_EMBALAGEM_PLASTICA, 0) PESO_EMBALAGEM_PLASTICA,|
       NVL(E.PESO_EMBALAGEM, 0) PESO_EMBALAGEM, NVL(E.QUANTIDADE_PECAS, 0) QUANTIDADE_PECAS,|
       NVL(E.QUANTIDADE_EMBALAGEM_PLASTICA, 0) QUANTIDADE_EMBALAGEM_PLASTICA, NVL(E.ATIVO, 0) ATIVO,|
       NVL(KESTO_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, 0, :PECAS, :CAIXAS), 0) TARA_TOTAL,|
       NVL(KESTO_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, 0, :PECAS, :CAIXAS), 0) - NVL(E.PESO_EMBALAGEM, 0)|
         TARA_EMBALAGEM|
  FROM KESTO_VEN.PRODUTO P|
  LEFT JOIN KESTO_VEN.EMBALAGEM E ON E.CODIGO_EMBALAGEM = P.CODIGO_EMBALAGEM|
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO|)";
// MIN always gives one row: the lowest line id, or null when the company has no line of process
// 'T'. The caller has to look for a null and not for an empty result.
constexpr LinhasSql kSqlLinhaGancheira = R"(SELECT MIN(ID_LINHA_PRODUCAO) FROM KESTO_PCP.LINHA_PRODUCAO WHERE CODIGO_EMPRESA = :EMPRESA AND TIPO_PROCESSO = 'T'|)";
// Without an aggregate, an unknown destination gives no row, while a known one without an address
// gives a row holding null.
constexpr LinhasSql kSqlEnderecoDoDestino = R"(SELECT ID_ENDERECO_ALMOXARIFADO FROM KESTO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT WHERE ID_DESTINO_RECEPCAO_PRODUTO = :DESTINO|)";
// The id, the date and the user are all supplied by the caller; the box insert further down takes
// its user from the database session.
constexpr LinhasSql kSqlCriaGancheira = R"(INSERT INTO KESTO_PCP.GANCHEIRA (ID_GANCHEIRA, SEQUENCIAL_PRODUTO, ID_ENDERECO_ALMOXARIFADO, ID_LINHA_PRODUCAO, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (:ID, :PRODUTO, :ENDERECO, :LINHA, :DATA, :USUARIO)|)";
// The inner join makes this a check as well as a lookup: a product with no warehouse, or with one
// the view does not list for this company, gives no row.
constexpr LinhasSql kSqlAlmoxarifadoAtivoDoProduto = R"(SELECT /*PRG #315*/ A.CODIGO_ALMOXARIFADO|
  FROM KESTO_VEN.PRODUTO P|
  JOIN KESTO_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = P.CODIGO_ALMOXARIFADO|
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA|)";
// Sessions can hold this mode together and go on inserting, but it conflicts with SHARE. A session
// in this mode therefore makes another one asking for SHARE wait until its transaction ends.
constexpr LinhasSql kSqlTravaItensRowExclusive = R"(LOCK TABLE KESTO_VEN.ITEM_RECEPCAO_PRODUTO IN ROW EXCLUSIVE MODE|)";
// Waits for other sessions' open changes to the table and then holds off new ones, so a check for
// repeats made under it can't be overtaken by another session's insert. Like any Oracle table lock
// it lasts until commit or rollback, which makes a long transaction costly here.
constexpr LinhasSql kSqlTravaItensShare = R"(LOCK TABLE KESTO_VEN.ITEM_RECEPCAO_PRODUTO IN SHARE MODE|)";
// Opens the header query: optional columns may follow, then the FROM with alias R. TOMADA tells
// whether the expected box has already been tied to an item, and a null :ID_ESPERADA counts as 0.
constexpr LinhasSql kSqlTravaCabecalho = R"(SELECT R.DATA_ENCERRAMENTO,|
       (SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C|
         WHERE C.ID_CONSISTENCIA_ITEM_RECEPCAO = :ID_ESPERADA|
           AND C.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL) TOMADA|)";
// Opens a count that needs one of the two WHERE pieces and then kSqlFimRepetida to close it.
constexpr LinhasSql kSqlRepetida = R"(     , (SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|)";
// The "+ 0" steers the optimizer away from the header's index, as a header can hold many items
// while a box number finds few. The reference to R ties the count to the header being read.
constexpr LinhasSql kSqlRepetidaPorNumero =
    R"(         WHERE I.ID_RECEPCAO_PRODUTO + 0 = R.ID_RECEPCAO_PRODUTO AND I.NUMERO_CAIXA = :NUMERO_CAIXA|)";
// Here the number alone is not a repeat. Box 123 already received for product 10 gives 0 for
// product 20 and 1 for product 10.
constexpr LinhasSql kSqlRepetidaPorProduto =
    R"(         WHERE I.ID_RECEPCAO_PRODUTO + 0 = R.ID_RECEPCAO_PRODUTO AND I.NUMERO_CAIXA = :NUMERO_CAIXA AND I.SEQUENCIAL_PRODUTO + 0 = :PRODUTO|)";
constexpr LinhasSql kSqlFimRepetida = R"(       ) REPETIDA|)";
// Fetches the new item's id in the same round trip as the header check. A sequence value is spent
// even if the box is then refused or rolled back, so gaps in the ids are normal. Oracle forbids
// NEXTVAL with ORDER BY, GROUP BY or DISTINCT, so none of these may be added to the header query.
constexpr LinhasSql kSqlProximoIdItem = R"(     , KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO.NEXTVAL ID_ITEM|)";
// The alias R is fixed by the other pieces, which refer to R.DATA_ENCERRAMENTO and
// R.ID_RECEPCAO_PRODUTO.
constexpr LinhasSql kSqlDoCabecalho = R"(  FROM KESTO_VEN.RECEPCAO_PRODUTO R|)";
constexpr LinhasSql kSqlCabecalhoPorId = R"( WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|)";
// The row lock makes a second session that locks or updates this header wait until the transaction
// ends, so the DATA_ENCERRAMENTO just read can't change before the box is recorded. An unknown id
// gives no row and locks nothing.
constexpr LinhasSql kSqlCabecalhoTravadoPorId = R"( WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO FOR UPDATE|)";
// Values are matched to columns by position, so a new column has to enter both lists at the same
// place. There are 29 columns but 28 binds, since USUARIO is filled by Oracle's USER, the
// session's database user.
constexpr LinhasSql kSqlLinhaCaixa = R"(INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,|
  NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO, DATA_PRODUCAO,|
  ID_DESTINO_RECEPCAO_PRODUTO, TARA_EMBALAGEM, TARA_CAIXA, TARA_TOTAL, ID_IDIOMA, SEQUENCIA_RASTREABILIDADE, BANDA,|
  ID_RECEPCAO_ITEM_RASTREADO, SEQUENCIAL_PRODUTO_ORIGEM, DATA_ABATE, DATA_VALIDADE, NUMERO_LOTE, ID_GANCHEIRA,|
  QUANTIDADE_GANCHEIRA, SIF, ETIQUETA_FORNECEDOR, ID_PALLET, NUMERO_NOTA_ENTRADA, NOME_TERMINAL)|
VALUES (:ID_ITEM_RECEPCAO_PRODUTO, :ID_RECEPCAO_PRODUTO, :SEQUENCIAL_PRODUTO, :NUMERO_CAIXA, :CODIGO_ALMOXARIFADO,|
  :QUANTIDADE, :PESO, :FORMA_ENTRADA, USER, :DATA_PRODUCAO, :ID_DESTINO_RECEPCAO_PRODUTO, :TARA_EMBALAGEM,|
  :TARA_CAIXA, :TARA_TOTAL, :ID_IDIOMA, :SEQUENCIA_RASTREABILIDADE, :BANDA, :ID_RECEPCAO_ITEM_RASTREADO,|
  :SEQUENCIAL_PRODUTO_ORIGEM, :DATA_ABATE, :DATA_VALIDADE, :NUMERO_LOTE, :ID_GANCHEIRA, :QUANTIDADE_GANCHEIRA, :SIF,|
  :ETIQUETA_FORNECEDOR, :ID_PALLET, :NUMERO_NOTA_ENTRADA, :NOME_TERMINAL)|)";
// Looks by the item's id, so the count tells whether the inserted row really stands.
constexpr LinhasSql kSqlCaixaGravada = R"(SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO|
 WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO|)";
// The "+ 0" on header and product leaves the box number as the way into the table, as in the
// repeat count above.
constexpr LinhasSql kSqlCaixaNoCabecalho = R"(SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO|
 WHERE ID_RECEPCAO_PRODUTO + 0 = :ID_RECEPCAO_PRODUTO AND SEQUENCIAL_PRODUTO + 0 = :SEQUENCIAL_PRODUTO|
   AND NUMERO_CAIXA = :NUMERO_CAIXA|)";
// Writes the same total to every item of the rack, not just to the newest one, so all of its rows
// agree after a box is added.
constexpr LinhasSql kSqlPecasDaGancheira = R"(UPDATE KESTO_VEN.ITEM_RECEPCAO_PRODUTO SET QUANTIDADE_GANCHEIRA = :QUANTIDADE|
 WHERE ID_GANCHEIRA = :ID_GANCHEIRA|)";
// Finds the lot through the item it came from; no row means that no lot carries this item id.
constexpr LinhasSql kSqlLoteDaCaixa = R"(SELECT ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_IDIOMA FROM KESTO_PCP.LOTE_ENTRADA|
 WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO|)";
// The mark here is a line comment, so the line break after it is essential: joined into one line,
// the whole column list would become part of the comment. A null CANCELADO arrives as 0, while
// EXPEDIDO is passed on as stored and may be null.
constexpr LinhasSql kSqlCaixaRecepcionada = R"(SELECT --PRG #315|
       LE.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA, LE.PESO, LE.QUANTIDADE, LE.DATA_PRODUCAO, LE.SEQUENCIAL_PRODUTO,|
       NVL(LE.CANCELADO, 0) CANCELADO, LE.ID_ITEM_PEDIDO_LOTE, LE.EXPEDIDO, LE.ID_ORDEM_VENDA, LE.ID_IDIOMA|
  FROM KESTO_PCP.LOTE_ENTRADA LE|
 WHERE LE.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO|)";
// The bind is called :ID here, not :ID_ITEM_RECEPCAO_PRODUTO as in the neighbouring queries.
constexpr LinhasSql kSqlNumeroDaCaixa = R"(SELECT NUMERO_CAIXA FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO|
 WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID|)";
// RESTANTE is the room left. A pallet of type 'N' whose product takes 40 boxes and that holds 12
// gives 28. One with a client gives 0 whatever it holds, and any other type counts from 0, so 12
// boxes give -12. A null result can't come from a missing product, as its capacity is read as 0. A
// pallet that already has a warehouse address is left out, so no row may mean either unknown or
// already stored.
constexpr LinhasSql kSqlPalletRecepcao = R"(SELECT PA.ID_PALLET,|
       (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA LE WHERE LE.ID_PALLET = PA.ID_PALLET) CAIXAS,|
       CASE WHEN PA.TIPO = 'N' THEN NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) ELSE 0 END MINIMO,|
       PA.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PA.CODIGO_CLIENTE, PA.ID_ORDEM_VENDA, PA.SITUACAO, PA.ID_CAMARA,|
       PA.TIPO,|
       CASE WHEN PA.CODIGO_CLIENTE IS NOT NULL THEN 0|
            ELSE CASE WHEN PA.TIPO = 'N' THEN NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) ELSE 0 END -|
                 (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA LE WHERE LE.ID_PALLET = PA.ID_PALLET) END RESTANTE|
  FROM KESTO_PCP.PALLET PA|
  LEFT JOIN KESTO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = PA.SEQUENCIAL_PRODUTO|
 WHERE PA.ID_PALLET = :ID_PALLET|
   AND PA.ID_ENDERECO_ALMOXARIFADO IS NULL|)";
// The order by id gives the similar products a stable sequence from one call to the next.
constexpr LinhasSql kSqlSimilar = R"(SELECT SEQUENCIAL_PRODUTO_SIMILAR FROM KESTO_VEN.PRODUTO_SIMILAR_PALLET|
 WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO ORDER BY ID_PRODUTO_SIMILAR_PALLET|)";
// The arguments are passed by position, so their order must follow the procedure's. The semicolon
// after END is part of the PL/SQL block and has to stay, while the plain statements here have
// none.
constexpr LinhasSql kSqlAdicionaCaixaPallet = R"(BEGIN kesto_pcp.pkg_pallet.adiciona_caixa_pallet(:P_ID_PALLET, :P_ID_CAMARA, :P_ID_LOTE_ENTRADA); END;|)";

// ---- the reversal ----
constexpr LinhasSql kSqlSelectRegra = R"(SELECT /*PRG #316*/|)";
// The rack query returns a row for each item, so the item's id is put first to say whose pallet a
// row describes. The trailing comma joins it to the shared rule columns.
constexpr LinhasSql kSqlSelectItemRegra = R"(SELECT /*PRG #316*/ I.ID_ITEM_RECEPCAO_PRODUTO,|)";
// The columns of the pallet rule; P is the box's pallet.
constexpr LinhasSql kSqlColunasRegraPallet = R"(       P.SITUACAO, P.ID_PALLET,|
       NVL((SELECT MAX(O.ID_PALLET) FROM KESTO_PCP.PALLET O|
             WHERE O.ID_PALLET <> P.ID_PALLET|
               AND O.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO|
               AND O.ORIGEM = 'R' AND O.SITUACAO = 'I'|
               AND NVL(O.ID_LOTE_DEVOLUCAO, 0) = NVL(P.ID_LOTE_DEVOLUCAO, 0)|
               AND NVL(O.ID_RECEPCAO_PRODUTO, 0) = NVL(P.ID_RECEPCAO_PRODUTO, 0)), 0)|
         EXISTE_PALLET_POSTERIOR|)";
// The inner join means that an item without a pallet gives no row, so there is no pallet rule to
// apply.
constexpr LinhasSql kSqlPalletDoItem = R"(  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
  JOIN KESTO_PCP.PALLET P ON P.ID_PALLET = I.ID_PALLET|
 WHERE I.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO|)";
// The outer join keeps the items without a pallet, with null pallet columns. For them
// EXISTE_PALLET_POSTERIOR is 0, since a comparison with a null id finds nothing.
constexpr LinhasSql kSqlPalletsDaGancheira = R"(  FROM KESTO_PCP.LOTE_ENTRADA L|
  JOIN KESTO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO|
  LEFT JOIN KESTO_PCP.PALLET P ON P.ID_PALLET = I.ID_PALLET|
 WHERE L.ID_GANCHEIRA = :ID_GANCHEIRA|)";
// Sets the state whatever it was before, so the pallet rule has to be read first. An id that
// matches no pallet changes nothing and raises no error.
constexpr LinhasSql kSqlReabrePallet = R"(BEGIN|
  UPDATE KESTO_PCP.PALLET SET SITUACAO = 'I' WHERE ID_PALLET = :ID_PALLET;|
END;|)";
// Must run before kSqlVoltaEstorno, which fails if the savepoint was never set. Setting it again
// in the same transaction moves the mark, so each box can have its own.
constexpr LinhasSql kSqlMarcaEstorno = R"(SAVEPOINT QV_ESTORNO_CAIXA|)";
// Undoes only what came after the mark; the transaction stays open and the earlier work in it is
// kept.
constexpr LinhasSql kSqlVoltaEstorno = R"(ROLLBACK TO SAVEPOINT QV_ESTORNO_CAIXA|)";
// The loop with EXIT reads at most one row and, unlike SELECT INTO, raises nothing when there is
// none. The variables then stay null and the IF is not taken, which is the case of a box without
// an order lot. For type 'X' the order lot is deleted and its order item refreshed from the saved
// key, since the row that held it is gone. This part reads through the received item, so it must
// come before that item is deleted. The block is left open for the pieces that follow.
constexpr LinhasSql kSqlEstornaCaixaInicio = R"(DECLARE /*PRG #316*/|
  v_tipo_recepcao VARCHAR2(1);|
  v_id_item_pedido_lote NUMBER;|
  v_sequencial_item_pedido NUMBER;|
BEGIN|
  FOR r IN (SELECT /*PRG #316*/ R.TIPO_RECEPCAO, IPL.ID_ITEM_PEDIDO_LOTE, IPL.SEQUENCIAL_ITEM_PEDIDO|
              FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
              JOIN KESTO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO|
              JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO|
              JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE|
             WHERE I.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO) LOOP|
    v_tipo_recepcao := r.TIPO_RECEPCAO;|
    v_id_item_pedido_lote := r.ID_ITEM_PEDIDO_LOTE;|
    v_sequencial_item_pedido := r.SEQUENCIAL_ITEM_PEDIDO;|
    EXIT;|
  END LOOP;|
  IF v_tipo_recepcao = 'X' THEN|
    DELETE /*PRG #316*/ FROM KESTO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = v_id_item_pedido_lote;|
    KESTO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(v_sequencial_item_pedido);|
  END IF;|)";
// The first tag (by id) bound to a lot entry of the box is freed.
constexpr LinhasSql kSqlEstornaCaixaLinha = R"(  UPDATE /*PRG #316*/ KESTO_PCP.TAG_RFID SET ID_LOTE_ENTRADA = NULL|
   WHERE ID_TAG_RFID = (SELECT MIN(T.ID_TAG_RFID) FROM KESTO_PCP.TAG_RFID T|
                         JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA|
                        WHERE LE.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO);|
  DELETE /*PRG #316*/ FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO|
   WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO;|)";
// The rack is dismantled with its last box: one that stays keeps it up.
constexpr LinhasSql kSqlDesmontaGancheira = R"(  UPDATE /*PRG #316*/ KESTO_PCP.GANCHEIRA|
     SET USUARIO_DESMONTAGEM = TRIM(USER), DATA_DESMONTAGEM = TRUNC(SYSDATE)|
   WHERE ID_GANCHEIRA = :ID_GANCHEIRA|
     AND NOT EXISTS (SELECT 1 FROM KESTO_PCP.LOTE_ENTRADA L WHERE L.ID_GANCHEIRA = :ID_GANCHEIRA);|)";
// Closes the BEGIN of kSqlEstornaCaixaInicio; without it the reversal is not a valid block.
constexpr LinhasSql kSqlFimBloco = R"(END;|)";

// In this query :TRANSFERENCIA = 1 gives the expected box priority 0 and the lot 1, so the
// expected box comes first; any other value puts the lots first. The totals are partitioned by
// TIPO, so a row speaks only for its own source, and the expected rows add 0 to all four. In a
// 16-character number the 15th character gives BANDA, A as 1 and B as 2. Lots without a reception
// header pass the company filter.
constexpr LinhasSql kPartesLocalizaCaixa[] = {kSqlLocalizaCaixa};
constexpr LinhasSql kPartesProdutoPorEanDaEmpresa[] = {kSqlProdutoPorEanDaEmpresa};
constexpr LinhasSql kPartesAlmoxarifadoDestino[] = {kSqlAlmoxarifadoDestino, kSqlDestinoSemCamara};
// Differs from the previous list only in the ending that picks the kind of destination.
constexpr LinhasSql kPartesAlmoxarifadoDestinoCamara[] = {kSqlAlmoxarifadoDestino, kSqlDestinoComCamara};
constexpr LinhasSql kPartesColunasEtiqueta[] = {kSqlColunasEtiqueta};
constexpr LinhasSql kPartesColunasEsperada[] = {kSqlColunasEsperada};
constexpr LinhasSql kPartesDeDual[] = {kSqlDeDual};
// Both derived tables are aggregates, so each has exactly one row and their comma join has one
// too. With layouts 7, 9 and 7, DESCRICAO0 and DESCRICAO2 both hold the text of layout 7 and
// DESCRICAO1 that of 9. An inactive layout, or one of another company, leaves its column null.
constexpr LinhasSql kPartesDeEtiqueta[] = {kSqlDeEtiqueta};
// Select, condition and ordering, in that order; the three document kinds differ only in the
// middle piece.
constexpr LinhasSql kPartesCaixasDoRomaneio[] = {kSqlCaixasDoDocumento, kSqlCaixaDoRomaneio, kSqlOrdemCaixasDoDocumento};
constexpr LinhasSql kPartesCaixasDoPedido[] = {kSqlCaixasDoDocumento, kSqlCaixaDoPedido, kSqlOrdemCaixasDoDocumento};
constexpr LinhasSql kPartesCaixasDaNota[] = {kSqlCaixasDoDocumento, kSqlCaixaDaNota, kSqlOrdemCaixasDoDocumento};
constexpr LinhasSql kPartesDeEsperadaRomaneio[] = {kSqlDeEsperadaRomaneio};
constexpr LinhasSql kPartesDeEsperadaPedido[] = {kSqlDeEsperadaPedido};
constexpr LinhasSql kPartesDeEsperadaNota[] = {kSqlDeEsperadaNota};
constexpr LinhasSql kPartesMaisEsperadaRomaneio[] = {kSqlMaisEsperadaRomaneio};
constexpr LinhasSql kPartesMaisEsperadaPedido[] = {kSqlMaisEsperadaPedido};
constexpr LinhasSql kPartesMaisEsperadaNota[] = {kSqlMaisEsperadaNota};
constexpr LinhasSql kPartesMapaDaPeca[] = {kSqlMapaDaPeca};
constexpr LinhasSql kPartesPecaRecebida[] = {kSqlPecaRecebida};
constexpr LinhasSql kPartesMapaDaPecaPorCodigo[] = {kSqlMapaDaPecaPorCodigo};
constexpr LinhasSql kPartesPecaRecebidaPorCodigo[] = {kSqlPecaRecebidaPorCodigo};
// A null :CAMPO returns every field of the layouts that fit the entity and the barcode's length;
// otherwise only the rows of that field come back.
constexpr LinhasSql kPartesLayoutEtiquetaFornecedor[] = {kSqlLayoutEtiquetaFornecedor};
constexpr LinhasSql kPartesProdutoDoMaterialFornecedor[] = {kSqlProdutoDoMaterialFornecedor};
constexpr LinhasSql kPartesEtiquetaFornecedorLida[] = {kSqlEtiquetaFornecedorLida};
constexpr LinhasSql kPartesTamanhoEtiquetaFornecedor[] = {kSqlTamanhoEtiquetaFornecedor};
// The join on 1 = 1 keeps the header's row even when the key has no layout. So no row means no
// header, a row with a null ITEM means no layout, and DATA_ENCERRAMENTO repeats on each layout
// row.
constexpr LinhasSql kPartesLayoutDoCabecalho[] = {kSqlLayoutDoCabecalho};
constexpr LinhasSql kPartesParametroCodigoBarras[] = {kSqlParametroCodigoBarras, kSqlOrdemParametro};
// The column filter sits between the WHERE and the ORDER BY; any other position breaks the
// statement.
constexpr LinhasSql kPartesParametroCodigoBarrasDaColuna[] = {kSqlParametroCodigoBarras, kSqlDaColuna, kSqlOrdemParametro};
constexpr LinhasSql kPartesTarasProduto[] = {kSqlTarasProduto};
constexpr LinhasSql kPartesLinhaGancheira[] = {kSqlLinhaGancheira};
constexpr LinhasSql kPartesEnderecoDoDestino[] = {kSqlEnderecoDoDestino};
constexpr LinhasSql kPartesCriaGancheira[] = {kSqlCriaGancheira};
constexpr LinhasSql kPartesAlmoxarifadoAtivoDoProduto[] = {kSqlAlmoxarifadoAtivoDoProduto};
constexpr LinhasSql kPartesTravaItensRowExclusive[] = {kSqlTravaItensRowExclusive};
constexpr LinhasSql kPartesTravaItensShare[] = {kSqlTravaItensShare};
constexpr LinhasSql kPartesTravaCabecalho[] = {kSqlTravaCabecalho};
// The first and last pieces are shared, so both kinds of repeat return the same column, REPETIDA,
// and the caller reads them alike.
constexpr LinhasSql kPartesRepetidaPorNumero[] = {kSqlRepetida, kSqlRepetidaPorNumero, kSqlFimRepetida};
constexpr LinhasSql kPartesRepetidaPorProduto[] = {kSqlRepetida, kSqlRepetidaPorProduto, kSqlFimRepetida};
constexpr LinhasSql kPartesProximoIdItem[] = {kSqlProximoIdItem};
constexpr LinhasSql kPartesDoCabecalho[] = {kSqlDoCabecalho, kSqlCabecalhoPorId};
// The same header query with the row lock; the lock clause has to be the very end of the
// statement.
constexpr LinhasSql kPartesDoCabecalhoTravado[] = {kSqlDoCabecalho, kSqlCabecalhoTravadoPorId};
constexpr LinhasSql kPartesLinhaCaixa[] = {kSqlLinhaCaixa};
constexpr LinhasSql kPartesCaixaGravada[] = {kSqlCaixaGravada};
constexpr LinhasSql kPartesCaixaNoCabecalho[] = {kSqlCaixaNoCabecalho};
constexpr LinhasSql kPartesPecasDaGancheira[] = {kSqlPecasDaGancheira};
constexpr LinhasSql kPartesLoteDaCaixa[] = {kSqlLoteDaCaixa};
constexpr LinhasSql kPartesCaixaRecepcionada[] = {kSqlCaixaRecepcionada};
constexpr LinhasSql kPartesNumeroDaCaixa[] = {kSqlNumeroDaCaixa};
constexpr LinhasSql kPartesPalletRecepcao[] = {kSqlPalletRecepcao};
constexpr LinhasSql kPartesSimilar[] = {kSqlSimilar};
constexpr LinhasSql kPartesAdicionaCaixaPallet[] = {kSqlAdicionaCaixaPallet};
// The rule columns are shared with the rack's list, so both paths judge a pallet by the same
// facts. EXISTE_PALLET_POSTERIOR holds the highest id among the other pallets in state 'I', of
// origin 'R', with the same product, return lot and reception, or 0 if there is none.
constexpr LinhasSql kPartesRegraPalletDoItem[] = {kSqlSelectRegra, kSqlColunasRegraPallet, kSqlPalletDoItem};
constexpr LinhasSql kPartesRegraPalletDaGancheira[] = {kSqlSelectItemRegra, kSqlColunasRegraPallet, kSqlPalletsDaGancheira};
constexpr LinhasSql kPartesReabrePallet[] = {kSqlReabrePallet};
constexpr LinhasSql kPartesMarcaEstorno[] = {kSqlMarcaEstorno};
constexpr LinhasSql kPartesVoltaEstorno[] = {kSqlVoltaEstorno};
// The order matters: the order lot is read through the item and the tag through the lot's item id,
// so both steps come before the item's delete.
constexpr LinhasSql kPartesEstornaCaixa[] = {kSqlEstornaCaixaInicio, kSqlEstornaCaixaLinha, kSqlFimBloco};
// The rack step runs after the delete, so its NOT EXISTS sees the rack as the removal leaves it.
// It needs :ID_GANCHEIRA as well as the item's id.
constexpr LinhasSql kPartesEstornaCaixaDaGancheira[] = {kSqlEstornaCaixaInicio, kSqlEstornaCaixaLinha, kSqlDesmontaGancheira,
                                                        kSqlFimBloco};

}  // namespace caixa

// FATURADO counts the order lots of this number whose order is in state 'F', or in state 'C' with
// an outgoing note in state 'I'. It does not depend on TIPO, so every row carries the same figure,
// as with TEM_ITEM_LOTE.
const TextoSql kLocalizaCaixa{caixa::kPartesLocalizaCaixa};
const TextoSql kProdutoPorEanDaEmpresa{caixa::kPartesProdutoPorEanDaEmpresa};
// Not a statement by itself: it ends after the DESTINO column. Optional columns come next, then a
// FROM piece. With label and expected box the order is this text, kColunasEtiqueta,
// kColunasEsperada, kDeEtiqueta and the comma form of the document's expected box.
const TextoSql kAlmoxarifadoDestino{caixa::kPartesAlmoxarifadoDestino};
const TextoSql kAlmoxarifadoDestinoCamara{caixa::kPartesAlmoxarifadoDestinoCamara};
const TextoSql kColunasEtiqueta{caixa::kPartesColunasEtiqueta};
const TextoSql kColunasEsperada{caixa::kPartesColunasEsperada};
const TextoSql kDeDual{caixa::kPartesDeDual};
const TextoSql kDeEtiqueta{caixa::kPartesDeEtiqueta};
// The order of the three texts counts: the full query for the document's box, the form that opens
// a FROM, and the form that continues one.
const TEsperadaDocumento kEsperadaRomaneio{
    {caixa::kPartesCaixasDoRomaneio}, {caixa::kPartesDeEsperadaRomaneio}, {caixa::kPartesMaisEsperadaRomaneio}};
const TEsperadaDocumento kEsperadaPedido{{caixa::kPartesCaixasDoPedido}, {caixa::kPartesDeEsperadaPedido}, {caixa::kPartesMaisEsperadaPedido}};
const TEsperadaDocumento kEsperadaNota{{caixa::kPartesCaixasDaNota}, {caixa::kPartesDeEsperadaNota}, {caixa::kPartesMaisEsperadaNota}};
const TextoSql kMapaDaPeca{caixa::kPartesMapaDaPeca};
const TextoSql kPecaRecebida{caixa::kPartesPecaRecebida};
const TextoSql kMapaDaPecaPorCodigo{caixa::kPartesMapaDaPecaPorCodigo};
const TextoSql kPecasRecebidasPorCodigo{caixa::kPartesPecaRecebidaPorCodigo};
const TextoSql kLayoutEtiquetaFornecedor{caixa::kPartesLayoutEtiquetaFornecedor};
const TextoSql kProdutoDoMaterialFornecedor{caixa::kPartesProdutoDoMaterialFornecedor};
const TextoSql kEtiquetaFornecedorLida{caixa::kPartesEtiquetaFornecedorLida};
const TextoSql kTamanhoEtiquetaFornecedor{caixa::kPartesTamanhoEtiquetaFornecedor};
const TextoSql kLayoutDoCabecalho{caixa::kPartesLayoutDoCabecalho};
const TextoSql kParametroCodigoBarras{caixa::kPartesParametroCodigoBarras};
const TextoSql kParametroCodigoBarrasDaColuna{caixa::kPartesParametroCodigoBarrasDaColuna};
const TextoSql kTarasProduto{caixa::kPartesTarasProduto};
const TextoSql kLinhaGancheira{caixa::kPartesLinhaGancheira};
const TextoSql kEnderecoDoDestino{caixa::kPartesEnderecoDoDestino};
const TextoSql kCriaGancheira{caixa::kPartesCriaGancheira};
const TextoSql kAlmoxarifadoAtivoDoProduto{caixa::kPartesAlmoxarifadoAtivoDoProduto};
const TextoSql kTravaItensRowExclusive{caixa::kPartesTravaItensRowExclusive};
const TextoSql kTravaItensShare{caixa::kPartesTravaItensShare};
// Open like the warehouse query: any of the REPETIDA and ID_ITEM columns may follow, and
// kDoCabecalho or kDoCabecalhoTravado has to end it.
const TextoSql kTravaCabecalho{caixa::kPartesTravaCabecalho};
const TextoSql kRepetidaPorNumero{caixa::kPartesRepetidaPorNumero};
const TextoSql kRepetidaPorProduto{caixa::kPartesRepetidaPorProduto};
const TextoSql kProximoIdItem{caixa::kPartesProximoIdItem};
const TextoSql kDoCabecalho{caixa::kPartesDoCabecalho};
// To be used when the box is going to be recorded in the same transaction; kDoCabecalho reads the
// header without holding it.
const TextoSql kDoCabecalhoTravado{caixa::kPartesDoCabecalhoTravado};
const TextoSql kLinhaCaixa{caixa::kPartesLinhaCaixa};
const TextoSql kCaixaGravada{caixa::kPartesCaixaGravada};
const TextoSql kCaixaNoCabecalho{caixa::kPartesCaixaNoCabecalho};
const TextoSql kPecasDaGancheira{caixa::kPartesPecasDaGancheira};
const TextoSql kLoteDaCaixa{caixa::kPartesLoteDaCaixa};
const TextoSql kCaixaRecepcionada{caixa::kPartesCaixaRecepcionada};
const TextoSql kNumeroDaCaixa{caixa::kPartesNumeroDaCaixa};
const TextoSql kPalletRecepcao{caixa::kPartesPalletRecepcao};
const TextoSql kProdutoSimilarPallet{caixa::kPartesSimilar};
const TextoSql kAdicionaCaixaPallet{caixa::kPartesAdicionaCaixaPallet};
const TextoSql kRegraPalletDoItem{caixa::kPartesRegraPalletDoItem};
const TextoSql kRegraPalletDaGancheira{caixa::kPartesRegraPalletDaGancheira};
const TextoSql kReabrePallet{caixa::kPartesReabrePallet};
// Mark, reversal and, on failure, return to the mark belong to the same transaction, since a
// commit in between erases the savepoint.
const TextoSql kMarcaEstorno{caixa::kPartesMarcaEstorno};
const TextoSql kVoltaEstorno{caixa::kPartesVoltaEstorno};
const TextoSql kEstornaCaixa{caixa::kPartesEstornaCaixa};
// For a box on a rack; kEstornaCaixa leaves the rack's own row untouched.
const TextoSql kEstornaCaixaDaGancheira{caixa::kPartesEstornaCaixaDaGancheira};

}  // namespace recepcao_sql
