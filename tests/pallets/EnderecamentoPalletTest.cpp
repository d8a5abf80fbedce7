// The pallet addressing form on a real database file, with a serial barcode
// reader on a pseudo-terminal behind COM5 sending CR LF packets: addresses
// and pallets checked and refused with their messages, pallets allocated and
// released through the pallet package's stand-ins, one transaction per
// confirmation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "datamodule/DataModule.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "labels/LabelsFixture.h"
#include "pallets/U_ConsultaPallet.h"
#include "pallets/U_EnderecamentoPallet.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/engine/Routines.h"
#include "platform/serial/ComSetupDialog.h"
#include "platform/ui/Pictures.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "support/test_support.h"
#include "ui/UiTestSupport.h"

namespace {

using labelstest::LabelsDatabase;
using testsupport::PtyDevice;

// The working folder (PORT.INI) of the test's own.
struct PastaDeTrabalho {
  PastaDeTrabalho() {
    artefatos = testsupport::ArtifactDir();  // before TMPDIR moves
    // The old value and whether it was set are kept apart, because an empty variable and a missing
    // one must be restored differently.
    salvo = qgetenv("TMPDIR");
    tinha = qEnvironmentVariableIsSet("TMPDIR");
    // From here on temporary files of this process go into tmp, which is removed with this object.
    // The destructor body puts the variable back before that happens.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
  }
  ~PastaDeTrabalho() {
    if (tinha)
      qputenv("TMPDIR", salvo);
    else
      qunsetenv("TMPDIR");
  }
  QString artefatos;
  QTemporaryDir tmp;
  QByteArray salvo;
  bool tinha = false;
};

// Counts the calls of a stored routine (the stand-in still does the work)
// and can make the call for one pallet fail; the routine is restored after.
class Espiao {
 public:
  // Looks the routine up by its dotted name, keeps a copy of the definition, and registers a
  // second copy under the same name with a wrapped body.
  explicit Espiao(const QString& nome) {
    engine::RoutineRegistry& r = engine::RoutineRegistry::Instance();
    original_ = r.At(r.Resolve(nome.split(u'.'), QString()));
    engine::RoutineDef espiao = original_;
    // The wrapper holds its own copy of the original body, so calling it does not come back here.
    // It also holds this, so the object must live as long as its registration, which the
    // destructor ends.
    espiao.body = [this, corpo = original_.body](engine::Session& s, std::vector<Variant>& args) {
      // Counted before the possible failure, so a call that is made to fail counts too.
      ++chamadas;
      // The routine's first argument is the pallet number; 0 turns the failure off.
      if (falhaPallet != 0 && args[0].AsInt64() == falhaPallet)
        throw engine::OracleError(20099, QStringLiteral("Falha de teste no pallet %1.").arg(falhaPallet));
      return corpo(s, args);
    };
    r.Register(espiao);
  }
  ~Espiao() { engine::RoutineRegistry::Instance().Register(original_); }
  int chamadas = 0;
  std::int64_t falhaPallet = 0;

 private:
  engine::RoutineDef original_;
};

// Where a message showed: the message form's panel, its second line, or an
// error dialog.
struct Visto {
  QString onde;
  QString texto;
  // Place and text must both match: the right message in the wrong part of the form is a failure.
  bool operator==(const Visto& o) const { return onde == o.onde && texto == o.texto; }
};
// Lets the test framework print a readable place and text when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Visto& v) {
  return os << v.onde.toStdString() << ": " << v.texto.toStdString();
}

class EnderecamentoPalletTest : public ::testing::Test {
 protected:
  // Prepares the rows the tests share and the handlers that answer windows. The form is not
  // created here, so a test can still add pallets or change parameters before it calls Abrir().
  EnderecamentoPalletTest() {
    // Ids and codes of the rooms differ on purpose: room id 1 has code 10 and id 2 has code 20, so
    // mixing them up shows. Address 104 has two blocking records, of 1 March and 10 March, and the
    // refusal has to quote the reason of the later one.
    base.Run(
        QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, "
                       "DESCRICAO) VALUES (102, '4600', 'ACÉM');\n"
                       "INSERT INTO KESTO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES "
                       "(31, 'MERCADO CENTRAL');\n"
                       "INSERT INTO KESTO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, "
                       "CODIGO_EMPRESA, NOME, ATIVO) VALUES (1, 1, 'CAMARAS', 1);\n"
                       "INSERT INTO KESTO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, "
                       "CODIGO_EMPRESA, NOME, ATIVO) VALUES (2, 2, 'OUTRA', 1);\n"
                       "INSERT INTO KESTO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, "
                       "NUMERO_CAMARA, ATIVO) VALUES (1, 10, 'CAMARA 10', 1, 1);\n"
                       "INSERT INTO KESTO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, "
                       "NUMERO_CAMARA, ATIVO) VALUES (2, 20, 'CAMARA 20', 2, 1);\n"
                       "INSERT INTO KESTO_PCP.PARAMETROS (CODIGO_EMPRESA, "
                       "INFORMA_CAMARA_ENDERECAMENTO) VALUES (1, 0);\n"
                       "INSERT INTO KESTO_MAT.MOTIVO_BLOQUEIO_ENDERECO "
                       "(ID_MOTIVO_BLOQUEIO_ENDERECO, DESCRICAO) VALUES (1, 'MANUTENÇÃO');\n"
                       "INSERT INTO KESTO_MAT.MOTIVO_BLOQUEIO_ENDERECO "
                       "(ID_MOTIVO_BLOQUEIO_ENDERECO, DESCRICAO) VALUES (2, 'LONGARINA "
                       "DANIFICADA');\n"
                       "INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_ENDERECO "
                       "(ID_ENDERECO_ALMOXARIFADO, TIPO, DATA, ID_MOTIVO_BLOQUEIO_ENDERECO) "
                       "VALUES (104, 'B', DATE '2024-03-01', 1);\n"
                       "INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_ENDERECO "
                       "(ID_ENDERECO_ALMOXARIFADO, TIPO, DATA, ID_MOTIVO_BLOQUEIO_ENDERECO) "
                       "VALUES (104, 'B', DATE '2024-03-10', 2);\n"));
    // Room 10: "U", "C" of 4, "L", a blocked "U", a one-product "L", an
    // "L" of market 7, a taken "U", an empty one-product "L", a "C" of 2.
    Endereco(101, "U", "A U01");
    Endereco(102, "C", "B C02", 4);
    Endereco(103, "L", "C L03");
    // The situation is pasted into the statement as an SQL literal, so its quotes are part of the
    // argument and the default is the word NULL.
    Endereco(104, "U", "D U04 BLOQUEADO", 1, 1, "'B'");
    Endereco(105, "L", "E L05 UM PRODUTO", 0, 0);
    Endereco(106, "L", "F L06 MERCADO 7", 0, 1, "NULL", 7);
    // The last argument marks the address as taken although no pallet stands in it, which
    // separates the flag check from the count of pallets.
    Endereco(108, "U", "H U08", 1, 1, "NULL", 0, 1);
    Endereco(109, "L", "I L09 UM PRODUTO", 0, 0);
    Endereco(110, "C", "J C10", 2);
    // Room 20 belongs to another company's warehouse.
    base.Run(
        QStringLiteral("INSERT INTO KESTO_MAT.ENDERECO_ALMOXARIFADO "
                       "(ID_ENDERECO_ALMOXARIFADO, BUSCA, DESCRICAO, "
                       "ID_CAMARA, CODIGO_ALMOXARIFADO, ATIVO, TIPO_ENDERECO) "
                       "VALUES (201, 201, 'X', 2, 2, 1, 'L');"));
    // Answers the message form whenever it opens: it notes which part held the text and then
    // closes it through its first button. Without an answer a modal form would hold up the test.
    script.OnForm(QStringLiteral("TF_ImpressaoEtiquetasMensagem"), [this](TForm& f) {
      auto& m = static_cast<TF_ImpressaoEtiquetasMensagem&>(f);
      // At most one of the two texts may be filled; otherwise the place noted below would be
      // ambiguous.
      EXPECT_TRUE(m.Panel1->Caption().isEmpty() || m.Label1->Caption().isEmpty());
      EXPECT_FALSE(m.SpeedButton2->Visible() || m.SpeedButton3->Visible());
      vistos.push_back(m.Panel1->Caption().isEmpty() ? Visto{"segunda linha", m.Label1->Caption()}
                                                     : Visto{"principal", m.Panel1->Caption()});
      m.SpeedButton1->Click();
    });
    // Ordinary dialogs are noted in the same list, so the order between them and the message form
    // is kept, and are answered with OK.
    script.OnMessage([this](const ui::ShownItem& item) {
      vistos.push_back({item.icon == ui::MsgIcon::Error ? "erro" : "aviso", item.text});
      return int(mrOk);
    });
  }
  ~EnderecamentoPalletTest() override {
    // The form goes first, while the members its packet handler refers to still exist. The
    // exception handler captures this fixture as well and is removed for the same reason.
    if (form) form->Free();
    Application().OnException = nullptr;
  }

  void Endereco(int id, const char* tipo, const char* descricao, int posicoes = 0, int mistura = 1,
                const char* situacao = "NULL", int mercado = 0, int alocado = 0) {
    // The id fills both the key and the search code, because %1 appears twice. Note the order of
    // the values: alocado goes in before mistura, unlike in the parameter list. A zero for
    // positions or market is written as NULL.
    base.Run(QStringLiteral("INSERT INTO KESTO_MAT.ENDERECO_ALMOXARIFADO "
                            "(ID_ENDERECO_ALMOXARIFADO, BUSCA, DESCRICAO, "
                            "ID_CAMARA, CODIGO_ALMOXARIFADO, ATIVO, TIPO_ENDERECO, "
                            "NUMERO_POSICOES, ALOCADO, "
                            "PERMITE_MISTURAR_PRODUTOS, SITUACAO, ID_DESTINO_ABATE) "
                            "VALUES (%1, %1, '%2', 1, 1, 1, '%3', %4, %5, %6, %7, %8);")
                 .arg(id)
                 .arg(QString::fromUtf8(descricao), QLatin1String(tipo))
                 .arg(posicoes ? QString::number(posicoes) : QStringLiteral("NULL"))
                 .arg(alocado)
                 .arg(mistura)
                 .arg(QLatin1String(situacao))
                 .arg(mercado ? QString::number(mercado) : QStringLiteral("NULL")));
  }
  // A pallet; produto 0 makes a mixed one.
  void Pallet(int id, const char* situacao = "C", int produto = 101, int mercado = 0, int endereco = 0) {
    // A zero product, market or address is written as NULL, and a given address also sets room 1.
    // The address row itself is not touched: a pallet put into 101 this way leaves its ALOCADO at
    // 0, which the refusal test relies on.
    base.Run(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, TIPO, "
                            "SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM, "
                            "ID_DESTINO_ABATE, ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, "
                            "CODIGO_CLIENTE) "
                            "VALUES (%1, '%2', '%3', %4, 'R', %5, %6, %7, 31);")
                 .arg(id)
                 .arg(QLatin1String(produto ? "N" : "M"), QLatin1String(situacao))
                 .arg(produto ? QString::number(produto) : QStringLiteral("NULL"))
                 .arg(mercado ? QString::number(mercado) : QStringLiteral("NULL"))
                 .arg(endereco ? QString::number(endereco) : QStringLiteral("NULL"))
                 .arg(endereco ? QStringLiteral("1") : QStringLiteral("NULL")));
  }
  // The station as a serial reader on COM5 (end string CHR(3), which the
  // form replaces by CR LF), a keyboard reader ("L"), or without settings.
  void Estacao(const char* tipo) {
    // An empty type writes no row at all, which is how a station without settings is set up.
    if (*tipo == 0) return;
    base.Run(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA "
                            "(ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
                            "TIPO_LEITOR, PORTA_LEITOR, STRING_FIM_LEITOR, "
                            "BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, "
                            "BITS_PARADA_LEITOR) VALUES (1, 1, 'BALANCA01', "
                            "'%1', 'COM5', CHR(3), 9600, 8, 1);")
                 .arg(QLatin1String(tipo)));
  }
  // The order matters: station row and serial device exist before the form is created, and the
  // hooks are in place before it is shown and reads its first label.
  void Abrir(const char* tipo = "S") {
    Estacao(tipo);
    // A device that a test has already created is kept, so the port can be occupied before the
    // form opens.
    if (!leitor) leitor = std::make_unique<PtyDevice>(QStringLiteral("COM5"));
    // Exceptions that escape an event handler end up here, apart from the messages the form shows
    // by itself.
    Application().OnException = [this](TObject*, const Exception& e) { erros << e.Message(); };
    form = TForm::Create<TF_EnderecamentoPallet>(nullptr);
    // The form's own handler is kept and called from the wrapper, so a label takes the real path
    // and is merely counted on top.
    TComPacketEvent original = form->ComDataPacketLeitor->OnPacket;
    form->ComDataPacketLeitor->OnPacket = [this, original](TObject* s, const QString& t) {
      // Counting in a destructor makes the count rise after the handler has finished, even when it
      // throws. Ler() waits for this number, and the rollback tests depend on handlers that fail.
      struct Conta {
        int& n;
        ~Conta() { ++n; }
      } conta{pacotes};
      original(s, t);
    };
    form->Show();
  }
  // One label through the reader, handled before it returns.
  void Ler(const QString& texto) {
    // Taken before writing, so that a packet handled very quickly is not missed.
    const int antes = pacotes;
    leitor->Write(texto.toLatin1() + "\r\n");
    // Packets arrive through the event loop, so the wait gives them a chance to be handled. Since
    // the count rises after the handler, the form has finished with the label once this returns.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return pacotes > antes; })) << texto.toStdString();
  }
  // "#n" types an address code, "@n" a room code; anything else is read.
  void Passo(const QString& passo) {
    // Codes are typed as the clerk would type them, and other text arrives through the serial
    // reader; for example "#104" fills the address field and "E104" is sent as a label.
    if (passo.startsWith(u'#'))
      Preenche(form->nEdtEndereco, passo.mid(1));
    else if (passo.startsWith(u'@'))
      Preenche(form->nEdtCamara, passo.mid(1));
    else
      Ler(passo);
  }
  // A label typed into the barcode edit and the edit left with Tab.
  void Digita(const QString& texto) { Preenche(form->EdtCodBar, texto); }
  // A field clicked, its text erased and the new one typed, then left with
  // Tab: the form's own focus change runs the field's exit.
  static void Preenche(QLineEdit* campo, const QString& texto) {
    Clica(campo);
    // A fatal assertion inside Clica() returns from that function alone, so this one has to stop
    // by itself instead of typing into the wrong field.
    if (::testing::Test::HasFatalFailure()) return;
    QTest::keyClick(campo, Qt::Key_End);
    // The length is taken once before the loop: one Backspace per character, starting from the
    // end.
    for (qsizetype n = campo->text().size(); n > 0; --n) QTest::keyClick(campo, Qt::Key_Backspace);
    ASSERT_TRUE(campo->text().isEmpty()) << campo->objectName().toStdString();
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Tab);
  }
  // A click at the field's visible place. A message closed on the offscreen
  // platform leaves no window active, so the form is made active first, as
  // the clerk's click on its window does; a click on an inactive window's
  // field would not move the focus.
  static void Clica(QWidget* campo) {
    // A click on a hidden or disabled field would go nowhere, so it is reported here with the
    // field's name.
    ASSERT_TRUE(campo->isVisible() && campo->isEnabled()) << campo->objectName().toStdString();
    QWidget* janela = campo->window();
    if (!janela->isActiveWindow()) {
      QApplication::setActiveWindow(janela);
      ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    }
    QTest::mouseClick(campo, Qt::LeftButton, Qt::NoModifier, QPoint(5, campo->height() / 2));
    // Confirms that the click really gave the field the focus, since leaving it later is what runs
    // its exit code.
    ASSERT_TRUE(campo->hasFocus()) << campo->objectName().toStdString();
  }
  Variant Valor(const QString& sql) const { return base.Value(sql); }
  // Where every pallet stands and which addresses are taken.
  QString Estado() const {
    // One text holds the whole state, so a single comparison shows an unwanted change. Pallet 1 in
    // address 101 and room 1 gives "1@101/1", a pallet without an address gives "3@/", and then
    // each taken address follows as "alocado 101". Both queries are ordered, which keeps the text
    // stable.
    QStringList out;
    for (const auto& r : base.erp.session
                             ->Execute(QStringLiteral("SELECT ID_PALLET, ID_ENDERECO_ALMOXARIFADO, ID_CAMARA FROM "
                                                      "KESTO_PCP.PALLET ORDER BY ID_PALLET"))
                             .rows)
      out << QStringLiteral("%1@%2/%3").arg(r[0].AsString(), r[1].AsString(), r[2].AsString());
    for (const auto& r : base.erp.session
                             ->Execute(QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM "
                                                      "KESTO_MAT.ENDERECO_ALMOXARIFADO "
                                                      "WHERE ALOCADO = 1 ORDER BY 1"))
                             .rows)
      out << QStringLiteral("alocado %1").arg(r[0].AsString());
    return out.join(u' ');
  }
  Variant EnderecoDo(int pallet) const {
    return Valor(QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM "
                                "KESTO_PCP.PALLET WHERE ID_PALLET = %1")
                     .arg(pallet));
  }
  // Reads the pallet numbers in the order of the form's own query, and leaves that query at its
  // end.
  std::vector<int> Listados() {
    std::vector<int> out;
    TQuery* q = form->Q_EnderecamentoPallet;
    for (q->First(); !q->Eof(); q->Next()) out.push_back(q->FieldByName(QStringLiteral("ID_PALLET"))->AsInteger());
    return out;
  }

  // The database first: the test program's template database lives in the
  // temporary folder of its first use and must outlive this test.
  LabelsDatabase base;
  // Members are destroyed in reverse order, so the reader and the script go before the temporary
  // folder, and the database goes last.
  PastaDeTrabalho pasta;
  ScriptedUi script;
  std::unique_ptr<PtyDevice> leitor;
  TF_EnderecamentoPallet* form = nullptr;
  QList<Visto> vistos;
  // Texts of exceptions that reached the application; messages shown by the form are in vistos
  // instead.
  QStringList erros;
  int pacotes = 0;
};

TEST_F(EnderecamentoPalletTest, EachRefusalShowsItsMessageWhereItBelongsAndWritesNothing) {
  Pallet(1);                                                   // complete, product 101
  Pallet(2, "A");                                              // open
  Pallet(3, "I", 0);                                           // mixed
  Pallet(4, "C", 102, 0, 105);                                 // product 102 in the one-product address
  Pallet(5, "C", 101, 8);                                      // market 8
  Pallet(6, "C", 101, 0, 101);                                 // the "U" holds it, yet ALOCADO is 0
  for (int p = 11; p <= 14; ++p) Pallet(p, "C", 101, 0, 102);  // the "C" of 4 is full
  struct Caso {
    // Carried out in order. The message compared is the last one, so earlier steps may only
    // prepare the case.
    QStringList passos;
    Visto visto;  // empty: nothing shows
  };
  // Thirty digits do not fit a 64-bit integer, yet the label is numeric: the answer must be that
  // the pallet was not found, not a format message or a conversion error.
  const QString trinta(30, u'7');
  // The cases go from labels of the wrong form, through pallets that are missing, open or do not
  // suit the address, to addresses that refuse entry. Those with P1 after "#104" or "#555" show
  // that a refused address is not kept, because reading the pallet then asks for an address again.
  const Caso casos[] = {
      {{"P1"},
       {"segunda linha",
        "Atenção!\rÉ necessário informar o Endereço antes de "
        "realizar a leitura do Pallet."}},
      {{"#0", "P1"},
       {"segunda linha",
        "Atenção!\rÉ necessário informar o Endereço antes de "
        "realizar a leitura do Pallet."}},
      {{"E103", "X1"},
       {"segunda linha",
        "Etiqueta fora do Padrão de Pallet!\rA 1° posição "
        "deve ser \"P\" e foi lido \"X\""}},
      {{"E103", "Pabc"},
       {"segunda linha",
        "Etiqueta fora do Padrão de Pallet!\rO N° do Pallet "
        "lido \"abc\" deve ser numérico!"}},
      {{"E103", "P12a"},
       {"segunda linha",
        "Etiqueta fora do Padrão de Pallet!\rO N° do Pallet "
        "lido \"12a\" deve ser numérico!"}},
      {{"E103", "P1,5"},
       {"segunda linha",
        "Etiqueta fora do Padrão de Pallet!\rO N° do Pallet "
        "lido \"1,5\" deve ser numérico!"}},
      {{"E103", "P"},
       {"segunda linha",
        "Etiqueta fora do Padrão de Pallet!\rO N° do Pallet "
        "lido \"\" deve ser numérico!"}},
      {{"E103", "   "}, {}},
      {{"E103", "P" + trinta}, {"principal", "Pallet \"" + trinta + "\" não encontrado!"}},
      {{"E103", "P999"}, {"principal", "Pallet \"999\" não encontrado!"}},
      {{"E103", "P2"}, {"principal", "Operação não permitida! O Pallet \"2\" está \"ABERTO\" !"}},
      {{"E105", "P1"},
       {"segunda linha",
        "Já existem 1 Pallets do Produto 4600 - ACÉM "
        "endereçadas neste endereço, e não é permitido "
        "misturar Produtos! Por favor, verifique!"}},
      {{"E109", "P3"},
       {"segunda linha",
        "Em endereços que não permitem misturar produtos, não "
        "é permitido endereçar pallets mistos! "
        "Por favor, verifique"}},
      {{"E106", "P5"},
       {"principal",
        "Mercado de Destino do Pallet difere do Mercado de "
        "Destino do Endereço."}},
      {{"E103", "P5"},
       {"principal",
        "Mercado de Destino do Pallet difere do Mercado de "
        "Destino do Endereço."}},
      {{"E101"},
       {"segunda linha",
        "OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado é do "
        "tipo Único e já existe um pallet endereçado."}},
      {{"E108"}, {"segunda linha", "OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado já alocado."}},
      {{"E102"},
       {"segunda linha",
        "OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado é do "
        "tipo Coletivo com Capacidade para 4 "
        "Pallets\re já existe(m) 4 Pallets endereçados."}},
      {{"E104"},
       {"erro",
        "Endereço não pode ser utilizado porque ele está bloqueado "
        "pelo Motivo: \"LONGARINA DANIFICADA\" !"}},
      {{"#104", "P1"},
       {"segunda linha",
        "Atenção!\rÉ necessário informar o Endereço antes de "
        "realizar a leitura do Pallet."}},
      {{"#555"}, {"principal", "Endereço não encontrado ou não disponível!"}},
      {{"#201"}, {"principal", "Endereço não encontrado ou não disponível!"}},
      {{"E999"}, {"principal", "Endereço não encontrado ou não disponível!"}},
      {{"Eabc"}, {"principal", "Endereço não encontrado ou não disponível!"}},
      {{"#555", "P1"},
       {"segunda linha",
        "Atenção!\rÉ necessário informar o Endereço antes de "
        "realizar a leitura do Pallet."}},
  };
  // Taken once before the form opens; after each case the state is compared with it, so one
  // unwanted write would show.
  const QString antes = Estado();
  Abrir();
  for (const Caso& c : casos) {
    vistos.clear();
    // Going to the second operation and back makes the change handler run even though the first
    // one was already selected, which empties the list left by the case before.
    form->rgOperacao->SetItemIndex(1);
    form->rgOperacao->SetItemIndex(0);
    // Clears the address of the previous case, so that a case starting with a pallet label really
    // has none.
    Passo(QStringLiteral("#0"));
    for (const QString& p : c.passos) Passo(p);
    const std::string nome = c.passos.join(u' ').toStdString();
    // An empty place marks the case in which nothing may show: a label made of blanks. Otherwise
    // the last message counts, and value() gives an empty entry rather than failing when none was
    // shown.
    if (c.visto.onde.isEmpty())
      EXPECT_TRUE(vistos.isEmpty()) << nome << " " << vistos.value(0);
    else
      EXPECT_EQ(vistos.value(vistos.size() - 1), c.visto) << nome;
    EXPECT_TRUE(Listados().empty()) << nome;
    EXPECT_EQ(Estado(), antes) << nome;
  }
  // Refusals are messages of the form; none of them may come out as an exception.
  EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(EnderecamentoPalletTest, RoomStepConfirmationsWithoutAnOperationAndTheShowMessages) {
  // Switches the room step on. It is set before the form opens, and the checks further down expect
  // the room panel to be visible.
  base.Run(QStringLiteral("UPDATE KESTO_PCP.PARAMETROS SET INFORMA_CAMARA_ENDERECAMENTO = 1;"));
  Pallet(1);
  // No settings for the station: the keyboard path, with its warning.
  Abrir("");
  // Fatal because the next check reads the first entry.
  ASSERT_EQ(vistos.size(), 1);
  EXPECT_EQ(vistos[0], (Visto{"segunda linha",
                              "Atenção!\rEstação de trabalho BALANCA01 "
                              "não configurada nos Parâmetros de "
                              "Produção!"}));
  // Without a configured reader the label has to be typed, so the barcode panel is enabled and the
  // button for manual entry is not needed.
  EXPECT_TRUE(form->pnlCodBar->Enabled());
  EXPECT_FALSE(form->B_CodBarManual->Visible());
  EXPECT_TRUE(form->pnlCamara->Visible());

  // One text serves an unknown room, a room of another company and a label without a number, so
  // the clerk does not learn which it was.
  const Visto sala{"erro",
                   "Atenção! Câmara não encontrada ou não pertence a "
                   "Empresa conectada. Por favor, verifique!"};
  struct Caso {
    const char* passo;
    Visto visto;
  };
  // Typed codes and labels go through different fields but must end in the same refusal, with no
  // room name left in the caption.
  for (const Caso& c : {Caso{"@99", sala}, Caso{"@20", sala}, Caso{"C99", sala}, Caso{"Cabc", sala}}) {
    vistos.clear();
    const QString p = QString::fromLatin1(c.passo);
    if (p.startsWith(u'@')) {
      Passo(p);
    } else {
      // A refused room keeps the focus in its field until it is corrected:
      // the clerk erases it before going to the barcode edit.
      Passo(QStringLiteral("@0"));
      Digita(p);
    }
    EXPECT_EQ(vistos.value(0), c.visto) << c.passo;
    EXPECT_TRUE(form->lblCamara->Caption().isEmpty());
  }
  // A room label suggests its first free address that is not blocked.
  Digita(QStringLiteral("C1"));
  // The label carries the room's id and the field shows its code: C1 is room id 1, which has code
  // 10.
  EXPECT_EQ(form->nEdtCamara->Value(), 10);
  EXPECT_EQ(form->lblCamara->Caption(), u"CAMARA 10");
  // Address 101 is the first of the room and holds no pallet yet, so it is suggested without being
  // typed.
  EXPECT_EQ(form->nEdtEndereco->Value(), 101);
  EXPECT_EQ(form->V_ID_ENDERECO.AsInteger(), 101);

  vistos.clear();
  // Confirms with an address but an empty list, by calling the click handler directly.
  form->b_confirmaClick(nullptr);
  EXPECT_EQ(vistos.value(0), (Visto{"principal", "Pallet não informado!"}));
  Digita(QStringLiteral("P1"));
  // Reading the pallet is enough to allocate it; no separate confirmation follows.
  EXPECT_EQ(EnderecoDo(1).AsInteger(), 101);
  EXPECT_EQ(Valor(QStringLiteral("SELECT ID_CAMARA FROM KESTO_PCP.PALLET WHERE ID_PALLET = 1")).AsInteger(), 1);
  // The operation cleared behind the change handler's back.
  vistos.clear();
  form->rgOperacao->OnChange = nullptr;
  // With the handler removed, index -1 clears the selection and leaves the address and the list as
  // they are, so the missing operation is what the confirmation meets.
  form->rgOperacao->SetItemIndex(-1);
  form->b_confirmaClick(nullptr);
  EXPECT_EQ(vistos.value(0), (Visto{"principal", "Necessário informar a Operação!"}));
}

TEST_F(EnderecamentoPalletTest, SearchesOfferTheCompanysRoomsAndTheRoomsFreeAddresses) {
  base.Run(QStringLiteral("UPDATE KESTO_PCP.PARAMETROS SET INFORMA_CAMARA_ENDERECAMENTO = 1;"));
  // The search dialog the library makes when it loads.
  F_PesquisaGlobal5 = Application().CreateForm<TF_PesquisaGlobal5>();
  // Releases the shared dialog at the end of the test even when a fatal assertion returns early,
  // and clears the global pointer so nothing can use it afterwards.
  struct Libera {
    ~Libera() {
      F_PesquisaGlobal5->Free();
      F_PesquisaGlobal5 = nullptr;
    }
  } libera;
  Abrir("L");
  // Picks `codigo` from the search and answers what it listed.
  const auto escolhe = [this](int codigo) {
    // The list is shared because the callback fills it later, when a click opens the dialog and
    // this lambda has already returned.
    auto lista = std::make_shared<QStringList>();
    script.ExpectForm<TF_PesquisaGlobal5>([lista, codigo](TF_PesquisaGlobal5& d) {
      // The first column holds the code. The listing is read before Locate() moves the query to
      // the wanted row.
      for (d.Query->First(); !d.Query->Eof(); d.Query->Next()) *lista << d.Query->Fields(0)->AsString();
      ASSERT_TRUE(d.Query->Locate(QStringLiteral("Código"), codigo));
      ui::UserClick(d.B_OK);
    });
    return lista;
  };
  // The expectation must be registered before the click, because the dialog opens and closes
  // within it.
  auto salas = escolhe(10);
  ASSERT_TRUE(ui::UserClick(form->b_Camara));
  EXPECT_EQ(*salas, QStringList{"10"}) << "room 20 is another company's";
  EXPECT_EQ(form->lblCamara->Caption(), u"CAMARA 10");
  EXPECT_EQ(form->nEdtEndereco->Value(), 101) << "its first free address";

  // A blocked address is offered by the search and refused only once it has been picked, so both
  // steps are checked.
  auto enderecos = escolhe(104);
  ASSERT_TRUE(ui::UserClick(form->b_endereco));  // refused: the message, no address
  EXPECT_EQ(*enderecos, (QStringList{"101", "102", "103", "104", "105", "106", "109", "110"})) << "108 is taken";
  EXPECT_EQ(vistos.value(0).onde, u"erro");
  EXPECT_EQ(form->nEdtEndereco->Value(), 0);
  EXPECT_EQ(form->V_ID_ENDERECO.AsInteger(), 0) << "a blocked address is never held";
  escolhe(103);
  ASSERT_TRUE(ui::UserClick(form->b_endereco));
  // A valid choice after the refusal works normally, so the refusal leaves nothing behind that
  // would block it.
  EXPECT_EQ(form->V_ID_ENDERECO.AsInteger(), 103);
  EXPECT_EQ(form->lblEndereco->Caption(), u"C L03");
}

TEST_F(EnderecamentoPalletTest, EveryPalletReadConfirmsTheWholeListInATransactionOfItsOwn) {
  // The spies count calls of the stored routines, which tells one call per list from one call per
  // pallet. They restore the routines when the test ends.
  Espiao alocar(QStringLiteral("KESTO_PCP.PKG_PALLET.ALOCAR_PALLET"));
  Espiao desalocar(QStringLiteral("KESTO_PCP.PKG_PALLET.DESALOCAR_PALLET"));
  // Pallet 2 is an incomplete mixed one: an address that allows mixing takes it.
  for (int p = 1; p <= 3; ++p) Pallet(p, p == 2 ? "I" : "C", p == 2 ? 0 : 101);
  Abrir();
  // A second connection sees just what has been committed, so it proves that each read ended its
  // transaction and did not merely write.
  auto outra = base.erp.Connect();
  const auto vistoDeFora = [&](int pallet) {
    return outra
        ->Execute(QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM "
                                 "KESTO_PCP.PALLET WHERE ID_PALLET = %1")
                      .arg(pallet))
        .rows[0][0];
  };
  Ler("E103");
  EXPECT_EQ(form->nEdtEndereco->Value(), 103);
  EXPECT_EQ(form->nEdtCamara->Value(), 10) << "without the room step the address gives the room";
  // Each read allocates the whole list again: 1 call, then 2 more, then 3 more, which gives the
  // running totals 1, 3 and 6.
  const int esperado[] = {1, 3, 6};
  for (int p = 1; p <= 3; ++p) {
    Ler(QStringLiteral("P%1").arg(p));
    EXPECT_EQ(alocar.chamadas, esperado[p - 1]);
    EXPECT_FALSE(BaseDados()->InTransaction());
    // All pallets read so far must be visible from outside after each read, not just the latest
    // one.
    for (int q = 1; q <= p; ++q) EXPECT_EQ(vistoDeFora(q).AsInteger(), 103) << p << " " << q;
  }
  EXPECT_EQ(Listados(), (std::vector<int>{1, 2, 3}));
  // The list is kept as text for the query's IN condition, in reading order.
  EXPECT_EQ(form->clausula_in, u"1, 2, 3");
  EXPECT_EQ(form->ultimo_pallet_lido, u"3");
  EXPECT_TRUE(form->EdtCodBar->Text().isEmpty());
  TQuery* q = form->Q_EnderecamentoPallet;
  q->First();
  // The product code is padded to eight digits: 4512 is shown as 00004512.
  EXPECT_EQ(q->FieldByName(QStringLiteral("PRODUTO"))->AsString(), u"00004512 - COXÃO MOLE");
  EXPECT_EQ(q->FieldByName(QStringLiteral("CLIENTE"))->AsString(), u"31 - MERCADO CENTRAL");
  EXPECT_EQ(q->FieldByName(QStringLiteral("ENDERECO"))->AsString(), u"103 - C L03");
  EXPECT_EQ(q->FieldByName(QStringLiteral("CAMARA"))->AsString(), u"10 - CAMARA 10");
  EXPECT_EQ(q->FieldByName(QStringLiteral("SITUACAO_DESCRICAO"))->AsString(), u"COMPLETO");
  EXPECT_EQ(q->FieldByName(QStringLiteral("ORIGEM"))->AsString(), u"Recepção");
  q->Next();
  EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_DESCRICAO"))->AsString(), u"MISTO");
  // A mixed pallet has no product of its own, so the column shows the type instead.
  EXPECT_EQ(q->FieldByName(QStringLiteral("PRODUTO"))->AsString(), u"MISTO");
  EXPECT_EQ(q->FieldByName(QStringLiteral("SITUACAO_DESCRICAO"))->AsString(), u"INCOMPLETO");
  // Back to the first row, so that the picture does not depend on the checks before it.
  q->First();
  SavePicture(form, pasta.artefatos + QStringLiteral("/pallets/enderecamento_pallet.png"));

  // Another address empties the list; "C12" during "Saída" does nothing;
  // "Saída" releases every listed pallet, again the whole list each time.
  Ler("E110");
  EXPECT_TRUE(Listados().empty());
  ui::PressKey(form, Qt::Key_F7);
  EXPECT_EQ(form->rgOperacao->Value(), u"S");
  EXPECT_FALSE(form->pnlEndereco->Visible());
  Ler("C12");
  // An address label is ignored as well in this operation, since leaving needs no address; the
  // count below stays at zero.
  Ler("E103");
  EXPECT_EQ(desalocar.chamadas, 0);
  Ler("P1");
  Ler("P3");
  // One call for the first pallet and two for the list of both.
  EXPECT_EQ(desalocar.chamadas, 3);
  EXPECT_TRUE(vistoDeFora(1).IsClear());
  EXPECT_TRUE(vistoDeFora(3).IsClear());
  // Pallet 2 shares the address but was not read in this operation, so it stays.
  EXPECT_EQ(vistoDeFora(2).AsInteger(), 103);
  EXPECT_TRUE(vistos.isEmpty()) << vistos.value(0);
  EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(EnderecamentoPalletTest, DestinationMarketOfTheAddressBothWays) {
  // The fourth value is the market, where 0 stands for none. Pallet 4 repeats market 7 so that a
  // pallet not yet allocated is left for the address without a market.
  Pallet(1, "C", 101, 7);
  Pallet(2, "C", 101, 0);
  Pallet(3, "C", 101, 8);
  Pallet(4, "C", 101, 7);
  Abrir();
  // Market 7: its pallets and those without a market go in.
  Ler("E106");
  Ler("P1");
  Ler("P2");
  EXPECT_EQ(EnderecoDo(1).AsInteger(), 106);
  EXPECT_EQ(EnderecoDo(2).AsInteger(), 106);
  EXPECT_DOUBLE_EQ(form->V_ID_DESTINO_ABATE_ENDERECO, 7);
  // Market 8 against market 7: refused, and the pallet keeps no address.
  Ler("P3");
  EXPECT_TRUE(EnderecoDo(3).IsClear());
  // No market: only pallets without one.
  Ler("E103");
  Ler("P4");
  EXPECT_TRUE(EnderecoDo(4).IsClear());
  EXPECT_DOUBLE_EQ(form->V_ID_DESTINO_ABATE_ENDERECO, 0);
  // The same pallet goes into both kinds of address because it has no market; here it moves from
  // 106 to 103.
  Ler("P2");
  EXPECT_EQ(EnderecoDo(2).AsInteger(), 103);
  const Visto antes{"principal", "Mercado de Destino do Pallet difere do Mercado de Destino do Endereço."};
  // Exactly two refusals, for pallets 3 and 4, with the same text whichever side has the market.
  EXPECT_EQ(vistos, (QList<Visto>{antes, antes}));

  // A listed pallet whose market changed meanwhile fails the confirmation
  // of the next one: that one is not allocated and the list starts again.
  base.erp.Connect()->Execute(QStringLiteral("UPDATE KESTO_PCP.PALLET SET ID_DESTINO_ABATE = 9 WHERE ID_PALLET = 2"));
  Pallet(5);
  vistos.clear();
  // Confirming pallet 5 checks the listed pallet 2 again, which now has market 9 while the address
  // has none. The message names pallet 2, although the label read was 5.
  Ler("P5");
  EXPECT_EQ(vistos, (QList<Visto>{{"principal",
                                   "Mercado de Destino do Pallet: 2 difere "
                                   "do Mercado de Destino do Endereço."}}));
  EXPECT_TRUE(EnderecoDo(5).IsClear());
  EXPECT_TRUE(Listados().empty());
  // The failed confirmation has to end its own transaction, or the next one would run inside it.
  EXPECT_FALSE(BaseDados()->InTransaction());
}

TEST_F(EnderecamentoPalletTest, DatabaseErrorsAndOverfillRollTheConfirmationBack) {
  Espiao alocar(QStringLiteral("KESTO_PCP.PKG_PALLET.ALOCAR_PALLET"));
  for (int p = 1; p <= 3; ++p) Pallet(p);
  Abrir();
  // The "C" of 2 takes two; the third is refused by the allocation itself.
  Ler("E110");
  Ler("P1");
  Ler("P2");
  Ler("P3");
  // This refusal comes from the stored routine, so it arrives as an exception and not as a message
  // of the form.
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros[0].endsWith(QStringLiteral("\r\rOperação cancelada!"))) << erros[0].toStdString();
  EXPECT_TRUE(erros[0].contains(QStringLiteral("sem posição livre"))) << erros[0].toStdString();
  // The first two reads had committed their own confirmations. Rolling back the third undoes only
  // that one, so both pallets keep their places.
  EXPECT_EQ(EnderecoDo(1).AsInteger(), 110);
  EXPECT_EQ(EnderecoDo(2).AsInteger(), 110);
  EXPECT_TRUE(EnderecoDo(3).IsClear());
  EXPECT_TRUE(Listados().empty());
  EXPECT_FALSE(BaseDados()->InTransaction());

  // A failure after an allocation that changed something undoes it too.
  erros.clear();
  Ler("E103");
  Ler("P1");  // moved from 110 to 103
  // Released through another connection, so that allocating pallet 1 again is a real change. Had
  // it stayed in 103, its place would look the same with or without a rollback.
  base.erp.Connect()->Execute(QStringLiteral("BEGIN kesto_pcp.pkg_pallet.desalocar_pallet(1); END;"));
  alocar.falhaPallet = 3;
  Ler("P3");  // 1 goes to 103 again, then 3 fails
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros[0].endsWith(QStringLiteral("Falha de teste no pallet 3.\r\rOperação cancelada!")))
      << erros[0].toStdString();
  // Pallet 1 was allocated again before 3 failed; an empty address shows that this was undone
  // together with the failure.
  EXPECT_TRUE(EnderecoDo(1).IsClear());
  EXPECT_TRUE(EnderecoDo(3).IsClear());
  EXPECT_TRUE(Listados().empty());

  // "Saída" rolls back the same way.
  alocar.falhaPallet = 0;
  erros.clear();
  // The address is still 103 although the failure emptied the list, so no new address label is
  // needed. This moves pallet 2 out of 110 and gives the release below something to undo.
  Ler("P2");
  base.erp.db->SetRoutineFailure(QStringLiteral("KESTO_PCP.PKG_PALLET.DESALOCAR_PALLET"), QStringLiteral("sem rede"));
  ui::PressKey(form, Qt::Key_F7);
  Ler("P2");
  // An empty text takes the failure away again before the results are checked.
  base.erp.db->SetRoutineFailure(QStringLiteral("KESTO_PCP.PKG_PALLET.DESALOCAR_PALLET"), QString());
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros[0].endsWith(QStringLiteral("sem rede\r\rOperação cancelada!"))) << erros[0].toStdString();
  // The release failed, so the pallet must still stand where it was before.
  EXPECT_EQ(EnderecoDo(2).AsInteger(), 103);
  EXPECT_FALSE(BaseDados()->InTransaction());
}

TEST_F(EnderecamentoPalletTest, ACallersTransactionIsJoinedAndLeftToIt) {
  Pallet(1);
  Pallet(2);
  Abrir();
  Ler("E103");
  TDatabaseRef db = BaseDados();
  // Begun by the test on the connection the form uses, before the pallet is read, so the form
  // finds a transaction that it did not start.
  db->StartTransaction();
  TQuery caixa;
  caixa.SQL.SetText(
      QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, "
                     "SEQUENCIAL_PRODUTO) VALUES (990001, 101)"));
  // This row stands for the caller's own work and shows later whether the form committed it or
  // threw it away.
  caixa.ExecSQL();
  Ler("P1");
  // After a successful confirmation the transaction must still be open, because committing belongs
  // to whoever began it.
  EXPECT_TRUE(db->InTransaction());
  EXPECT_EQ(EnderecoDo(1).AsInteger(), 103);
  // A confirmation that fails inside it leaves the caller's work alone.
  TQuery mercado;
  mercado.SQL.SetText(QStringLiteral("UPDATE KESTO_PCP.PALLET SET ID_DESTINO_ABATE = 9 WHERE ID_PALLET = 1"));
  // Pallet 1 is listed and its market no longer suits address 103, so confirming pallet 2 fails
  // while the list is checked.
  mercado.ExecSQL();
  Ler("P2");
  ASSERT_EQ(vistos.size(), 1);
  EXPECT_TRUE(Listados().empty());
  EXPECT_TRUE(db->InTransaction());
  form->rgOperacao->SetItemIndex(1);  // resets the list: still not ours to roll back
  EXPECT_TRUE(db->InTransaction());
  // Still allocated after the failure and the reset: neither of them rolled back what had been
  // done before in the same transaction.
  EXPECT_EQ(EnderecoDo(1).AsInteger(), 103);
  // The caller's rollback takes back both the allocation and its own row, which proves that the
  // form had committed neither.
  db->Rollback();
  EXPECT_TRUE(EnderecoDo(1).IsClear());
  EXPECT_TRUE(Valor(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM KESTO_PCP.LOTE_ENTRADA "
                                   "WHERE ID_LOTE_ENTRADA = 990001"))
                  .IsClear());
}

TEST_F(EnderecamentoPalletTest, EveryOpenOfTheReaderEndsPacketsWithCrLf) {
  Pallet(1);
  Pallet(2);
  Abrir();
  EXPECT_TRUE(vistos.isEmpty()) << vistos.value(0);
  EXPECT_TRUE(form->ComPort3->Connected());
  EXPECT_EQ(form->ComDataPacketLeitor->StopString, u"\r\n") << "the station's CHR(3) is replaced";
  // With a serial reader the barcode edit is locked, and the manual button is offered in its
  // place.
  EXPECT_FALSE(form->pnlCodBar->Enabled());
  EXPECT_TRUE(form->B_CodBarManual->Visible());
  EXPECT_TRUE(form->SpeedButton3->Visible());
  Ler("E103");
  Ler("P1");
  EXPECT_EQ(EnderecoDo(1).AsInteger(), 103);

  // F8: the set-up dialog, the settings into PORT.INI, the port open again
  // with CR LF whatever the packet held before.
  form->ComDataPacketLeitor->StopString = QStringLiteral("#");
  // Accepts the dialog without changing anything; the settings are then stored and the port is
  // opened again with them.
  script.ExpectForm<TComSetupDialog>([](TComSetupDialog& d) { d.SetModalResult(mrOk); });
  ui::PressKey(form, Qt::Key_F8);
  EXPECT_TRUE(form->ComPort3->Connected());
  EXPECT_EQ(form->ComDataPacketLeitor->StopString, u"\r\n");
  // The file lands in the test's own folder because TMPDIR was redirected before the form was
  // created.
  EXPECT_TRUE(QFile::exists(pasta.tmp.path() + QStringLiteral("/QUORVANE/PORT.INI")));
  // Reading another label proves that the reopened port works, beyond the property checks above.
  Ler("P2");
  EXPECT_EQ(EnderecoDo(2).AsInteger(), 103);

  // Manual entry goes the same way.
  Pallet(3);
  // The blanks around the label must be trimmed, so " P3 " is taken as P3. The address from before
  // is still held.
  script.ExpectInput(QStringLiteral(" P3 ")).Title(QStringLiteral("Código de Barras - Manual"));
  form->B_CodBarManual->Click();
  EXPECT_EQ(EnderecoDo(3).AsInteger(), 103);
  form->Close();
  // Closing the form has to let go of the port so that it can be opened again.
  EXPECT_FALSE(form->ComPort3->Connected());
  EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(EnderecamentoPalletTest, ABusyReaderPortSaysSo) {
  // Made before Abrir(), because the other port object needs the device and must hold it by the
  // time the form tries to open it.
  leitor = std::make_unique<PtyDevice>(QStringLiteral("COM5"));
  TComPort outro(nullptr, QStringLiteral("Outro"));
  outro.SetPort(QStringLiteral("COM5"));
  outro.Open();
  Abrir();
  // One dialog for one fault: the form's, not the port warning before it.
  EXPECT_EQ(vistos, (QList<Visto>{{"principal", "Não foi possível iniciar o leitor na porta: COM5"}}));
  EXPECT_FALSE(form->ComPort3->Connected());
  // The clerk can still work without the reader, by typing the label.
  EXPECT_TRUE(form->B_CodBarManual->Visible());
}

TEST_F(EnderecamentoPalletTest, TheFramesF7OpensTheFormModallyAndReleasesIt) {
  // A keyboard station opens no serial port, so this test needs no device. Abrir() is not used
  // because the frame itself creates the form.
  Estacao("L");
  Pallet(1);
  auto* embute = TForm::Create<TForm>(nullptr);
  auto* frame = new TF_FramePaletizar(embute);
  bool aberto = false;
  // The callback runs while the form is open, the one moment at which its owner and modal state
  // can be seen. It starts in operation "E" and is closed from here, or the click below would not
  // return.
  script.ExpectForm<TF_EnderecamentoPallet>([&](TF_EnderecamentoPallet& f) {
    aberto = f.Owner() == frame && f.Modal() && f.rgOperacao->Value() == u"E";
    f.SetModalResult(mrOk);
  });
  frame->btnEnderecarPallet->Click();
  EXPECT_TRUE(aberto);
  // The frame owned the form, so a form that was hidden but not freed would still be found among
  // its children.
  EXPECT_TRUE(frame->findChildren<TF_EnderecamentoPallet*>().isEmpty());
  embute->Free();
}

// Pallets allocated into a "U", a "C" and an "L" address are each found by
// the lookup F2 opens; a pallet taken out of its address is not.
TEST_F(EnderecamentoPalletTest, F2FindsThePalletsOfEveryKindOfAddress) {
  for (int p = 1; p <= 3; ++p) Pallet(p);
  Abrir();
  for (const char* passo : {"E101", "P1", "E102", "P2", "E103", "P3"}) Ler(QString::fromLatin1(passo));
  // Address 102 is marked as taken with one pallet although it has room for four, and so is the
  // free address 103. Address 108 is in the list from the start, because the fixture marks it.
  EXPECT_EQ(Estado(), QStringLiteral("1@101/1 2@102/1 3@103/1 alocado 101 alocado 102 alocado 103 alocado 108"));
  auto consulta = [&](int pallet) {
    QStringList enderecos;
    // Registered before F2 is pressed. The variables captured by reference stay valid because the
    // lookup opens and closes within that key press.
    script.ExpectForm<TF_ConsultaPallet>([&](TF_ConsultaPallet& c) {
      // Typing and leaving the field applies the filter before the rows are read; 0 lists all
      // allocated pallets.
      Preenche(c.NumEdit1, QString::number(pallet));
      for (c.Q_Pallet->First(); !c.Q_Pallet->Eof(); c.Q_Pallet->Next())
        enderecos << c.Q_Pallet->FieldByName(QStringLiteral("ENDERECO"))->AsString();
      ui::PressKey(&c, Qt::Key_F2);
    });
    ui::PressKey(form, Qt::Key_F2);
    // Sorted so that the comparison is free of the order of the query.
    enderecos.sort();
    return enderecos;
  };
  EXPECT_EQ(consulta(0), (QStringList{"A U01", "B C02", "C L03"}));
  EXPECT_EQ(consulta(3), QStringList{"C L03"}) << "the free address's pallet";
  EXPECT_EQ(consulta(2), QStringList{"B C02"}) << "the collective address's pallet";

  ui::PressKey(form, Qt::Key_F7);  // "Saída"
  Ler("E103");
  Ler("P3");
  // Releasing pallet 3 clears both its address and its room, giving "3@/", and address 103 is free
  // again because no pallet is left in it.
  EXPECT_EQ(Estado(), QStringLiteral("1@101/1 2@102/1 3@/ alocado 101 alocado 102 alocado 108"));
  EXPECT_EQ(consulta(0), (QStringList{"A U01", "B C02"}));
  // The pallet still exists but has no address, so asking for it by number finds nothing.
  EXPECT_EQ(consulta(3), QStringList{});
  EXPECT_TRUE(vistos.isEmpty()) << vistos.value(0);
  EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

}  // namespace
