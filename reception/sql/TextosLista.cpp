/*
 * Supplies the SQL run by the reception list and its related dialogs: header saves, closing, the
 * reports, the inconsistency history, the reversal and the scale choice. Each statement passes
 * through three layers: groups of literal lines, an array that puts the groups in order, and a
 * TextoSql constant built from that array, which is the name callers use. A group needed by
 * several statements is written once and listed in several arrays, so a change to it reaches all
 * of them. No query runs here: callers bind the named parameters, and FiltroHistorico writes the
 * WHERE text for the place marked in the history query.
 */
#include "reception/sql/TextosLista.h"

namespace recepcao_sql {

// The statements' line groups, each written once, in a namespace of their own: the build compiles the
// other statement files of this namespace in the same batch as this one.
namespace lista {

// ---- the reception list form: its headers and what its save checks ----
// The header list's columns and lookups, up to the company criterion. The
// texts a form writes into a header are computed at the top of the query,
// where their columns are known to be texts of full length; every lookup the
// reception forms read of a header is a column of it.
constexpr LinhasSql kSqlCabecalhoColunas = R"(SELECT /*PRG #315*/ L.*,|
       DECODE(L."Tipo Recepção", 'E', 'Transferência Produto', 'N', 'Retorno Estoque (NFe Cancelada)',|
              'X', 'Transferência Triangular', 'C', 'Compra de Produtos', 'R', 'Produto Rastreado',|
              'A', 'Retorno de Armazenagem', 'D', 'Devolução', 'M', 'Entrada Material') "Descrição Tipo Recepção",|
       DECODE(L."Forma Entrada", 'L', 'Leitor', 'B', 'Balança', 'M', 'Manual', 'P', 'Peso Padrão',|
              'A', 'Arquivo') "Descrição Forma Entrada",|
       DECODE(L.ORIGEM, 'A', 'Automático', 'M', 'Manual') "Descrição Origem",|
       NVL2(L."Número Ordem Compra", L."Ano Ordem Compra" || '-' || L."Número Ordem Compra", NULL) "Ordem Compra",|
       NVL(TO_CHAR(L."Número Nota Entrada"), L.NUMERO_ROMANEIO) DOCUMENTO|
  FROM (|
SELECT R.ID_RECEPCAO_PRODUTO,|
       R.CODIGO_EMPRESA "Código Empresa",|
       R.ID_ENTIDADE,|
       E.CODIGO_ENTIDADE "Código Entidade",|
       E.NOME "Nome Entidade",|
       R.SERIE "Série",|
       R.DATA_RECEPCAO "Data Recepção",|
       R.TIPO_RECEPCAO "Tipo Recepção",|
       R.FORMA_ENTRADA "Forma Entrada",|
       R.ORIGEM,|
       R.CODIGO_MOTIVO_DEVOLUCAO_VENDA,|
       MD.DESCRICAO DESCRICAO_MOTIVO_DEVOLUCAO,|
       R.SEQUENCIAL_PEDIDO,|
       P.NUMERO_PEDIDO "Número Pedido",|
       R.ANO_ORDEM_COMPRA "Ano Ordem Compra",|
       R.NUMERO_ORDEM_COMPRA "Número Ordem Compra",|
       R.NUMERO_NOTA_ENTRADA "Número Nota Entrada",|
       R.SEQUENCIAL_NOTA_ENTRADA,|
       R.TIPO_DOCUMENTO,|
       R.NUMERO_ROMANEIO,|
       R.SEQUENCIAL_NOTA_SAIDA,|
       NS.NOTA_SAIDA,|
       NS.SERIE SERIE_NOTA_SAIDA,|
       R.SEQUENCIAL_PEDIDO_EXPORTACAO,|
       R.SEQUENCIAL_PEDIDO_EXPORT_LOCAL,|
       R.ID_ORDEM_VENDA,|
       R.SEQUENCIAL_PEDIDO_VENDA,|
       CV.RAZAO_SOCIAL DESCRICAO_PEDIDO_VENDA,|
       R.CODIGO_ALMOXARIFADO "Código Almoxarifado",|
       A.NOME "Descrição Almoxarifado",|
       R.ID_DESTINO_RECEPCAO_PRODUTO,|
       D.CODIGO_DESTINO,|
       D.DESCRICAO DESCRICAO_DESTINO_RECEPCAO,|
       R.SEQUENCIAL_TRANSPORTADORA,|
       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,|
       R.PLACA_VEICULO,|
       R.ID_PESAGEM,|
       R.ID_PECUARISTA,|
       EP.CODIGO_ENTIDADE CODIGO_PECUARISTA,|
       EP.NOME "Nome Pecuarista",|
       R.ID_DESTINO_ABATE,|
       DA.DESCRICAO PROCEDENCIA,|
       R.CERTIFICADO_SANITARIO,|
       R.ID_CATEGORIA_RECEPCAO_PRODUTO,|
       C.CODIGO_CATEGORIA,|
       C.DESCRICAO DESCRICAO_CATEGORIA,|
       R.OBSERVACAO,|
       R.IMPRESSO,|
       R.HORA_INICIO,|
       R.USUARIO_INICIO,|
       R.DATA_ENCERRAMENTO "Data Encerramento",|
       R.USUARIO_ENCERRAMENTO,|
       R.DATA_DESFAZ_ENCERRAMENTO,|
       R.USUARIO_DESFAZ_ENCERRAMENTO,|
       R.DATA_FIM_PROCESSO,|
       R.ID_ORDEM_TRANSFERENCIA|
  FROM KESTO_VEN.RECEPCAO_PRODUTO R, KESTO_VEN.ENTIDADE E, KESTO_VEN.PEDIDO P, KESTO_MAT.NOTA_SAIDA NS,|
       KESTO_VEN.PEDIDO PV, KESTO_FIN.CLIENTE CV, KESTO_MAT.ALMOXARIFADO A,|
       KESTO_VEN.DESTINO_RECEPCAO_PRODUTO D, KESTO_VEN.TRANSPORTADORA T, KESTO_PEC.PECUARISTA PE,|
       KESTO_VEN.ENTIDADE EP, KESTO_PEC.DESTINO_ABATE DA, KESTO_VEN.CATEGORIA_RECEPCAO_PRODUTO C,|
       KESTO_VEN.MOTIVO_DEVOLUCAO_VENDA MD|
 WHERE E.ID_ENTIDADE(+) = R.ID_ENTIDADE|
   AND P.SEQUENCIAL_PEDIDO(+) = R.SEQUENCIAL_PEDIDO|
   AND NS.SEQUENCIAL_NOTA_SAIDA(+) = R.SEQUENCIAL_NOTA_SAIDA|
   AND PV.SEQUENCIAL_PEDIDO(+) = R.SEQUENCIAL_PEDIDO_VENDA|
   AND CV.CODIGO_CLIENTE(+) = PV.CODIGO_CLIENTE|
   AND A.CODIGO_ALMOXARIFADO(+) = R.CODIGO_ALMOXARIFADO|
   AND D.ID_DESTINO_RECEPCAO_PRODUTO(+) = R.ID_DESTINO_RECEPCAO_PRODUTO|
   AND T.SEQUENCIAL_TRANSPORTADORA(+) = R.SEQUENCIAL_TRANSPORTADORA|
   AND PE.ID_PECUARISTA(+) = R.ID_PECUARISTA|
   AND EP.ID_ENTIDADE(+) = PE.ID_ENTIDADE|
   AND DA.ID_DESTINO_ABATE(+) = R.ID_DESTINO_ABATE|
   AND C.ID_CATEGORIA_RECEPCAO_PRODUTO(+) = R.ID_CATEGORIA_RECEPCAO_PRODUTO|
   AND MD.CODIGO_MOTIVO_DEVOLUCAO_VENDA(+) = R.CODIGO_MOTIVO_DEVOLUCAO_VENDA|)";
// The list's criteria: company, type, states ticked and period.
constexpr LinhasSql kSqlCabecalhoCriterios = R"(   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA|
   AND R.TIPO_RECEPCAO = :TIPO_RECEPCAO|
   AND (:ID_RECEPCAO_PRODUTO = 0 OR R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO)|
   AND ((:ABERTOS = 1 AND R.DATA_ENCERRAMENTO IS NULL)|
     OR (:ENCERRADOS = 1 AND R.DATA_ENCERRAMENTO IS NOT NULL AND R.DATA_FIM_PROCESSO IS NULL)|
     OR (:FINALIZADOS = 1 AND R.DATA_ENCERRAMENTO IS NOT NULL AND R.DATA_FIM_PROCESSO IS NOT NULL))|
   AND (:PERIODO = 0 OR TRUNC(R.DATA_RECEPCAO) BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL))|)";
// The end of the inner query, the markers the sorts and filters rewrite
// (framework/ClausulasSQL.h) and the newest first.
constexpr LinhasSql kSqlFimCabecalhos = R"() L|
/* Clausula WHERE */|
/* Clausula ORDER BY */|
ORDER BY "ID_RECEPCAO_PRODUTO" DESC|)";
// One header by the key it was read with, whatever the criteria.
constexpr LinhasSql kSqlCabecalhoPorId = R"(   AND R.ID_RECEPCAO_PRODUTO = :OLD_ID_RECEPCAO_PRODUTO|
) L|)";
// The columns a header save writes, values by the header's field names; the
// entity and the order are written from the codes a person types. The insert
// adds the start stamp and the origin, the modification the printed mark; a
// column the save writes is named in both.
constexpr LinhasSql kSqlInsereCabecalho = R"(INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO|
  (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO, CODIGO_MOTIVO_DEVOLUCAO_VENDA, FORMA_ENTRADA, SEQUENCIAL_PEDIDO, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, DATA_ENCERRAMENTO, USUARIO_ENCERRAMENTO, DATA_DESFAZ_ENCERRAMENTO, USUARIO_DESFAZ_ENCERRAMENTO, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, NUMERO_ROMANEIO, TIPO_DOCUMENTO, OBSERVACAO, SEQUENCIAL_PEDIDO_EXPORTACAO, SEQUENCIAL_PEDIDO_EXPORT_LOCAL, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, ID_ORDEM_VENDA, SEQUENCIAL_PEDIDO_VENDA, ID_PECUARISTA, SEQUENCIAL_NOTA_SAIDA, ID_PESAGEM, ID_DESTINO_ABATE, CERTIFICADO_SANITARIO, ID_CATEGORIA_RECEPCAO_PRODUTO, HORA_INICIO, USUARIO_INICIO, ORIGEM)|
VALUES|
  (:ID_RECEPCAO_PRODUTO, :"Código Empresa", (SELECT MIN(ID_ENTIDADE) FROM KESTO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :"Código Entidade"), :"Série", :"Data Recepção", :"Tipo Recepção", :CODIGO_MOTIVO_DEVOLUCAO_VENDA, :"Forma Entrada", (SELECT MIN(SEQUENCIAL_PEDIDO) FROM KESTO_VEN.PEDIDO WHERE CODIGO_EMPRESA = :"Código Empresa" AND NUMERO_PEDIDO = :"Número Pedido"), :"Ano Ordem Compra", :"Número Ordem Compra", :"Número Nota Entrada", :SEQUENCIAL_NOTA_ENTRADA, :"Data Encerramento", :USUARIO_ENCERRAMENTO, :DATA_DESFAZ_ENCERRAMENTO, :USUARIO_DESFAZ_ENCERRAMENTO, :SEQUENCIAL_TRANSPORTADORA, :PLACA_VEICULO, :NUMERO_ROMANEIO, :TIPO_DOCUMENTO, :OBSERVACAO, :SEQUENCIAL_PEDIDO_EXPORTACAO, :SEQUENCIAL_PEDIDO_EXPORT_LOCAL, :"Código Almoxarifado", :ID_DESTINO_RECEPCAO_PRODUTO, :ID_ORDEM_VENDA, :SEQUENCIAL_PEDIDO_VENDA, :ID_PECUARISTA, :SEQUENCIAL_NOTA_SAIDA, :ID_PESAGEM, :ID_DESTINO_ABATE, :CERTIFICADO_SANITARIO, :ID_CATEGORIA_RECEPCAO_PRODUTO, SYSDATE, :USUARIO_INICIO, :ORIGEM)|)";
// The last condition is a concurrency check: the row changes only while its closing stamp is still
// the one the form read. If the form read an open header and someone closed it meanwhile, the
// stamp no longer matches and zero rows are updated, which is the caller's sign that the save did
// not happen. The IS NULL pair is needed because null = null is not true in SQL. The MIN lookups
// give null for an unknown entity code or order number, and the lowest key when a code is
// repeated.
constexpr LinhasSql kSqlAlteraCabecalho = R"(UPDATE KESTO_VEN.RECEPCAO_PRODUTO|
   SET CODIGO_EMPRESA = :"Código Empresa",|
       ID_ENTIDADE = (SELECT MIN(ID_ENTIDADE) FROM KESTO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :"Código Entidade"),|
       SERIE = :"Série",|
       DATA_RECEPCAO = :"Data Recepção",|
       TIPO_RECEPCAO = :"Tipo Recepção",|
       CODIGO_MOTIVO_DEVOLUCAO_VENDA = :CODIGO_MOTIVO_DEVOLUCAO_VENDA,|
       FORMA_ENTRADA = :"Forma Entrada",|
       SEQUENCIAL_PEDIDO = (SELECT MIN(SEQUENCIAL_PEDIDO) FROM KESTO_VEN.PEDIDO WHERE CODIGO_EMPRESA = :"Código Empresa" AND NUMERO_PEDIDO = :"Número Pedido"),|
       ANO_ORDEM_COMPRA = :"Ano Ordem Compra",|
       NUMERO_ORDEM_COMPRA = :"Número Ordem Compra",|
       NUMERO_NOTA_ENTRADA = :"Número Nota Entrada",|
       SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA,|
       DATA_ENCERRAMENTO = :"Data Encerramento",|
       USUARIO_ENCERRAMENTO = :USUARIO_ENCERRAMENTO,|
       DATA_DESFAZ_ENCERRAMENTO = :DATA_DESFAZ_ENCERRAMENTO,|
       USUARIO_DESFAZ_ENCERRAMENTO = :USUARIO_DESFAZ_ENCERRAMENTO,|
       SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA,|
       PLACA_VEICULO = :PLACA_VEICULO,|
       NUMERO_ROMANEIO = :NUMERO_ROMANEIO,|
       TIPO_DOCUMENTO = :TIPO_DOCUMENTO,|
       OBSERVACAO = :OBSERVACAO,|
       SEQUENCIAL_PEDIDO_EXPORTACAO = :SEQUENCIAL_PEDIDO_EXPORTACAO,|
       SEQUENCIAL_PEDIDO_EXPORT_LOCAL = :SEQUENCIAL_PEDIDO_EXPORT_LOCAL,|
       CODIGO_ALMOXARIFADO = :"Código Almoxarifado",|
       ID_DESTINO_RECEPCAO_PRODUTO = :ID_DESTINO_RECEPCAO_PRODUTO,|
       ID_ORDEM_VENDA = :ID_ORDEM_VENDA,|
       SEQUENCIAL_PEDIDO_VENDA = :SEQUENCIAL_PEDIDO_VENDA,|
       ID_PECUARISTA = :ID_PECUARISTA,|
       SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA,|
       ID_PESAGEM = :ID_PESAGEM,|
       ID_DESTINO_ABATE = :ID_DESTINO_ABATE,|
       CERTIFICADO_SANITARIO = :CERTIFICADO_SANITARIO,|
       ID_CATEGORIA_RECEPCAO_PRODUTO = :ID_CATEGORIA_RECEPCAO_PRODUTO,|
       IMPRESSO = :IMPRESSO|
 WHERE ID_RECEPCAO_PRODUTO = :OLD_ID_RECEPCAO_PRODUTO|
   AND (DATA_ENCERRAMENTO = :"OLD_Data Encerramento"|
        OR (DATA_ENCERRAMENTO IS NULL AND :"OLD_Data Encerramento" IS NULL))|)";
// The conditions are tested inside the DELETE itself, so a box or material that was committed
// after the form last looked still stops it. A closed header, or one with at least one box or
// material, gives zero deleted rows and no error, so the caller has to look at the row count. The
// table has no alias here, hence the full table name in the two correlated subqueries.
constexpr LinhasSql kSqlExcluiCabecalho = R"(DELETE FROM KESTO_VEN.RECEPCAO_PRODUTO|
 WHERE ID_RECEPCAO_PRODUTO = :OLD_ID_RECEPCAO_PRODUTO|
   AND DATA_ENCERRAMENTO IS NULL|
   AND NOT EXISTS (SELECT 1 FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
                    WHERE I.ID_RECEPCAO_PRODUTO = KESTO_VEN.RECEPCAO_PRODUTO.ID_RECEPCAO_PRODUTO)|
   AND NOT EXISTS (SELECT 1 FROM KESTO_VEN.ITEM_RECEPCAO_MATERIAL M|
                    WHERE M.ID_RECEPCAO_PRODUTO = KESTO_VEN.RECEPCAO_PRODUTO.ID_RECEPCAO_PRODUTO)|)";
// One read brings all the company's reception rules, so the forms need no query for each rule. The
// columns come back as stored, without NVL: a rule never filled in arrives as null, and a company
// without a parameter row gives no row.
constexpr LinhasSql kSqlParametrosRecepcao = R"(SELECT SOLICITA_PLACA_RECEPCAO, PALLETIZA_AUTOMATICO_RECEPCAO, ID_PALLET_RECEPCAO_PRODUTO,|
       ID_LAYOUT_TESTEIRA_RECEPCAO, ID_LAYOUT_TENDAL_RECEPCAO, UTILIZA_DATA_ABATE_RECEPCAO,|
       UTILIZA_DATA_VALIDADE_RECEPCAO, UTILIZA_NUMERO_LOTE_RECEPCAO, OBRIGA_DATA_VALIDADE_RECEPCAO,|
       OBRIGA_NUMERO_LOTE_RECEPCAO, OBRIGA_SIF_COMPRA_PRODUTOS, SOLICITA_SIF_COMPRA_PRODUTOS,|
       UTILIZA_LEITURA_ETQ_FORNECEDOR, TARA_RECEPCAO, ARREDONDA_PESO_GANCHEIRA,|
       CONFIRMAR_PESO_TRANSFERENCIA, OBRIG_INF_TRANSP_RECEPCAO, UTILIZA_ALMOX_PADRAO_RECEPCAO,|
       ALMOXARIFADO_PADRAO_RECEPCAO, VALIDA_DOC_REC_TRANSF_PRODUTO, UTILIZA_TRANSF_PROD_RASTREADO,|
       ATIVA_CONTROLE_LOG_ETIQUETA, EXIGE_RECEPCAO_CANCELAMENTO|
  FROM KESTO_VEN.PARAMETROS|
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA|)";
// The mask lives in the entry invoice's own parameter table, so a company can have the rules above
// and still get no row here.
constexpr LinhasSql kSqlMascaraNotaEntrada = R"(SELECT MASCARA_NUMERO_DOCUMENTO FROM KESTO_MAT.NOTA_ENTRADA_PARAMETROS|
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA|)";
// COUNT gives one row even when the reception has no history, with 0 in it. A null JUSTIFICADO is
// not equal to 0, so such a row is not counted as pending.
constexpr LinhasSql kSqlNaoJustificadas = R"(SELECT COUNT(*) QUANTIDADE FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO|
 WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|
   AND JUSTIFICADO = 0|)";
// The permission function is evaluated for the companies of the table and keeps those where it
// returns 1. The name is returned in two shapes: company 3 gives "3 - NAME" in RAZAO_SOCIAL and
// "(03) NAME" in EMPRESA. There is no ORDER BY because the two groups below add one where a sorted
// list is wanted.
constexpr LinhasSql kSqlEmpresasPermitidas = R"(SELECT CODIGO_EMPRESA,|
       CODIGO_EMPRESA || ' - ' || RAZAO_SOCIAL RAZAO_SOCIAL,|
       '(' || LPAD(CODIGO_EMPRESA, 2, '0') || ') ' || RAZAO_SOCIAL EMPRESA|
  FROM KESTO_FIS.EMPRESA|
 WHERE KESTO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1|)";
// The full table name matters. A bare RAZAO_SOCIAL in ORDER BY would mean the select list's alias,
// whose text begins with the code, and the list would come out sorted by code instead of by name.
constexpr LinhasSql kSqlOrdemRazaoSocial = R"( ORDER BY KESTO_FIS.EMPRESA.RAZAO_SOCIAL|)";
// This sorts by the alias, a text, and the zero padding is what makes it follow the code: "(03)"
// comes before "(10)", while an unpadded "(3)" would come after it.
constexpr LinhasSql kSqlOrdemEmpresa = R"( ORDER BY EMPRESA|)";
// USER is the login of the database session, so there is nothing to bind and the answer depends on
// who is connected. A login that is not in the employee table gives no row, which is a different
// result from a right set to 0.
constexpr LinhasSql kSqlDireitoImprimir = R"(SELECT IMPRIME_RECEPCAO_PRODUTO FROM KESTO_RH.FUNCIONARIO|
 WHERE USERNAME = USER|)";
// Two results need telling apart: a row with a null stamp means the header exists and is open, no
// row means the header is gone.
constexpr LinhasSql kSqlDataEncerramento = R"(SELECT DATA_ENCERRAMENTO FROM KESTO_VEN.RECEPCAO_PRODUTO|
 WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|)";
// Boxes and materials are counted apart and added, so 3 boxes and 2 materials give 5. Selecting
// from DUAL gives exactly one row, with 0 for an empty header. These are the same two tables that
// block kSqlExcluiCabecalho, so both have to change together if another kind of item is added.
constexpr LinhasSql kSqlItensDoCabecalho = R"(SELECT (SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID)|
     + (SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_MATERIAL WHERE ID_RECEPCAO_PRODUTO = :ID) N|
  FROM DUAL|)";
// Counts boxes only; a header that holds nothing but materials gives 0 here and more than 0 in the
// statement above.
constexpr LinhasSql kSqlCaixasDoCabecalho = R"(SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO|
 WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|)";
// An existence test that hands back the key it was given: a row means the order is in
// KESTO_VEN.PEDIDO, no row means it is not.
constexpr LinhasSql kSqlPedidoExportacaoLocal = R"(SELECT SEQUENCIAL_PEDIDO FROM KESTO_VEN.PEDIDO|
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO|)";
// Goes from the exit invoice to its order, to the boxes assigned to the order's items, and by box
// number to their entry lots. A null LIBERADO counts as not released. The two outer joins keep a
// lot that never came through a reception; it is listed with a null NUMERO_NOTA_ENTRADA, and
// turning them into inner joins would hide such lots from the check. The entity code is matched
// through the invoice's customer, because number and series are not tied to an entity by
// themselves.
constexpr LinhasSql kSqlLotesNaoLiberados = R"(SELECT L.ID_TABELA_PCP, RE.NUMERO_NOTA_ENTRADA|
  FROM KESTO_MAT.NOTA_SAIDA NS, KESTO_FIN.CLIENTE CL, KESTO_VEN.ENTIDADE EN, KESTO_VEN.ITEM_PEDIDO IP,|
       KESTO_VEN.ITEM_PEDIDO_LOTE IPL, KESTO_PCP.LOTE_ENTRADA L, KESTO_VEN.ITEM_RECEPCAO_PRODUTO IR,|
       KESTO_VEN.RECEPCAO_PRODUTO RE|
 WHERE NS.NOTA_SAIDA = :NOTA_SAIDA|
   AND NS.SERIE = :SERIE|
   AND CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE|
   AND EN.ID_ENTIDADE = CL.ID_ENTIDADE|
   AND EN.CODIGO_ENTIDADE = :CODIGO_ENTIDADE|
   AND IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO|
   AND IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO|
   AND L.NUMERO_CAIXA = IPL.NUMERO_CAIXA|
   AND NVL(L.LIBERADO, 0) = 0|
   AND IR.ID_ITEM_RECEPCAO_PRODUTO(+) = L.ID_ITEM_RECEPCAO_PRODUTO|
   AND RE.ID_RECEPCAO_PRODUTO(+) = IR.ID_RECEPCAO_PRODUTO|)";
// The window is today and the three calendar days before it. On the 10th, at whatever hour,
// weighings created from 00:00 on the 7th are accepted and one from 23:59 on the 6th is not. Both
// sides are truncated, so the time of day plays no part. An older weighing, or one of another
// company, gives no row.
constexpr LinhasSql kSqlPlacaDaPesagem = R"(SELECT PLACA FROM KESTO_PEC.PESAGEM|
 WHERE ID_PESAGEM = :ID_PESAGEM|
   AND CODIGO_EMPRESA = :CODIGO_EMPRESA|
   AND TRUNC(DATA_CRIACAO) BETWEEN TRUNC(SYSDATE) - 3 AND TRUNC(SYSDATE)|)";
// The entity code is compared with the supplier's code, and with the customer's only when the
// invoice has no supplier. The joins to parameters and category are filters: the invoice appears
// only if its own company has RECEPCAO_FISICA 'O' and its category has POSSUI_RECEPCAO_FISICA 1,
// so no row can also mean that the invoice exists but takes no part in this control. When several
// match, the first row has the lowest SITUACAO.
constexpr LinhasSql kSqlNotaEntradaDoDocumento = R"(SELECT NE.NOTA_ENTRADA, NE.SITUACAO, NE.DATA_ENTRADA|
  FROM KESTO_MAT.NOTA_ENTRADA NE, KESTO_MAT.NOTA_ENTRADA_PARAMETROS NP, KESTO_MAT.CATEGORIA_NOTA_ENTRADA CN|
 WHERE NE.NOTA_ENTRADA = :NOTA_ENTRADA|
   AND NE.SERIE = :SERIE|
   AND NVL(NE.CODIGO_FORNECEDOR, NE.CODIGO_CLIENTE) = :CODIGO_ENTIDADE|
   AND NP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA|
   AND NP.RECEPCAO_FISICA = 'O'|
   AND CN.ID_CATEGORIA_NOTA_ENTRADA = NE.ID_CATEGORIA_NOTA_ENTRADA|
   AND CN.POSSUI_RECEPCAO_FISICA = 1|
 ORDER BY NE.SITUACAO|)";
// A row means at least one expected box of the shipping list is still without a received item.
// ROWNUM stops at the first match, since the number of such boxes does not matter. No row covers
// both a list fully received and a list that is unknown.
constexpr LinhasSql kSqlConsistenciaDoRomaneio = R"(SELECT 1 FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO|
 WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO|
   AND ID_ITEM_RECEPCAO_PRODUTO IS NULL|
   AND ROWNUM = 1|)";
// The sending company is not given, so it is found by tax number: the entity's CPF_CNPJ has to
// equal a company's CGC. If no company has it, MIN returns null, the comparison is not true and no
// row comes back. MIN also keeps the subquery to one value when several companies match. Unlike
// the shipping-list check above, this one does not look at ID_ITEM_RECEPCAO_PRODUTO, so boxes
// already received count as well.
constexpr LinhasSql kSqlConsistenciaDaNotaSaida = R"(SELECT 1 FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO CI|
 WHERE CI.NUMERO_NOTA_SAIDA = :NUMERO_NOTA_SAIDA|
   AND CI.SERIE = :SERIE|
   AND CI.CODIGO_EMPRESA_DESTINO = :CODIGO_EMPRESA|
   AND CI.CODIGO_EMPRESA = (SELECT MIN(EM.CODIGO_EMPRESA)|
                              FROM KESTO_FIS.EMPRESA EM, KESTO_VEN.ENTIDADE EN|
                             WHERE EN.CODIGO_ENTIDADE = :CODIGO_ENTIDADE|
                               AND EM.CGC = EN.CPF_CNPJ)|
   AND ROWNUM = 1|)";
// The document is accepted from either of two sources: an expected box not yet received whose
// sending company has the customer's tax number, or an imported item with the same number and
// series, where the entity is not tested. The code is compared with CODIGO_CLIENTE here, not with
// CODIGO_ENTIDADE as in the statement above. Selecting from DUAL with EXISTS gives one row or
// none, however many boxes match.
constexpr LinhasSql kSqlDocumentoNaConsistencia = R"(SELECT 1 FROM DUAL|
 WHERE EXISTS (SELECT 1 FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO CI|
                WHERE CI.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO|
                  AND CI.SERIE = :SERIE|
                  AND CI.ID_ITEM_RECEPCAO_PRODUTO IS NULL|
                  AND EXISTS (SELECT 1 FROM KESTO_FIS.EMPRESA EM, KESTO_FIN.CLIENTE CL,|
                                     KESTO_VEN.ENTIDADE EN|
                               WHERE EM.CODIGO_EMPRESA = CI.CODIGO_EMPRESA|
                                 AND CL.CODIGO_CLIENTE = :CODIGO_ENTIDADE|
                                 AND EN.ID_ENTIDADE = CL.ID_ENTIDADE|
                                 AND EN.CPF_CNPJ = EM.CGC))|
    OR EXISTS (SELECT 1 FROM KESTO_VEN.IMPORTACAO_PRODUTO_ITEM II|
                WHERE II.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO|
                  AND II.SERIE = :SERIE)|)";

// The order of the parts is fixed by the SQL. The first part opens an inner query and ends inside
// its WHERE, the second adds conditions that begin with AND, and the third closes the parenthesis.
// In the criteria, a reception number of 0 or a :PERIODO of 0 switches that condition off, whereas
// the state binds work the other way: with all three at 0, no header qualifies.
constexpr LinhasSql kPartesCabecalhosDaLista[] = {kSqlCabecalhoColunas, kSqlCabecalhoCriterios, kSqlFimCabecalhos};
// Uses the same column group as the list, so a header read again after a save has exactly the
// list's fields. The second part closes the parenthesis itself; the group with the sort and filter
// markers must not follow it.
constexpr LinhasSql kPartesCabecalhoRelido[] = {kSqlCabecalhoColunas, kSqlCabecalhoPorId};
constexpr LinhasSql kPartesInsereCabecalho[] = {kSqlInsereCabecalho};
constexpr LinhasSql kPartesAlteraCabecalho[] = {kSqlAlteraCabecalho};
constexpr LinhasSql kPartesExcluiCabecalho[] = {kSqlExcluiCabecalho};
constexpr LinhasSql kPartesParametrosRecepcao[] = {kSqlParametrosRecepcao};
constexpr LinhasSql kPartesMascaraNotaEntrada[] = {kSqlMascaraNotaEntrada};
constexpr LinhasSql kPartesJustificativasPendentes[] = {kSqlNaoJustificadas};
constexpr LinhasSql kPartesEmpresasPermitidas[] = {kSqlEmpresasPermitidas};
constexpr LinhasSql kPartesEmpresasPorRazaoSocial[] = {kSqlEmpresasPermitidas, kSqlOrdemRazaoSocial};
constexpr LinhasSql kPartesEmpresasPorNome[] = {kSqlEmpresasPermitidas, kSqlOrdemEmpresa};
constexpr LinhasSql kPartesDireitoImprimir[] = {kSqlDireitoImprimir};
constexpr LinhasSql kPartesDataEncerramento[] = {kSqlDataEncerramento};
constexpr LinhasSql kPartesItensDoCabecalho[] = {kSqlItensDoCabecalho};
constexpr LinhasSql kPartesCaixasDoCabecalho[] = {kSqlCaixasDoCabecalho};
constexpr LinhasSql kPartesPedidoExportacaoLocal[] = {kSqlPedidoExportacaoLocal};
constexpr LinhasSql kPartesLotesNaoLiberadosDaNota[] = {kSqlLotesNaoLiberados};
constexpr LinhasSql kPartesPlacaDaPesagem[] = {kSqlPlacaDaPesagem};
constexpr LinhasSql kPartesNotaEntradaDoDocumento[] = {kSqlNotaEntradaDoDocumento};
constexpr LinhasSql kPartesConsistenciaDoRomaneio[] = {kSqlConsistenciaDoRomaneio};
constexpr LinhasSql kPartesConsistenciaDaNotaSaida[] = {kSqlConsistenciaDaNotaSaida};
constexpr LinhasSql kPartesDocumentoNaConsistencia[] = {kSqlDocumentoNaConsistencia};

// ---- the reception report ----
constexpr LinhasSql kSqlRelatorioCabecalho = R"(SELECT R.ID_RECEPCAO_PRODUTO,|
       DECODE(R.TIPO_RECEPCAO, 'E', 'Entrada Produtos', 'D', 'Devolução', 'M', 'Entrada Materiais') TIPO_RECEPCAO,|
       DECODE(E.CODIGO_ENTIDADE, NULL, NULL, E.CODIGO_ENTIDADE || ' - ' || E.NOME) ENTIDADE,|
       P.NUMERO_PEDIDO PEDIDO,|
       R.NUMERO_NOTA_ENTRADA DOCUMENTO_ENTRADA,|
       DECODE(R.NUMERO_ORDEM_COMPRA, NULL, NULL, R.ANO_ORDEM_COMPRA || '-' || R.NUMERO_ORDEM_COMPRA) ORDEM_COMPRA,|
       R.DATA_RECEPCAO,|
       DECODE(R.CODIGO_MOTIVO_DEVOLUCAO_VENDA, NULL, NULL,|
              R.CODIGO_MOTIVO_DEVOLUCAO_VENDA || ' - ' || MD.DESCRICAO) MOTIVO_DEVOLUCAO,|
       DECODE(R.CODIGO_ALMOXARIFADO, NULL, NULL,|
              R.CODIGO_ALMOXARIFADO || ' - ' || SUBSTR(KESTO_MAT.DESCRICAO_ALMOXARIFADO(R.CODIGO_ALMOXARIFADO), 1, 40)) ALMOXARIFADO,|
       DECODE(R.SEQUENCIAL_TRANSPORTADORA, NULL, NULL, R.SEQUENCIAL_TRANSPORTADORA || ' - ' || T.RAZAO_SOCIAL) TRANSPORTADORA,|
       KESTO.RETIRA_ENTER_FINAL(SUBSTR(R.OBSERVACAO, 1, 500)) OBSERVACAO,|
       R.PLACA_VEICULO,|
       R.SERIE,|
       '(' || R.CODIGO_EMPRESA || ') ' || EM.RAZAO_SOCIAL EMPRESA|
  FROM KESTO_VEN.RECEPCAO_PRODUTO R, KESTO_VEN.ENTIDADE E, KESTO_VEN.PEDIDO P, KESTO_VEN.MOTIVO_DEVOLUCAO_VENDA MD,|
       KESTO_VEN.TRANSPORTADORA T, KESTO_FIS.EMPRESA EM|
 WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|
   AND E.ID_ENTIDADE(+) = R.ID_ENTIDADE|
   AND P.SEQUENCIAL_PEDIDO(+) = R.SEQUENCIAL_PEDIDO|
   AND MD.CODIGO_MOTIVO_DEVOLUCAO_VENDA(+) = R.CODIGO_MOTIVO_DEVOLUCAO_VENDA|
   AND T.SEQUENCIAL_TRANSPORTADORA(+) = R.SEQUENCIAL_TRANSPORTADORA|
   AND EM.CODIGO_EMPRESA(+) = R.CODIGO_EMPRESA|)";
// Boxes and materials become one list, with column names taken from the first SELECT. The MIN
// subquery ties a material to one product: if products 12 and 40 share the material, only 12 is
// joined, and the material's quantity is not printed twice. A material with no product shows its
// own code as both code and description. The sort puts a product's boxes (MATERIAL 0) before its
// materials (1), each in key order.
constexpr LinhasSql kSqlRelatorioItens = R"(SELECT * FROM (|
SELECT P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, NVL(P.PESO_LIQUIDO, 0) PESO_LIQUIDO,|
       I.NUMERO_CAIXA, NVL(I.QUANTIDADE, 0) QUANTIDADE, NVL(I.PESO, 0) PESO, 0 MATERIAL,|
       I.ID_ITEM_RECEPCAO_PRODUTO ORDEM|
  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I, KESTO_VEN.PRODUTO P|
 WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|
   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO|
UNION ALL|
SELECT NVL(P.CODIGO_PRODUTO, M.CODIGO_MATERIAL), NVL(P.DESCRICAO, M.CODIGO_MATERIAL), NVL(P.PESO_LIQUIDO, 0),|
       'Material', NVL(M.QUANTIDADE, 0), NVL(M.PESO, 0), 1, M.ID_ITEM_RECEPCAO_MATERIAL|
  FROM KESTO_VEN.ITEM_RECEPCAO_MATERIAL M|
  LEFT JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = (SELECT MIN(X.SEQUENCIAL_PRODUTO) FROM KESTO_VEN.PRODUTO X|
                                                          WHERE X.CODIGO_MATERIAL = M.CODIGO_MATERIAL)|
 WHERE M.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO)|
 ORDER BY CODIGO_PRODUTO, MATERIAL, ORDEM|)";
// It leaves the closing stamp alone, so a form that read the header before printing can still pass
// the check in kSqlAlteraCabecalho. That save writes IMPRESSO from the form's field, however, so
// the field has to be up to date or the old mark goes back. The statement does not commit.
constexpr LinhasSql kSqlMarcaImpresso =
    R"(UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET IMPRESSO = 1 WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|)";

constexpr LinhasSql kPartesRelatorioCabecalho[] = {kSqlRelatorioCabecalho};
constexpr LinhasSql kPartesRelatorioItens[] = {kSqlRelatorioItens};
constexpr LinhasSql kPartesMarcaImpresso[] = {kSqlMarcaImpresso};

// ---- closing and reopening ----
constexpr LinhasSql kSqlCaixasDaRecepcao = R"(SELECT COUNT(*) || ':' || NVL(SUM(ID_ITEM_RECEPCAO_PRODUTO), 0) || ':' |||
       NVL(MAX(ID_ITEM_RECEPCAO_PRODUTO), 0)|
  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO|
 WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|)";
// The company's RECEPCAO_FISICA is a column here, not a filter, so the invoice is returned
// whatever the rule says, with null when the company has no parameter row. Only the supplier's
// code is compared; an invoice that carries just a customer code is not found.
constexpr LinhasSql kSqlNotaEntradaEncerrada = R"(SELECT NE.SITUACAO,|
       (SELECT NP.RECEPCAO_FISICA FROM KESTO_MAT.NOTA_ENTRADA_PARAMETROS NP|
         WHERE NP.CODIGO_EMPRESA = :CODIGO_EMPRESA) RECEPCAO_FISICA|
  FROM KESTO_MAT.NOTA_ENTRADA NE|
 WHERE NE.NOTA_ENTRADA = :NOTA_ENTRADA|
   AND NE.SERIE = :SERIE|
   AND NE.CODIGO_FORNECEDOR = :CODIGO_ENTIDADE|)";
// The second condition makes the change one-way and repeatable: only a pallet in 'I' moves to 'C',
// and running it again updates zero rows. It is the same 'I' that kSqlPalletsAbertos looks for, so
// a pallet changed here drops out of that list.
constexpr LinhasSql kSqlEncerraPallet =
    R"(UPDATE KESTO_PCP.PALLET SET SITUACAO = 'C' WHERE ID_PALLET = :ID_PALLET AND SITUACAO = 'I'|)";
// The differences are worked out by a package function and read as if they were a table. Rows with
// any other APLICACAO_DIRETA than 0, null included, are left out.
constexpr LinhasSql kSqlDivergenciaNotaEntrada = R"(SELECT D.DIFERENCA_PESO, D.DIFERENCA_QTDE|
  FROM TABLE(KESTO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P_SEQUENCIAL_NOTA_ENTRADA)) D|
 WHERE D.APLICACAO_DIRETA = 0|)";
// DISTINCT works on the pair of pallet and product, not on the pallet. A pallet with 5 boxes of
// one product and 3 of another gives 2 rows, so the row count is not a count of pallets. The sort
// keeps the rows of one pallet together.
constexpr LinhasSql kSqlPalletsAbertos = R"(SELECT DISTINCT P.ID_PALLET, I.SEQUENCIAL_PRODUTO|
  FROM KESTO_PCP.PALLET P, KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
 WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|
   AND P.ID_PALLET = I.ID_PALLET|
   AND P.SITUACAO = 'I'|
 ORDER BY P.ID_PALLET, I.SEQUENCIAL_PRODUTO|)";
// The COMMIT belongs to the block, so it also makes permanent whatever the session had pending
// before the call. Work that may still have to be rolled back cannot share a transaction with it.
constexpr LinhasSql kSqlGeraHistorico = R"(BEGIN|
  kesto_ven.pkg_historico_recepcao_produto.gera_historico_recepcao(:p_id_recepcao_produto);|
  COMMIT;|
END;|)";
// Both flags have to be 1: the box is marked incomplete and its product uses the label update. A
// null in either counts as 0, so the box is not counted.
constexpr LinhasSql kSqlEtiquetasIncompletas = R"(SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I, KESTO_VEN.PRODUTO P|
 WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|
   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO|
   AND NVL(I.INCOMPLETA, 0) = 1|
   AND NVL(P.UTILIZA_ATUALIZACAO_ETQ_RECP, 0) = 1|)";

// The statement turns the reception's boxes into one text to compare before and after: count, sum
// and highest key. Items 10, 11 and 15 give "3:36:15"; removing 11 gives "2:25:15"; a reception
// with no boxes gives "0:0:0" because of the NVLs. In the line that ends with three bars, two are
// SQL concatenation and the third is the end mark that each literal line carries.
constexpr LinhasSql kPartesCaixasDaRecepcao[] = {kSqlCaixasDaRecepcao};
constexpr LinhasSql kPartesNotaEntradaDoEncerramento[] = {kSqlNotaEntradaEncerrada};
constexpr LinhasSql kPartesEncerraPallet[] = {kSqlEncerraPallet};
constexpr LinhasSql kPartesDivergenciaNotaEntrada[] = {kSqlDivergenciaNotaEntrada};
constexpr LinhasSql kPartesPalletsAbertos[] = {kSqlPalletsAbertos};
constexpr LinhasSql kPartesGeraHistorico[] = {kSqlGeraHistorico};
constexpr LinhasSql kPartesEtiquetasIncompletas[] = {kSqlEtiquetasIncompletas};

// ---- the inconsistency history and its justification ----
// The search's markers (kMarcaInicioFiltroHistorico, kMarcaFimFiltroHistorico)
// stand where the outer query's filter goes.
constexpr LinhasSql kSqlHistorico = R"(SELECT /*PRG# 7789*/ X.*|
  FROM (|
SELECT 0 SELECIONADO,|
       H.ID_HISTORICO_RECEPCAO_PRODUTO,|
       H.JUSTIFICADO,|
       H.JUSTIFICATIVA,|
       H.DATA_JUSTIFICATIVA,|
       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO PRODUTO_DESC,|
       P.CODIGO_PRODUTO,|
       I.DATA_PRODUCAO DATA_PRODUCAO_TRANSFERIDO,|
       I.NUMERO_CAIXA NUMERO_CAIXA_TRANSFERIDO,|
       I.PESO PESO_TRANSFERIDO,|
       NVL(C.DATA_PRODUCAO, LE.DATA_PRODUCAO) DATA_PRODUCAO_LIDO,|
       NVL(C.NUMERO_CAIXA, LE.NUMERO_CAIXA) NUMERO_CAIXA_LIDO,|
       NVL(C.PESO, IPL.PESO) PESO_LIDO,|
       CASE WHEN H.ID_ITEM_RECEPCAO_PRODUTO IS NULL THEN 'FALTOU'|
            WHEN H.ID_CONSISTENCIA_ITEM_RECEPCAO IS NULL AND H.ID_ITEM_PEDIDO_LOTE IS NULL THEN 'SOBROU'|
            ELSE 'DIFERENÇA PESO' END SITUACAO,|
       COUNT(H.DATA_JUSTIFICATIVA) OVER () QUANTIDADE_JUSTIFICADO|
  FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO H|
  LEFT JOIN KESTO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = H.ID_ITEM_RECEPCAO_PRODUTO|
  LEFT JOIN KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C|
         ON C.ID_CONSISTENCIA_ITEM_RECEPCAO = H.ID_CONSISTENCIA_ITEM_RECEPCAO|
  LEFT JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = H.ID_ITEM_PEDIDO_LOTE|
  LEFT JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO|
  LEFT JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE|
  LEFT JOIN KESTO_VEN.PRODUTO P|
         ON P.SEQUENCIAL_PRODUTO = NVL(I.SEQUENCIAL_PRODUTO, NVL(C.SEQUENCIAL_PRODUTO, IP.SEQUENCIAL_PRODUTO))|
 WHERE H.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|
) X|
/*XXX*/|
/*YYY*/|
 ORDER BY X.CODIGO_PRODUTO, X.NUMERO_CAIXA_TRANSFERIDO, X.NUMERO_CAIXA_LIDO|)";
// The call carries the justification text alone, with no reception or history key, unlike the undo
// below. The COMMIT ends the session's transaction, including anything pending from before.
constexpr LinhasSql kSqlJustifica = R"(BEGIN|
  kesto_ven.pkg_historico_recepcao_produto.justificar(:p_justificativa);|
  COMMIT;|
END;|)";
// The key is the reception's, not that of one history row, and the block commits at once, so the
// caller cannot roll it back.
constexpr LinhasSql kSqlDesfazJustificativa = R"(BEGIN|
  kesto_ven.pkg_historico_recepcao_produto.desfazer_justificar(:p_id_recepcao_produto);|
  COMMIT;|
END;|)";

// SITUACAO is decided in order: no received item is FALTOU; an item with neither an expected box
// nor an order lot is SOBROU; the rest have both sides and are DIFERENÇA PESO.
// QUANTIDADE_JUSTIFICADO counts non-null justification dates over the whole inner result, before
// the outer filter: with 10 rows of which 4 are justified, a search that leaves 3 rows still shows
// 4. The filter sits outside so that it can use the inner query's aliases.
constexpr LinhasSql kPartesHistoricoRecepcao[] = {kSqlHistorico};
constexpr LinhasSql kPartesJustifica[] = {kSqlJustifica};
constexpr LinhasSql kPartesDesfazJustificativa[] = {kSqlDesfazJustificativa};

// ---- the divergence report ----
constexpr LinhasSql kSqlDivergencias = R"(SELECT D.*,|
       TO_CHAR(:P_DATA_INICIAL, 'DD/MM/YYYY') || ' à ' || TO_CHAR(:P_DATA_FINAL, 'DD/MM/YYYY') P_PERIODO|
  FROM TABLE(KESTO_VEN.PKG_RECEPCAO_PRODUTO.PPL_DIVERGENCIA_RECEPCAO(:P_CODIGO_EMPRESA, :P_ID_RECEPCAO_PRODUTO,|
                                                                   :P_DATA_INICIAL, :P_DATA_FINAL)) D|
 ORDER BY D.NOTA_ENTRADA, D.SERIE, D.ID_RECEPCAO_PRODUTO, D.CODIGO_MATERIAL|)";
// Return lots and receptions share one result, with headings from the first SELECT. UNION ALL
// keeps both when a lot and a reception have the same code, since their keys come from different
// tables. Company and period are tested in each half, so a new criterion has to be added twice.
// :PERIODO at 0 lifts the dates; otherwise both end days are included in full. It carries no ORDER
// BY because it is also used as an inner query.
constexpr LinhasSql kSqlRecepcoes = R"(SELECT L.ID_LOTE_DEVOLUCAO "Código", L.DATA_LOTE "Data", C.NOME_FANTAZIA "Entidade"|
  FROM KESTO_VEN.LOTE_DEVOLUCAO L, KESTO_VEN.BOLETIM_OCORRENCIA_DEV B, KESTO_FIN.CLIENTE C|
 WHERE B.ID_BOLETIM_OCORRENCIA_DEV = L.ID_BOLETIM_OCORRENCIA_DEV|
   AND B.GERA_RECEPCAO_FISICA = 1|
   AND C.CODIGO_CLIENTE(+) = B.CODIGO_CLIENTE|
   AND L.CODIGO_EMPRESA = :EMPRESA|
   AND (:PERIODO = 0 OR TRUNC(L.DATA_LOTE) BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL))|
UNION ALL|
SELECT R.ID_RECEPCAO_PRODUTO, R.DATA_RECEPCAO, E.NOME|
  FROM KESTO_VEN.RECEPCAO_PRODUTO R, KESTO_VEN.ENTIDADE E|
 WHERE E.ID_ENTIDADE(+) = R.ID_ENTIDADE|
   AND R.CODIGO_EMPRESA = :EMPRESA|
   AND (:PERIODO = 0 OR TRUNC(R.DATA_RECEPCAO) BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL))|)";
// Sorts by position, newest date first and then by code, which works for the combined result of
// both halves.
constexpr LinhasSql kSqlOrdemRecepcoes = R"( ORDER BY 2 DESC, 1|)";
// The name lookup wraps the search's own query, so it finds exactly the codes the search would
// offer. The same company and period binds are therefore needed besides :CODIGO, and a code
// outside the period gives no row.
constexpr LinhasSql kSqlEntidadeInicio = R"(SELECT "Entidade" FROM (|)";
// "Código" is quoted because the heading is case-sensitive and accented. A lot and a reception
// with the same code would both match and give two rows.
constexpr LinhasSql kSqlEntidadeFim = R"() WHERE "Código" = :CODIGO|)";

// P_PERIODO is built from the two date binds and repeated in each row, so the report can print it
// from whichever row it is on: 1 to 31 January 2024 becomes "01/01/2024 à 31/01/2024". The binds
// have to be real dates, not texts, for the format mask to apply. With no divergence there is no
// row, and so no period text either.
constexpr LinhasSql kPartesDivergencias[] = {kSqlDivergencias};
constexpr LinhasSql kPartesRecepcoesParaPesquisa[] = {kSqlRecepcoes, kSqlOrdemRecepcoes};
constexpr LinhasSql kPartesEntidadeDaRecepcao[] = {kSqlEntidadeInicio, kSqlRecepcoes, kSqlEntidadeFim};

// ---- the reversal form ----
constexpr LinhasSql kSqlLoteEntrada = R"(SELECT /*PRG #316*/ L.ID_LOTE_ENTRADA, NVL(L.CANCELADO, 0) CANCELADO, NVL(L.EXPEDIDO, 0) EXPEDIDO,|
       I.ID_ITEM_RECEPCAO_PRODUTO, I.ID_RECEPCAO_PRODUTO,|
       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO DESCRICAO,|
       CASE WHEN PL.ID_PARAMETRO_LOTE IS NULL THEN NULL|
            ELSE PL.NUMERO_LOTE || ' - ' || PL.DESCRICAO END NUMERO_LOTE,|
       TO_CHAR(CASE WHEN L.ID_ITEM_TABELA_PCP IS NULL THEN NVL(L.DATA_IMPRESSA, L.DATA_PRODUCAO)|
                    WHEN NVL(IT.IMPRIME_DATA_PRODUCAO, 0) = 1|
                      THEN NVL(L.DATA_IMPRESSA, NVL(IT.DATA_ETIQUETA, L.DATA_PRODUCAO)) END,|
               'DD/MM/YYYY') DATA_PRODUCAO,|
       L.QUANTIDADE, L.NUMERO_CAIXA,|
       NVL(L.PESO, 0) + NVL(L.TARA_TOTAL, 0) PESO_BRUTO, NVL(L.TARA_TOTAL, 0) TARA_TOTAL,|
       NVL(L.PESO, 0) PESO_LIQUIDO|
  FROM KESTO_PCP.LOTE_ENTRADA L|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO|
  LEFT JOIN KESTO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL|
  LEFT JOIN KESTO_PCP.ITEM_TABELA_PCP IT ON IT.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP|
  LEFT JOIN KESTO_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE|
  LEFT JOIN KESTO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO|
 WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA|
 ORDER BY L.ID_LOTE_ENTRADA DESC|)";
// Has the same first five columns, box filter and order as kSqlLoteEntrada, without the display
// columns. The first row is therefore the newest lot in both, and the state checked here belongs
// to the lot shown there.
constexpr LinhasSql kSqlCaixaGancheira = R"(SELECT /*PRG #316*/ L.ID_LOTE_ENTRADA, NVL(L.CANCELADO, 0) CANCELADO, NVL(L.EXPEDIDO, 0) EXPEDIDO,|
       I.ID_ITEM_RECEPCAO_PRODUTO, I.ID_RECEPCAO_PRODUTO|
  FROM KESTO_PCP.LOTE_ENTRADA L|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO|
  LEFT JOIN KESTO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO|
 WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA|
 ORDER BY L.ID_LOTE_ENTRADA DESC|)";
// Sums the rack's lots that are neither shipped nor tied to an order. Two lots of 80 and 90 net
// with a tare of 2 each give 170 net, 4 tare and 174 gross. Because of GROUP BY, a rack with no
// such lot gives no row instead of zeros. The aliases repeat those of kSqlLoteEntrada, so one
// display can take either; NUMERO_CAIXA becomes "G152" for rack 152 and NUMERO_LOTE is a blank, as
// the lots may differ.
constexpr LinhasSql kSqlGancheira = R"(SELECT /*PRG #316*/ G.ID_GANCHEIRA, P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO DESCRICAO,|
       TO_CHAR(G.DATA_CRIACAO, 'DD/MM/YYYY') DATA_PRODUCAO, SUM(NVL(L.QUANTIDADE, 0)) QUANTIDADE,|
       'G' || G.ID_GANCHEIRA NUMERO_CAIXA,|
       SUM(NVL(L.PESO, 0) + NVL(L.TARA_TOTAL, 0)) PESO_BRUTO, SUM(NVL(L.TARA_TOTAL, 0)) TARA_TOTAL,|
       SUM(NVL(L.PESO, 0)) PESO_LIQUIDO, ' ' NUMERO_LOTE|
  FROM KESTO_PCP.GANCHEIRA G|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = G.SEQUENCIAL_PRODUTO|
  JOIN KESTO_PCP.LOTE_ENTRADA L ON L.ID_GANCHEIRA = G.ID_GANCHEIRA|
 WHERE G.ID_GANCHEIRA = :ETIQUETA_GANCHEIRA|
   AND NVL(L.EXPEDIDO, 0) = 0 AND L.ID_ITEM_PEDIDO_LOTE IS NULL|
 GROUP BY G.ID_GANCHEIRA, P.CODIGO_PRODUTO, P.DESCRICAO, G.DATA_CRIACAO|)";
// Lists the boxes of the rack in entry order without the filter used above, so shipped boxes and
// boxes tied to an order appear too.
constexpr LinhasSql kSqlEtiquetaGancheira = R"(SELECT /*PRG #316*/ NUMERO_CAIXA, ID_GANCHEIRA FROM KESTO_PCP.LOTE_ENTRADA|
 WHERE ID_GANCHEIRA = :ID_GANCHEIRA|
 ORDER BY ID_LOTE_ENTRADA|)";
// Lots without a rack are skipped before sorting, so the first row is the newest lot that has a
// rack, even if a later lot of the same box has none. No row means the box was never on a rack.
constexpr LinhasSql kSqlVerificaEtqGancheira = R"(SELECT /*PRG #316*/ ID_GANCHEIRA FROM KESTO_PCP.LOTE_ENTRADA|
 WHERE NUMERO_CAIXA = :NUMERO_CAIXA AND ID_GANCHEIRA IS NOT NULL|
 ORDER BY ID_LOTE_ENTRADA DESC|)";
// Gives one reception item to stand for each pallet. If items 31 and 32 are on one pallet and 40
// on another, the result is 31 and 40, sorted by the lowest entry lot of each pallet. Without the
// test on ID_PALLET, boxes on no pallet would form a group of their own and look like one more
// pallet.
constexpr LinhasSql kSqlPalletsGancheira = R"(SELECT MIN(I.ID_ITEM_RECEPCAO_PRODUTO) ID_ITEM_RECEPCAO_PRODUTO, MIN(L.ID_LOTE_ENTRADA) ORDEM|
  FROM KESTO_PCP.LOTE_ENTRADA L|
  JOIN KESTO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO|
 WHERE L.ID_GANCHEIRA = :ID_GANCHEIRA AND I.ID_PALLET IS NOT NULL|
 GROUP BY I.ID_PALLET|
 ORDER BY 2|)";
// Works like kSqlDireitoImprimir: the right is that of the connected database login, and a login
// outside the employee table gives no row.
constexpr LinhasSql kSqlPermiteEstornar = R"(SELECT PERMITE_ESTORNAR_RECEPCAO FROM KESTO_RH.FUNCIONARIO|
 WHERE USERNAME = USER|)";
constexpr LinhasSql kSqlImprimeEmpresa = R"(SELECT /*PRG# 6626*/ IMPRIME_EMPRESA FROM KESTO_PCP.PARAMETRO_NUMERO_ETIQUETA|
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA|)";

// The date shown depends on the lot's production table item. With no item, it is the printed date
// or else the production date. With an item whose IMPRIME_DATA_PRODUCAO is 1, it is the printed
// date, then the item's label date, then the production date. With an item that does not print the
// date, no branch applies and the field is null. One box number can have several lots, so the
// newest comes first. Gross weight is net plus tare: 20 and 0.5 give 20.5.
constexpr LinhasSql kPartesLoteEntradaDaCaixa[] = {kSqlLoteEntrada};
constexpr LinhasSql kPartesCaixaDaGancheira[] = {kSqlCaixaGancheira};
constexpr LinhasSql kPartesGancheira[] = {kSqlGancheira};
constexpr LinhasSql kPartesEtiquetasDaGancheira[] = {kSqlEtiquetaGancheira};
constexpr LinhasSql kPartesGancheiraDaCaixa[] = {kSqlVerificaEtqGancheira};
constexpr LinhasSql kPartesPalletsDaGancheira[] = {kSqlPalletsGancheira};
constexpr LinhasSql kPartesPermiteEstornar[] = {kSqlPermiteEstornar};
constexpr LinhasSql kPartesImprimeEmpresaEtiqueta[] = {kSqlImprimeEmpresa};

// ---- the scale choice, the traceability and label-quantity dialogs ----
constexpr LinhasSql kSqlBalancas = R"(SELECT I.DESCRICAO_BALANCA, B.ID_BALANCA, I.ID_PARAMETRO_BALANCA_ITEM, I.PORTA,|
       I.ID_PARAMETRO_BALANCA, I.PADRAO|
  FROM KESTO_PCP.PARAMETRO_BALANCA P|
  JOIN KESTO_PCP.PARAMETRO_BALANCA_ITEM I ON I.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA|
  JOIN KESTO_PCP.BALANCA B ON B.ID_BALANCA = I.ID_BALANCA|
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA|
   AND P.ESTACAO = :ESTACAO|
 ORDER BY I.PADRAO DESC|)";
// Sets the mark on the chosen scale and clears no other. It has to be paired with the statement
// below, or two scales of one station could both be the default. Neither commits, so both can go
// in one transaction.
constexpr LinhasSql kSqlBalancaPadrao =
    R"(update kesto_pcp.parametro_balanca_item set padrao = 1 where id_parametro_balanca_item = :id_parametro_balanca_item|)";
// The subquery finds the parameter set of the chosen scale, which limits the change to scales of
// the same set. If items 5, 6 and 7 belong to one set and 6 is chosen, 5 and 7 become 0 and other
// sets keep their default. An unknown item makes the subquery null, and nothing is changed.
constexpr LinhasSql kSqlOutrasBalancas =
    R"(UPDATE KESTO_PCP.PARAMETRO_BALANCA_ITEM SET PADRAO = 0 WHERE ID_PARAMETRO_BALANCA = (SELECT ID_PARAMETRO_BALANCA                                 FROM KESTO_PCP.PARAMETRO_BALANCA_ITEM                                WHERE ID_PARAMETRO_BALANCA_ITEM = :id_parametro_balanca_item)   AND ID_PARAMETRO_BALANCA_ITEM <> :id_parametro_balanca_item|)";
// MIN without GROUP BY returns one row even when there is nothing to look at, so a reception with
// no traced item gives a null date, not an empty result.
constexpr LinhasSql kSqlPrimeiroAbate = R"(SELECT MIN(DATA_ABATE) FROM KESTO_PCP.RECEPCAO_ITEM_RASTREADO|
 WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|)";
// This limit is kept in KESTO_PCP.PARAMETROS, not in the KESTO_VEN.PARAMETROS row that
// kSqlParametrosRecepcao reads. A company with no row there gives no row.
constexpr LinhasSql kSqlMaximoEtiquetas =
    R"(SELECT /* 6447 */ QUANTIDADE_MAX_ETIQ_MULTIPLA FROM KESTO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA|)";

// The default scale is listed first because PADRAO is sorted in descending order and the two
// updates below keep it at 1 for the chosen scale and 0 for the others of its set. The station's
// name is part of the key, so two workstations of one company can have different lists and
// defaults.
constexpr LinhasSql kPartesBalancasDaEstacao[] = {kSqlBalancas};
constexpr LinhasSql kPartesTornaBalancaPadrao[] = {kSqlBalancaPadrao};
constexpr LinhasSql kPartesDesmarcaOutrasBalancas[] = {kSqlOutrasBalancas};
constexpr LinhasSql kPartesPrimeiraDataAbate[] = {kSqlPrimeiroAbate};
constexpr LinhasSql kPartesMaximoEtiquetasMultiplas[] = {kSqlMaximoEtiquetas};

}  // namespace lista

// A const object in a namespace is private to its source file unless an extern declaration comes
// before it. These definitions therefore depend on the header included at the top, and a new
// statement needs its declaration there, or other files will not link to it.
const TextoSql kCabecalhosDaLista{lista::kPartesCabecalhosDaLista};
const TextoSql kCabecalhoRelido{lista::kPartesCabecalhoRelido};
const TextoSql kInsereCabecalho{lista::kPartesInsereCabecalho};
const TextoSql kAlteraCabecalho{lista::kPartesAlteraCabecalho};
const TextoSql kExcluiCabecalho{lista::kPartesExcluiCabecalho};
const TextoSql kParametrosRecepcao{lista::kPartesParametrosRecepcao};
const TextoSql kMascaraNotaEntrada{lista::kPartesMascaraNotaEntrada};
const TextoSql kJustificativasPendentes{lista::kPartesJustificativasPendentes};
const TextoSql kEmpresasPermitidas{lista::kPartesEmpresasPermitidas};
const TextoSql kEmpresasPorRazaoSocial{lista::kPartesEmpresasPorRazaoSocial};
const TextoSql kEmpresasPorNome{lista::kPartesEmpresasPorNome};
const TextoSql kDireitoImprimir{lista::kPartesDireitoImprimir};
const TextoSql kDataEncerramento{lista::kPartesDataEncerramento};
const TextoSql kItensDoCabecalho{lista::kPartesItensDoCabecalho};
const TextoSql kCaixasDoCabecalho{lista::kPartesCaixasDoCabecalho};
const TextoSql kPedidoExportacaoLocal{lista::kPartesPedidoExportacaoLocal};
const TextoSql kLotesNaoLiberadosDaNota{lista::kPartesLotesNaoLiberadosDaNota};
const TextoSql kPlacaDaPesagem{lista::kPartesPlacaDaPesagem};
const TextoSql kNotaEntradaDoDocumento{lista::kPartesNotaEntradaDoDocumento};
const TextoSql kConsistenciaDoRomaneio{lista::kPartesConsistenciaDoRomaneio};
const TextoSql kConsistenciaDaNotaSaida{lista::kPartesConsistenciaDaNotaSaida};
const TextoSql kDocumentoNaConsistencia{lista::kPartesDocumentoNaConsistencia};
const TextoSql kRelatorioCabecalho{lista::kPartesRelatorioCabecalho};
const TextoSql kRelatorioItens{lista::kPartesRelatorioItens};
const TextoSql kMarcaImpresso{lista::kPartesMarcaImpresso};
const TextoSql kCaixasDaRecepcao{lista::kPartesCaixasDaRecepcao};
const TextoSql kNotaEntradaDoEncerramento{lista::kPartesNotaEntradaDoEncerramento};
const TextoSql kEncerraPallet{lista::kPartesEncerraPallet};
const TextoSql kDivergenciaNotaEntrada{lista::kPartesDivergenciaNotaEntrada};
const TextoSql kPalletsAbertos{lista::kPartesPalletsAbertos};
const TextoSql kGeraHistorico{lista::kPartesGeraHistorico};
const TextoSql kEtiquetasIncompletas{lista::kPartesEtiquetasIncompletas};
const TextoSql kHistoricoRecepcao{lista::kPartesHistoricoRecepcao};
const TextoSql kJustifica{lista::kPartesJustifica};
const TextoSql kDesfazJustificativa{lista::kPartesDesfazJustificativa};
const TextoSql kDivergencias{lista::kPartesDivergencias};
const TextoSql kRecepcoesParaPesquisa{lista::kPartesRecepcoesParaPesquisa};
const TextoSql kEntidadeDaRecepcao{lista::kPartesEntidadeDaRecepcao};
const TextoSql kLoteEntradaDaCaixa{lista::kPartesLoteEntradaDaCaixa};
const TextoSql kCaixaDaGancheira{lista::kPartesCaixaDaGancheira};
const TextoSql kGancheira{lista::kPartesGancheira};
const TextoSql kEtiquetasDaGancheira{lista::kPartesEtiquetasDaGancheira};
const TextoSql kGancheiraDaCaixa{lista::kPartesGancheiraDaCaixa};
const TextoSql kPalletsDaGancheira{lista::kPartesPalletsDaGancheira};
const TextoSql kPermiteEstornar{lista::kPartesPermiteEstornar};
const TextoSql kImprimeEmpresaEtiqueta{lista::kPartesImprimeEmpresaEtiqueta};
const TextoSql kBalancasDaEstacao{lista::kPartesBalancasDaEstacao};
const TextoSql kTornaBalancaPadrao{lista::kPartesTornaBalancaPadrao};
const TextoSql kDesmarcaOutrasBalancas{lista::kPartesDesmarcaOutrasBalancas};
const TextoSql kPrimeiraDataAbate{lista::kPartesPrimeiraDataAbate};
const TextoSql kMaximoEtiquetasMultiplas{lista::kPartesMaximoEtiquetasMultiplas};

// Both marker texts have to match the ones written in kSqlHistorico character for character, or
// the search has no place to put its filter. They are SQL comments, so the query also runs as it
// stands when there is no filter.
const QString kMarcaInicioFiltroHistorico = QStringLiteral("/*XXX*/");
const QString kMarcaFimFiltroHistorico = QStringLiteral("/*YYY*/");
// The name is kept here without the colon: FiltroHistorico adds one when it writes the SQL, and
// callers bind the value by this same name. FiltroHistorico reads this object, so it should not be
// called while another file's globals are still being initialised, when the name may not be set
// yet.
const QString kParametroPesquisaHistorico = QStringLiteral("pParametro");

// Returns one WHERE clause for the outer history query. The column and the operator are copied
// into the SQL as they are, so they have to come from the program's own lists; what the person
// types travels only as the bound parameter. For X.NUMERO_CAIXA_LIDO, "Iniciado" and Numero the
// result is: WHERE X.NUMERO_CAIXA_LIDO LIKE :pParametro || '%' ESCAPE '\'.
QString FiltroHistorico(const QString& coluna, const QString& operador, TComparacaoHistorico comparacao) {
  const QString parametro = QLatin1Char(':') + kParametroPesquisaHistorico;
  // A pattern's own "%", "_" and "\" match themselves.
  QString condicao;
  // The three words become LIKE patterns, with the wildcard after, before or on both sides of the
  // value. This function never sees the value, so the caller has to put a backslash before "%",
  // "_" and "\" for these three: 50% is bound as 50\%. Oracle rejects a pattern in which the
  // escape character precedes anything else. Another operator, such as "=" or ">=", goes into the
  // SQL unchanged and needs the value without added backslashes.
  if (operador == QLatin1String("Contendo"))
    condicao = QStringLiteral(" LIKE '%' || ") + parametro + QStringLiteral(" || '%' ESCAPE '\\'");
  else if (operador == QLatin1String("Iniciado"))
    condicao = QStringLiteral(" LIKE ") + parametro + QStringLiteral(" || '%' ESCAPE '\\'");
  else if (operador == QLatin1String("Finalizado"))
    condicao = QStringLiteral(" LIKE '%' || ") + parametro + QStringLiteral(" ESCAPE '\\'");
  else
    condicao = QLatin1Char(' ') + operador + QLatin1Char(' ') + parametro;
  // The kind of comparison decides only how the column is written; the condition built above is
  // the same for all three. The text case leaves the switch and is handled by the last return.
  switch (comparacao) {
    case TComparacaoHistorico::Numero: return QStringLiteral("WHERE ") + coluna + condicao;
    // Numbers stored as text would compare by character, with "10" before "9"; TO_NUMBER makes 9
    // smaller than 10. It raises an error on a value that is not a number, so this kind suits only
    // columns that hold nothing but digits or null.
    case TComparacaoHistorico::NumeroEmTexto: return QStringLiteral("WHERE TO_NUMBER(") + coluna + u')' + condicao;
    case TComparacaoHistorico::Texto: break;
  }
  return QStringLiteral("WHERE NVL(") + coluna + QStringLiteral(",'')") + condicao;
}

}  // namespace recepcao_sql
