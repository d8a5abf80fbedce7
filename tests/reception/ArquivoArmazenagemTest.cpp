// The storage warehouse's return file: the check of a whole file (reading,
// line ends, lengths in characters, the barcode cut) as a table, and the
// detail form's import on a storage return: the header and layout checks,
// the chosen file, the three passes with the gauge and captions, a file that
// does not fit (nothing received) and one whose lines the box path refuses
// one by one (the others received).

#include <QFile>
#include <QTemporaryDir>

#include "framework/U_MensagemPadrao.h"
#include "platform/rtl/CodePages.h"
#include "reception/LinhaArquivoArmazenagem.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using namespace arquivo_armazenagem;
using receptiontest::ReceptionTest;

// A 60-character layout: record type, a 20-character barcode, a date and a
// filler.
const Layout kLayout60 = {{QStringLiteral("TIPO"), 1, 2},
                          {QStringLiteral("CODIGO_BARRA"), 3, 20},
                          {QStringLiteral("DATA"), 23, 8},
                          {QStringLiteral("FILLER"), 31, 30}};

// One line of that layout: the barcode field and the filler padded to their widths.
QString Linha60(const QString& codigo, const QString& filler = QString()) {
  return QStringLiteral("01") + codigo.leftJustified(20, u' ', true) + QStringLiteral("15032024") +
         filler.leftJustified(30, u' ', true);
}

QByteArray Utf8(const QStringList& linhas, const char* fim = "\n") {
  QByteArray b;
  for (const QString& l : linhas) b += l.toUtf8() + fim;
  return b;
}

struct CasoArquivo {
  const char* nome;
  QByteArray bytes;
  Resultado resultado;
  int linhas;
  int linhaRecusada;
  QStringList codigos;
};

TEST(ConfereArquivo, ReadsCutsAndRefusesWholeFiles) {
  const QString a = Linha60(QStringLiteral("00070001001")), b = Linha60(QStringLiteral("  00070002001  "));
  const QString cedilha = Linha60(QStringLiteral("00070003001"), QStringLiteral("AÇOUGUE CENTRAL"));
  QString curta = a;
  curta.chop(1);
  const QString literais = Linha60(QStringLiteral("0%_'\"漢字Ω;--"));
  QString nulo = Linha60(QStringLiteral("00070004001"));
  nulo[6] = QChar(0);
  // A character outside the BMP is one character (two UTF-16 units).
  QString par = Linha60(QStringLiteral("0007") + QString::fromUcs4(U"\U0001F969") + QStringLiteral("005001"));
  par.insert(14, u' ');  // the field padded to 20 characters, 21 units
  QByteArray binario;
  for (int i = 0; i < 300; ++i) binario += char((i * 37 + 11) % 256);
  const CasoArquivo casos[] = {
      {"LF, the last line ended", Utf8({a, b}), Resultado::Aceito, 2, 0, {"00070001001", "00070002001"}},
      {"CR LF", Utf8({a, b}, "\r\n"), Resultado::Aceito, 2, 0, {"00070001001", "00070002001"}},
      {"the last line not ended", Utf8({a}) + b.toUtf8(), Resultado::Aceito, 2, 0, {"00070001001", "00070002001"}},
      {"a blank barcode is cut blank", Utf8({a, Linha60(QString())}), Resultado::Aceito, 2, 0, {"00070001001", ""}},
      {"an empty file has no line", QByteArray(), Resultado::Aceito, 0, 0, {}},
      {"ç in UTF-8", Utf8({cedilha}), Resultado::Aceito, 1, 0, {"00070003001"}},
      {"ç in Windows-1252", EncodeCp1252(cedilha) + "\r\n", Resultado::Aceito, 1, 0, {"00070003001"}},
      {"a byte-order mark is no character", "\xEF\xBB\xBF" + Utf8({a}), Resultado::Aceito, 1, 0, {"00070001001"}},
      {"a pair counts once", Utf8({par}), Resultado::Aceito, 1, 0, {QStringLiteral("0007") + QString::fromUcs4(U"\U0001F969") + "005001"}},
      {"%, _, quotes and other scripts stay literal", Utf8({literais}), Resultado::Aceito, 1, 0, {"0%_'\"漢字Ω;--"}},
      {"NUL stays inside the barcode", Utf8({nulo}), Resultado::Aceito, 1, 0, {nulo.mid(2, 20).trimmed()}},
      {"59 characters in line 3", Utf8({a, b, curta, a}), Resultado::LinhaForaDoTamanho, 4, 3, {}},
      {"a CR alone is a character", Utf8({a}) + a.toUtf8() + "\r\r\n", Resultado::LinhaForaDoTamanho, 2, 2, {}},
      {"an empty line", Utf8({a, QString(), a}), Resultado::LinhaForaDoTamanho, 3, 2, {}},
      {"a binary file", binario, Resultado::LinhaForaDoTamanho, -1, 1, {}},
      {"broken UTF-8 reads as Windows-1252", Utf8({a}) + "\xC3" + Utf8({a.mid(1)}), Resultado::Aceito, 2, 0,
       {"00070001001", "00070001001"}},
  };
  for (const CasoArquivo& c : casos) {
    SCOPED_TRACE(c.nome);
    const Arquivo arquivo = LeArquivo(c.bytes);
    int contadas = -1, verificadas = 0;
    Progresso p;
    p.contadas = [&](int n) { contadas = n; };
    p.verificada = [&](int linha) { EXPECT_EQ(linha, ++verificadas); };
    const Conferencia r = ConfereArquivo(arquivo, kLayout60, p);
    EXPECT_EQ(r.resultado, c.resultado);
    EXPECT_EQ(r.tamanhoLinha, 60);
    if (c.linhas >= 0) EXPECT_EQ(r.linhas, c.linhas);
    EXPECT_EQ(contadas, r.linhas);
    EXPECT_EQ(r.linhaRecusada, c.linhaRecusada);
    EXPECT_EQ(verificadas, c.linhaRecusada ? c.linhaRecusada - 1 : r.linhas);
    EXPECT_EQ(r.codigos, c.codigos) << r.codigos.join(u'|').toStdString();
  }
}

TEST(ConfereArquivo, TheLayoutNeedsItsBarcodeFieldInsideTheLine) {
  const Arquivo arquivo = LeArquivo(Utf8({Linha60(QStringLiteral("00070001001"))}));
  EXPECT_EQ(ConfereArquivo(arquivo, {{QStringLiteral("codigo_barra"), 1, 60}}).resultado, Resultado::SemCodigoBarra);
  EXPECT_EQ(ConfereArquivo(arquivo, {}).resultado, Resultado::SemCodigoBarra);
  const struct {
    int posicao, tamanho;
    Resultado resultado;
  } campos[] = {{1, 60, Resultado::Aceito}, {41, 20, Resultado::Aceito}, {0, 10, Resultado::CampoForaDaLinha},
                {42, 20, Resultado::CampoForaDaLinha}, {3, 0, Resultado::CampoForaDaLinha},
                {2147483647, 2147483647, Resultado::CampoForaDaLinha}};
  for (const auto& c : campos) {
    SCOPED_TRACE(testing::Message() << c.posicao << "/" << c.tamanho);
    const Conferencia r = ConfereArquivo(arquivo, {{QStringLiteral("CODIGO_BARRA"), c.posicao, c.tamanho},
                                                   {QStringLiteral("RESTO"), 1, 60 - c.tamanho}});
    EXPECT_EQ(r.resultado, c.resultado);
    if (c.resultado != Resultado::Aceito) EXPECT_EQ(r.linhas, 0) << "no line is read";
  }
}

// The import on the storage return 160 of entity 1002, whose warehouse
// exchanges files by the 60-character layout above; the shipped boxes
// 0007000n001 come back. Box barcodes are the box numbers (the 11-character
// barcode layout).
class ArquivoArmazenagemTest : public ReceptionTest {
 protected:
  static constexpr int kTipoArmazenagem = 5;
  void CarregaDados() override {
    ReceptionTest::CarregaDados();
    LayoutCodigoBarras(11, {{"NUMERO_CAIXA", 1, 11}});
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM) VALUES (1, 'BOVINOS', 'E')"));
    Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET SEQUENCIAL_LINHA = 1, CODIGO_ALMOXARIFADO = 1"));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ARMAZEM_EXPORTACAO (ID_ARMAZEM_EXPORTACAO, ID_ENTIDADE, FORMA_INTEGRACAO,"
                        " ID_LAYOUT_INTEGRACAO_RET_RF) VALUES (1, 1002, 'A', 7)"));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_IMP_REGISTRO (ID_LAYOUT_IMP_REGISTRO, ID_LAYOUT_INTEGRACAO, NOME) VALUES (70, 7, 'DETALHE')"));
    int id = 0;
    for (const CampoLayout& c : kLayout60)
      Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_IMP_CAMPO (ID_LAYOUT_IMP_CAMPO, ID_LAYOUT_IMP_REGISTRO, NOME, POSICAO_INICIAL,"
                          " TAMANHO) VALUES (%1, 70, '%2', %3, %4)")
               .arg(++id)
               .arg(c.nome)
               .arg(c.posicao)
               .arg(c.tamanho));
    for (int i = 1; i <= 4; ++i)
      Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE,"
                          " DATA_PRODUCAO, EXPEDIDO) VALUES (%1, '%2', 101, %3, 1, DATE '2024-03-01', 1)")
               .arg(7000 + i)
               .arg(Caixa(i))
               .arg(19.5 + i));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
                        " TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO,"
                        " ID_DESTINO_RECEPCAO_PRODUTO, IMPRESSO, ORIGEM)"
                        " VALUES (160, 1, 1002, '2', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'A', 'A', 6120, 'N', 1, 1, 0, 'M')"));
  }
  void TearDown() override {
    if (detalhe) detalhe->Hide();
    ReceptionTest::TearDown();
  }
  static QString Caixa(int i) { return QStringLiteral("0007000") + QString::number(i) + QStringLiteral("001"); }
  // The form on the storage return, its import panel showing.
  TF_Recepcao_Produto_Detalhe& Importacao() {
    TF_Recepcao_Produto_Detalhe& d = Detalhe(160, kTipoArmazenagem);
    EXPECT_TRUE(d.pnlImportacaoProdutosArmazenagem->Visible());
    return d;
  }
  QString Arquivo(const QByteArray& bytes, const char* nome = "retorno.txt") {
    const QString caminho = pasta.filePath(QLatin1String(nome));
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return caminho;
  }
  // Clicks the import with the file chosen in the dialog (its title checked);
  // `depois` expects what the import shows next.
  void Importa(TF_Recepcao_Produto_Detalhe& d, const QString& caminho, const std::function<void()>& depois = {}) {
    script->ExpectOpenFile(caminho).Title(QStringLiteral("Selecione o arquivo a ser importado"));
    if (depois) depois();
    ASSERT_TRUE(ui::UserClick(d.btnRecepcaoProdutoArmazenagem));
  }
  int Recebidas() const {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 160")).AsInteger();
  }
  bool Recebida(int i) const {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 160"
                                " AND NUMERO_CAIXA = '%1'")
                     .arg(Caixa(i)))
               .AsInteger() == 1;
  }
  QTemporaryDir pasta;
};

// A Windows file (CR LF, ç in Windows-1252) with a blank barcode: every box
// received, the blank line skipped without a word, the gauge at the line count.
TEST_F(ArquivoArmazenagemTest, AFileThatFitsIsReceivedLineByLine) {
  TF_Recepcao_Produto_Detalhe& d = Importacao();
  QByteArray bytes;
  for (const QString& l : {Linha60(Caixa(1), QStringLiteral("AÇOUGUE")), Linha60(QString()), Linha60(Caixa(2)),
                           Linha60(QStringLiteral("   ") + Caixa(3))})
    bytes += EncodeCp1252(l) + "\r\n";
  Importa(d, Arquivo(bytes));
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
  EXPECT_EQ(Recebidas(), 3);
  EXPECT_TRUE(Recebida(1) && Recebida(2) && Recebida(3));
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL"
                                 " AND NUMERO_DOCUMENTO = 6120")).AsInteger(),
            3)
      << "each box took the expected box of the storage return";
  EXPECT_EQ(d.ggProgresso->MaxValue(), 4);
  EXPECT_EQ(d.ggProgresso->Progress(), 4);
  EXPECT_EQ(d.lbInformation->Caption(), QStringLiteral("Importando os dados do arquivo..."));
  EXPECT_EQ(d.contador_caixas, 3);
  SalvaFigura(d.pnlImportacaoProdutosArmazenagem, QStringLiteral("importacao_armazenagem_recebida"));
  SalvaFigura(&d, QStringLiteral("detalhe_importacao_armazenagem_recebida"));
}

// Line 3 one character short: the error names it and nothing of the file is
// received, the lines before it included.
TEST_F(ArquivoArmazenagemTest, ALineOfAnotherLengthRefusesTheWholeFile) {
  TF_Recepcao_Produto_Detalhe& d = Importacao();
  QString curta = Linha60(Caixa(3));
  curta.chop(1);
  Importa(d, Arquivo(Utf8({Linha60(Caixa(1)), Linha60(Caixa(2)), curta, Linha60(Caixa(4))})), [&] {
    script->ExpectMessage(mrOk).Text(QStringLiteral("ATENÇÃO! A Linha 3 não possui 60 caracteres.")).Icon(ui::MsgIcon::Error);
  });
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
  EXPECT_EQ(Recebidas(), 0);
  EXPECT_EQ(d.lbInformation->Caption(), QStringLiteral("Verificando integridade da estrutura do arquivo..."));
  EXPECT_EQ(d.ggProgresso->MaxValue(), 4);
  EXPECT_EQ(d.ggProgresso->Progress(), 2);

  // A binary file is refused the same way, at its first line.
  QByteArray binario;
  for (int i = 0; i < 200; ++i) binario += char((i * 53 + 7) % 256);
  Importa(d, Arquivo(binario, "binario.dat"),
          [&] { script->ExpectMessage(mrOk).Text(QStringLiteral("ATENÇÃO! A Linha 1 não possui 60 caracteres.")); });
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Recebidas(), 0);
}

// Lines the box path refuses: each its own message, the file goes on. A box
// read twice, a NUL inside a barcode, and "%", "_", quotes and other scripts,
// which match no box but their own (LF ends, ç in UTF-8).
TEST_F(ArquivoArmazenagemTest, EachRefusedLineShowsItsMessageAndTheOthersAreReceived) {
  TF_Recepcao_Produto_Detalhe& d = Importacao();
  QString nulo = Caixa(2);
  nulo[4] = QChar(0);
  const QStringList linhas = {Linha60(Caixa(1), QStringLiteral("AÇÚCAR")), Linha60(Caixa(1)),
                              Linha60(nulo),
                              Linha60(QStringLiteral("0007000%001")), Linha60(QStringLiteral("0007000_001")),
                              Linha60(QStringLiteral("0007000'001")), Linha60(QStringLiteral("\"0007000\"01")),
                              Linha60(QStringLiteral("漢字漢字漢字漢字漢字Ω")), Linha60(Caixa(4))};
  Importa(d, Arquivo(Utf8(linhas)), [&] {
    EsperaMensagem(QStringLiteral("Atenção!\rEsta etiqueta ja foi recepcionada!"), 28);
    EsperaMensagem(QStringLiteral("Código de Barras inválido!\rO código lido contém caracteres de controle."), 19);
    for (int i = 0; i < 5; ++i) EsperaMensagem(QStringLiteral("Atenção!\rEtiqueta não encontrada!"), 28);
  });
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
  EXPECT_EQ(Recebidas(), 2);
  EXPECT_TRUE(Recebida(1) && Recebida(4));
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_DOCUMENTO = 6120")).AsInteger(), 2)
      << "only the shipped boxes got an expected box";
  EXPECT_EQ(d.ggProgresso->Progress(), linhas.size());
}

// Before any file: the entity, the entry invoice and the layout's barcode
// field; then the choice (none ends quietly) and the file's existence.
TEST_F(ArquivoArmazenagemTest, TheHeaderTheLayoutAndTheFileAreCheckedFirst) {
  TF_Recepcao_Produto_Detalhe& d = Importacao();
  const QString existe = Arquivo(Utf8({Linha60(Caixa(1))}));
  const QString semCodigo =
      QStringLiteral("ATENÇÃO! É obrigatório possuir o registro CODIGO_BARRA no Layout Arquivo Retorno . Por favor verifique.");
  struct {
    const char* nome;
    QString prepara, desfaz;  // header fields to clear, or statements
    QString mensagem;
  } casos[] = {
      {"no entity", QStringLiteral("Código Entidade"), QString(),
       QStringLiteral("ATENÇÃO! É obrigatório informar a Entidade . Por favor verifique.")},
      {"no entry invoice", QStringLiteral("Número Nota Entrada"), QString(),
       QStringLiteral("ATENÇÃO! É obrigatório informar a Nota de Entrada . Por favor verifique.")},
      {"no CODIGO_BARRA", QStringLiteral("UPDATE KESTO_VEN.LAYOUT_IMP_CAMPO SET NOME = 'CODIGO' WHERE NOME = 'CODIGO_BARRA'"),
       QStringLiteral("UPDATE KESTO_VEN.LAYOUT_IMP_CAMPO SET NOME = 'CODIGO_BARRA' WHERE NOME = 'CODIGO'"), semCodigo},
      {"no layout", QStringLiteral("UPDATE KESTO_VEN.ARMAZEM_EXPORTACAO SET ID_LAYOUT_INTEGRACAO_RET_RF = NULL"),
       QStringLiteral("UPDATE KESTO_VEN.ARMAZEM_EXPORTACAO SET ID_LAYOUT_INTEGRACAO_RET_RF = 7"), semCodigo},
      {"the barcode past the line",
       QStringLiteral("UPDATE KESTO_VEN.LAYOUT_IMP_CAMPO SET POSICAO_INICIAL = 50 WHERE NOME = 'CODIGO_BARRA'"),
       QStringLiteral("UPDATE KESTO_VEN.LAYOUT_IMP_CAMPO SET POSICAO_INICIAL = 3 WHERE NOME = 'CODIGO_BARRA'"),
       QStringLiteral("ATENÇÃO! O registro CODIGO_BARRA do Layout Arquivo Retorno (posição 50, tamanho 20) não cabe na linha "
                      "de 60 caracteres. Por favor verifique.")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.desfaz.isEmpty()) {
      Cabecalho().Edit();
      Cabecalho().FieldByName(c.prepara)->Clear();
    } else {
      Exec(c.prepara);
    }
    script->ExpectMessage(mrOk).Text(c.mensagem).Icon(ui::MsgIcon::Warning);
    ASSERT_TRUE(ui::UserClick(d.btnRecepcaoProdutoArmazenagem));
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
    if (c.desfaz.isEmpty())
      Cabecalho().Cancel();
    else
      Exec(c.desfaz);
  }
  script->ExpectFileCancel();
  ASSERT_TRUE(ui::UserClick(d.btnRecepcaoProdutoArmazenagem));
  Importa(d, pasta.filePath(QStringLiteral("nenhum.txt")),
          [&] { script->ExpectMessage(mrOk).Text(QStringLiteral("Arquivo Inexistente !")).Icon(ui::MsgIcon::Error); });
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
  EXPECT_EQ(Recebidas(), 0);
  EXPECT_TRUE(QFile::exists(existe));
}

}  // namespace
