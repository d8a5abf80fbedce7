// The shared ERP schema: the console builds every table with the columns the
// system reads, each table is defined once in its schema's file (never in a
// fixture or a test), and the demo data fits it well enough to print a guide.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "platform/engine/OraValue.h"
#include "support/ErpTestDatabase.h"
#include "support/test_support.h"

namespace {

// Each object with the columns the forms and the prints read or write, in
// the order the check selects them.
struct Columns {
  // The schema-qualified name must be in upper case: the second test looks it up among names that
  // definedObjects has turned to upper case, so a lower-case entry would not be found there.
  const char* object;
  // Plain column names with commas between them, no alias or expression: the same text is the
  // select list and, with its spaces removed and commas turned into bars, the expected header
  // line.
  const char* columns;
};
// Both schema tests walk this list: the first selects the columns from a new database, the second
// wants a definition for the object among the schema files. Views are listed under their own names
// beside the tables. A column list split over several literals is joined by the compiler, so a
// literal that continues must end with a comma or two names run together.
const Columns kObjects[] = {
    {"KESTO.CONFIG_KESTO", "CALCULO_FATURAMENTO, VERSAO_CONTROLE_ESTOQUE, DEVOLUCAO_SAIDA_BOLETIM, CODIGO_PAIS_EMPRESA, TIPO_DOCUMENTO_RECEPCAO"},
    {"KESTO_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO, CIDADE, UF, SIF, ESTABELECIMENTO_ORIGEM, LOGOTIPO"},
    {"KESTO_VEN.ENTIDADE", "ID_ENTIDADE, CODIGO_ENTIDADE, NOME, NOME_FANTASIA, CPF_CNPJ, ATIVA"},
    {"KESTO_VEN.V_ENTIDADE", "ID_ENTIDADE, CODIGO_ENTIDADE, NOME, NOME_FANTASIA, CPF_CNPJ, ATIVA"},
    {"KESTO_VEN.ARMAZEM_EXPORTACAO", "ID_ARMAZEM_EXPORTACAO, ID_ENTIDADE, FORMA_INTEGRACAO, ID_LAYOUT_INTEGRACAO_RET_RF"},
    {"KESTO_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE"},
    {"KESTO_VEN.PRODUTO",
     "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, DESCRICAO_CERTIFICADO, ESPECIE_VOLUME, COMESTIVEL, SIF, "
     "CODIGO_ALMOXARIFADO, DIAS_VALIDADE, PESO_LIQUIDO, PESO_BRUTO, TARA_PRODUCAO, TARA_CARRETILHA, TARA_GANCHEIRA, UTILIZA_GANCHEIRA, "
     "QUANTIDADE_CAIXA_PALLET, TIPO_CLASSIFICACAO, MOVIMENTACAO_PRODUCAO, FORMA_MOVIMENTACAO, PERMITE_PESO_PADRAO, TIPO_PESO_PADRAO, "
     "APURACAO_QUANTIDADE_EXPEDIDA, UTILIZA_ATUALIZACAO_ETQ_RECP"},
    {"KESTO_VEN.PRODUTO_EAN", "SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN"},
    {"KESTO_VEN.EMBALAGEM", "CODIGO_EMBALAGEM, DESCRICAO, PESO_EMBALAGEM, EMBALAGEM_PLASTICA, PESO_EMBALAGEM_PLASTICA, "
     "QUANTIDADE_PECAS, QUANTIDADE_EMBALAGEM_PLASTICA, ATIVO"},
    {"KESTO_VEN.COMPOSICAO_CERTIFICADO", "SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, PERCENTUAL"},
    {"KESTO_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_SAIDA, CODIGO_VEICULO, PLACA_VEICULO, NUMERO_LACRE"},
    {"KESTO_VEN.PEDIDO",
     "SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SITUACAO, DATA_EMISSAO, DATA_FATURAMENTO, "
     "SEQUENCIAL_ROMANEIO, OBSERVACAO_CERTIFICADO"},
    {"KESTO_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO"},
    {"KESTO_VEN.ITEM_PEDIDO_LOTE", "ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA, QUANTIDADE, PESO"},
    {"KESTO_VEN.ITEM_SAIDA_PRODUTO", "SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO"},
    {"KESTO_VEN.DESTINO_RECEPCAO_PRODUTO", "ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, ATIVO, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO"},
    {"KESTO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT", "ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, ATIVO, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO"},
    {"KESTO_VEN.PARAMETROS",
     "CODIGO_EMPRESA, SOLICITA_PLACA_RECEPCAO, PALLETIZA_AUTOMATICO_RECEPCAO, ID_PALLET_RECEPCAO_PRODUTO, ID_LAYOUT_TESTEIRA_RECEPCAO, "
     "ID_LAYOUT_TENDAL_RECEPCAO, UTILIZA_DATA_ABATE_RECEPCAO, UTILIZA_DATA_VALIDADE_RECEPCAO, UTILIZA_NUMERO_LOTE_RECEPCAO, "
     "OBRIGA_DATA_VALIDADE_RECEPCAO, OBRIGA_NUMERO_LOTE_RECEPCAO, OBRIGA_SIF_COMPRA_PRODUTOS, SOLICITA_SIF_COMPRA_PRODUTOS, "
     "UTILIZA_LEITURA_ETQ_FORNECEDOR, TARA_RECEPCAO, ARREDONDA_PESO_GANCHEIRA, CONFIRMAR_PESO_TRANSFERENCIA, OBRIG_INF_TRANSP_RECEPCAO, "
     "UTILIZA_ALMOX_PADRAO_RECEPCAO, ALMOXARIFADO_PADRAO_RECEPCAO, VALIDA_DOC_REC_TRANSF_PRODUTO, UTILIZA_TRANSF_PROD_RASTREADO, "
     "ATIVA_CONTROLE_LOG_ETIQUETA, EXIGE_RECEPCAO_CANCELAMENTO, OBRIGATORIO_ORDEM_COMPRA, SOLICITA_PECUARISTA_RECEPCAO, "
     "IMPRIME_DADOS_CERTIFICADO, SOMA_FRETE_NOTA"},
    {"KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO",
     "ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA, CODIGO_EMPRESA_DESTINO, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, "
     "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, NUMERO_DOCUMENTO, NUMERO_NOTA_SAIDA, SERIE, ID_PALLET, ID_ITEM_RECEPCAO_PRODUTO"},
    {"KESTO_VEN.TEMP_CERTIFICADO_AVULSA", "SEQUENCIA, DESCRICAO, PESO, VOLUME, NATUREZA"},
    {"KESTO_MAT.ALMOXARIFADO", "CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO"},
    {"KESTO_MAT.V_ALMOXARIFADO", "CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME"},
    {"KESTO_MAT.FORNECEDOR", "CODIGO_FORNECEDOR, ID_ENTIDADE, SIF"},
    {"KESTO_MAT.NOTA_ENTRADA",
     "SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, CODIGO_FORNECEDOR, CODIGO_CLIENTE, DATA_EMISSAO, DATA_ENTRADA, "
     "VALOR_TOTAL, SITUACAO"},
    {"KESTO_MAT.ITEM_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO"},
    {"KESTO_MAT.NOTA_SAIDA",
     "SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE, ID_CUPOM, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, "
     "SEQUENCIAL_ROMANEIO, DATA_EMISSAO, DATA_SAIDA, SITUACAO, MARCA"},
    {"KESTO_FIN.CLIENTE", "CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ENDERECO, NUMERO, CIDADE, UF"},
    {"KESTO_FRO.EQUIPAMENTO", "CODIGO_EQUIPAMENTO, DESCRICAO, PLACA"},
    {"KESTO_PCP.LOTE_ENTRADA",
     "ID_LOTE_ENTRADA, NUMERO_CAIXA, DATA_PRODUCAO, DATA_VALIDADE, DATA_IMPRESSA, DATA_ABATE, DATA_CONGELAMENTO, SEQUENCIAL_PRODUTO, "
     "PESO, TIPO_MOVIMENTO, ESPECIE_MOVIMENTO, ID_PARAMETRO_LOTE, QUANTIDADE, TIPO_EMBALAGEM, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, "
     "PRODUCAO, REIMPRESSAO, REPROCESSAMENTO, ID_TABELA_PCP, ID_ITEM_TABELA_PCP, ID_IDIOMA, ID_LOTE_ANTERIOR, SEXO, CODIGO_SIF, "
     "ID_LOCAL_PRODUCAO, ID_LINHA_PRODUCAO, ID_ORDEM_VENDA, ID_PALLET, NOME_TERMINAL, PESO_PADRAO, ID_PROCESSO, AGRUPAR_PROCESSO, "
     "UTILIZA_PROCESSO, QUANTIDADE_VARA, ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA, PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM, "
     "ID_RASTREIO_ORIGEM, ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_PEDIDO_LOTE, CANCELADO, EXPEDIDO, LIBERADO, SEGUNDA_VIA, PESO_EXPEDIDO, "
     "ID_GANCHEIRA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO"},
};

// CREATE TABLE / VIEW / SEQUENCE statements of a script: object -> count.
std::map<QString, int> definedObjects(const QString& text) {
  // Compiled once and kept for later calls. Only a name with its schema in front counts, so an
  // unqualified scratch table in a test goes unnoticed. The search knows nothing of SQL or C++
  // syntax: a match inside a comment or a string literal counts as a definition too.
  static const QRegularExpression create(
      QStringLiteral(R"(\bCREATE\s+(?:OR\s+REPLACE\s+)?(?:GLOBAL\s+TEMPORARY\s+)?(?:TABLE|VIEW|SEQUENCE)\s+([A-Z_][A-Z0-9_]*\.[A-Z_][A-Z0-9_$#]*))"),
      QRegularExpression::CaseInsensitiveOption);
  // Counts start at zero on first sight of a name and grow with each match, so two definitions in
  // one script give 2 instead of hiding one another. Upper case makes differently spelled copies
  // of a name meet under one key.
  std::map<QString, int> out;
  for (auto it = create.globalMatch(text); it.hasNext();) ++out[it.next().captured(1).toUpper()];
  return out;
}

// The schema objects a text drops (a test that makes one again in its own
// form drops the schema's first).
std::set<QString> droppedObjects(const QString& text) {
  // Takes the same qualified names as the pattern above, so the two results can be compared
  // directly. The object name must follow the kind at once; a statement with IF EXISTS between
  // them is not recognised.
  static const QRegularExpression drop(
      QStringLiteral(R"(\bDROP\s+(?:TABLE|VIEW|SEQUENCE)\s+([A-Z_][A-Z0-9_]*\.[A-Z_][A-Z0-9_$#]*))"),
      QRegularExpression::CaseInsensitiveOption);
  // A set is enough because the caller asks just whether a drop is present, not how often or where
  // in the text it stands.
  std::set<QString> out;
  for (auto it = drop.globalMatch(text); it.hasNext();) out.insert(it.next().captured(1).toUpper());
  return out;
}

// The named columns of every row, "|" between values.
QStringList cells(const engine::Result& r, std::initializer_list<const char*> names) {
  // Values follow the order of the names asked for, not that of the select list. A name the result
  // lacks adds no value, so the line comes out shorter and the comparison fails. Names are
  // compared with their case, and values become text under default NLS settings.
  QStringList out;
  engine::NlsSettings nls;
  for (const auto& row : r.rows) {
    QStringList line;
    for (const char* name : names)
      for (size_t i = 0; i < r.columns.size(); ++i)
        if (r.columns[i].name == QLatin1String(name)) line << engine::ora::ToText(row[i], nls);
    out << line.join(u'|');
  }
  return out;
}

// Returns bare file names in name order, without going into subfolders. A folder that does not
// exist gives an empty list rather than an error; the definition test still fails then, because no
// listed object gets an owner.
QStringList scriptsOf(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

}  // namespace

// The script and the output it should produce are built side by side, statement by statement, so
// one console run checks the whole list. The order of the additions to both must stay the same.
TEST(ErpSchema, ConsoleInitCreatesEveryObjectWithItsColumns) {
  // Holds the new database file and removes it when the test ends, so it has to outlive the
  // console run.
  QTemporaryDir dir;
  QByteArray script;
  QString expected;
  for (const auto& o : kObjects) {
    // The condition is false for every row, so a good select prints its header alone, whatever
    // data the table holds. A missing object or column spoils the output at that place.
    script += QByteArray("SELECT ") + o.columns + " FROM " + o.object + " WHERE 1 = 0;\n";
    // For the supplier table, "CODIGO_FORNECEDOR, ID_ENTIDADE, SIF" becomes
    // "CODIGO_FORNECEDOR|ID_ENTIDADE|SIF" and a line end, which is the console's header format.
    expected += QString::fromLatin1(o.columns).remove(u' ').replace(u',', u'|') + u'\n';
  }
  // Sequences have no columns to select, so taking a number proves they exist. The expected output
  // is the header N and the value 1, which holds only while nothing in the database's creation has
  // taken a number before.
  script += "SELECT KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL N FROM DUAL;\n";
  expected += QStringLiteral("N\n1\n");
  script += "SELECT KESTO_VEN.SQ_NUMERO_CERTIFICADO.NEXTVAL N FROM DUAL;\n";
  expected += QStringLiteral("N\n1\n");
  // The path lies in an empty directory, so the tables selected from can come only from this run's
  // initialisation.
  testsupport::ConsoleRun run = testsupport::RunConsole({QStringLiteral("--init"), dir.filePath(QStringLiteral("erp.db"))}, script);
  // Does not stop the test, so a failing run still shows how its output differs from the expected
  // text.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.toStdString(), expected.toStdString());
}

// Works in two passes: the schema folder first fills the map from object to file, then the test
// and bench sources are searched for definitions of the objects in that map. The second pass
// depends on the first being complete.
TEST(ErpSchema, EachObjectIsDefinedOnceInItsSchemasFileAndNowhereElse) {
  // Read from the source tree, so the check sees the files as they are edited.
  const QString schemaDir = testsupport::SourceDir() + QStringLiteral("/erpdb/schema");
  std::map<QString, QString> owner;  // object -> file
  for (const QString& file : scriptsOf(schemaDir)) {
    for (const auto& [object, count] : definedObjects(testsupport::ReadTextFile(schemaDir + u'/' + file))) {
      // Catches a repeat inside one file; a repeat across two files is caught by the insertion
      // below.
      EXPECT_EQ(count, 1) << object.toStdString() << " defined " << count << " times in " << file.toStdString();
      // The part before the dot names the file: KESTO_VEN.PRODUTO gives KESTO_VEN, then
      // kesto_ven.sql. File names therefore have to be in lower case.
      EXPECT_EQ(object.section(u'.', 0, 0).toLower() + QStringLiteral(".sql"), file) << object.toStdString() << " is in " << file.toStdString();
      // An insertion that finds the key taken leaves the first file in place and returns its
      // entry, so the message can name both files.
      auto [it, fresh] = owner.emplace(object, file);
      EXPECT_TRUE(fresh) << object.toStdString() << " in " << file.toStdString() << " and " << it->second.toStdString();
    }
  }
  // Ties the column list to the schema files: an object the first test reads must also have a
  // definition found by the pattern.
  for (const auto& o : kObjects) EXPECT_TRUE(owner.count(QString::fromLatin1(o.object))) << o.object;

  // Fixtures hold rows and tests use the schema: neither defines a table of it
  // (a case may drop one and make it again with other settings).
  for (const QString& root : {QStringLiteral("/tests"), QStringLiteral("/bench")}) {
    // Goes through all subfolders, this file included. A comment or string here that spells out a
    // definition of a schema object would be reported like a real one.
    QDirIterator it(testsupport::SourceDir() + root, {QStringLiteral("*.sql"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString text = testsupport::ReadTextFile(path);
      // A drop excuses its object for the whole file, wherever it stands; the order of drop and
      // definition is not checked.
      const std::set<QString> dropped = droppedObjects(text);
      // Objects outside the schema map may be defined freely. For one inside it, the same file
      // must also drop it.
      for (const auto& [object, count] : definedObjects(text))
        EXPECT_TRUE(!owner.count(object) || dropped.count(object)) << path.toStdString() << " defines " << object.toStdString() << " again";
    }
  }
}

// The demo database the host program builds: the shipping list of two orders
// prints as a transit guide, with the truck's description, and marks the
// inbound lots of exactly those orders.
TEST(ErpSchema, DemoDataPrintsAGuideAndMarksItsLots) {
  testsupport::ErpTestDatabase erp;
  auto admin = erp.Admin();
  // A Qt resource path: the demo scripts come from the binary, not from the source tree as in the
  // test above.
  QDir demo(QStringLiteral(":/erpdb/demo"));
  // Name order is the execution order, so a script that needs rows from another must sort after
  // it. The first failure ends the test with the script's name, since later checks would have no
  // sound data.
  for (const QString& name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    ASSERT_NO_THROW(admin->ExecuteScript(testsupport::ReadTextFile(demo.filePath(name)))) << name.toStdString();
  admin->Close();

  // Puts the orders of shipping list 5001 under key 0, the key by which the block further down
  // picks its orders. It must run before that block, or no lot would be marked.
  erp.RunScript(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) SELECT 0, SEQUENCIAL_PEDIDO FROM KESTO_VEN.PEDIDO "
                               "WHERE SEQUENCIAL_ROMANEIO = 5001;"));
  engine::Result r = erp.session->Execute(
      testsupport::ReadTextFile(testsupport::SourceDir() + QStringLiteral("/tests/fixtures/engine/guide_report_query.sql")));
  const QString truck = QStringLiteral("CAMINHÃO BAÚ FRIGORÍFICO VOLVO FH 460 PLACA: QRV1A23");
  // Row order counts as well as content. The quantities 3, 2, 2 and 1 add up to 8, the number of
  // lots the marking below has to reach.
  EXPECT_EQ(cells(r, {"NOTAS", "DESCRICAO", "QUANTIDADE", "CONSIGNATARIO", "MEIO_TRANSPORTE"}),
            (QStringList{QStringLiteral("12001|CORTES BOVINOS RESFRIADOS|3|Distribuidora Serra Azul S.A.|") + truck,
                         QStringLiteral("12001|CARNE BOVINA CONGELADA - ACEM|2|Distribuidora Serra Azul S.A.|") + truck,
                         QStringLiteral("12002|CARNE BOVINA RESFRIADA - CONTRAFILE|2|Supermercados Bom Preço Ltda|") + truck,
                         QStringLiteral("12002|SEBO BOVINO - NAO COMESTIVEL|1|Supermercados Bom Preço Ltda|") + truck}));

  // The loop goes from order to item to box and so to the lot, and updates each lot by its id. A
  // lot also needs the SIF of the order's company; TO_CHAR is there because the lot keeps that
  // code as text. Both bind values are used inside the loop's update.
  erp.session->Execute(QStringLiteral(
                           "BEGIN\n FOR REG IN (SELECT LE.ID_LOTE_ENTRADA FROM KESTO_FIS.EMPRESA E, KESTO_VEN.PEDIDO P, KESTO_VEN.ITEM_PEDIDO IP,\n"
                           "   KESTO_VEN.ITEM_PEDIDO_LOTE IPL, KESTO_PCP.LOTE_ENTRADA LE WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                           "   AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
                           "   AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND TO_CHAR(E.SIF) = LE.CODIGO_SIF\n"
                           "   AND IP.SEQUENCIAL_PEDIDO IN (select numero from kesto.clausula_in where chave = 0))\n LOOP\n"
                           "   UPDATE KESTO_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO, NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
                           "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n END LOOP;\nEND;"),
                       {{QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("G")}, {QStringLiteral("NUMERO_DOCUMENTO"), 31}});
  // Grouping by both columns lets the row count speak for the document number too: a lot marked
  // with another number would form a third group. Nulls sort last in ascending order, so the
  // marked group comes first and the unmarked one second.
  engine::Result marked = erp.session->Execute(QStringLiteral(
      "SELECT TIPO_DOCUMENTO, NUMERO_DOCUMENTO, COUNT(*) N FROM KESTO_PCP.LOTE_ENTRADA GROUP BY TIPO_DOCUMENTO, NUMERO_DOCUMENTO "
      "ORDER BY TIPO_DOCUMENTO"));
  // Has to stop the test on failure, as the lines below index both rows.
  ASSERT_EQ(marked.rows.size(), 2u);
  EXPECT_EQ(marked.rows[0][0].AsString(), QStringLiteral("G"));
  EXPECT_EQ(marked.rows[0][2].AsInteger(), 8);  // the eight boxes of the two orders
  // Every other demo box (the transfer's, the purchase's, the certificates' companies') stays unmarked.
  EXPECT_TRUE(marked.rows[1][0].IsNull());
  const engine::Result all = erp.session->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA"));
  // A lower bound of 34, so the demo may gain boxes without breaking the test.
  EXPECT_GE(all.rows[0][0].AsInteger(), 8 + 7 + 19);
  // Together the two groups must cover the table: with 34 lots in all, 26 would have to be
  // unmarked.
  EXPECT_EQ(marked.rows[1][2].AsInteger(), all.rows[0][0].AsInteger() - 8);

  // The demo inserts box rows and leaves their lots to the box-row hook: each
  // box has exactly one lot, and the purchase's lots keep the validity and
  // release the demo gives them afterwards.
  engine::Result boxes = erp.session->Execute(QStringLiteral(
      "SELECT COUNT(*), SUM(CASE WHEN (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA L"
      "                                 WHERE L.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO) = 1 THEN 1 ELSE 0 END)"
      "  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I"));
  // Without this an empty table would leave nothing to prove, as the sum over no rows is null.
  EXPECT_GT(boxes.rows[0][0].AsInteger(), 0);
  // A box counts 1 in the sum only with exactly one lot. A box with none or with two adds 0, and
  // the sum falls short of the box count.
  EXPECT_EQ(boxes.rows[0][1].AsInteger(), boxes.rows[0][0].AsInteger());
  // The explicit format makes the date's text independent of the session's date settings.
  engine::Result purchase = erp.session->Execute(QStringLiteral(
      "SELECT TO_CHAR(DATA_VALIDADE, 'DD/MM/YYYY'), LIBERADO FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '00020001001'"));
  // One lot for this box number, checked before its row is read.
  ASSERT_EQ(purchase.rows.size(), 1u);
  EXPECT_EQ(purchase.rows[0][0].AsString(), QStringLiteral("08/03/2025"));
  EXPECT_EQ(purchase.rows[0][1].AsInteger(), 1);
}
