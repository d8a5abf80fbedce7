// The printer port choice in ".\PORT.INI" of the current folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "labels/U_PortaImpressao.h"
#include "ui/UiTestSupport.h"

namespace {

// Runs the port dialog and the PORT.INI writer in a throwaway current folder, because the file is
// looked up relative to it. Escreve and Arquivo reach the same file by its full path, so a test
// can prepare and inspect it without going through the code under test. The constructor notes the
// old folder before switching, and the destructor switches back before the temporary folder is
// removed with the members.
class PortaImpressaoTest : public ::testing::Test {
 protected:
  PortaImpressaoTest() : anterior(QDir::currentPath()) { QDir::setCurrent(pasta.path()); }
  ~PortaImpressaoTest() override { QDir::setCurrent(anterior); }
  // The marker tells a missing or unreadable file apart from an empty one.
  QByteArray Arquivo() const {
    QFile f(pasta.filePath(QStringLiteral("PORT.INI")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  void Escreve(const QByteArray& texto) const {
    QFile f(pasta.filePath(QStringLiteral("PORT.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
  }
  QTemporaryDir pasta;
  QString anterior;
};

TEST_F(PortaImpressaoTest, ShowReadsThePortAndOkWritesTheWholeFileAsOneLine) {
  struct Caso {
    QByteArray arquivo;
    QString porta;
  };
  // The value ends at the line break and loses the blanks around it, a last line without a break
  // still counts, and a bare key gives an empty text.
  for (const Caso& c : {Caso{"[PORTA]    LPT3   \r\n[LEITOR]\r\nBaudRate=9600\r\n", "LPT3"},
                        Caso{"[PORTA] \\\\servidor\\zebra", "\\\\servidor\\zebra"}, Caso{"[PORTA]", ""}}) {
    Escreve(c.arquivo);
    ScriptedUi script;
    auto* form = TForm::Create<TF_PortaImpressao>(nullptr);
    form->Show();
    EXPECT_EQ(form->cbPorta->Text(), c.porta);
    form->Free();
  }

  ScriptedUi script;
  auto* form = TForm::Create<TF_PortaImpressao>(nullptr);
  form->Show();
  form->cbPorta->SetText(QStringLiteral("LPT2"));
  ui::UserClick(form->b_OK);
  EXPECT_EQ(Arquivo(), QByteArray("[PORTA] LPT2"));  // the reader's settings go, as they always did
  EXPECT_EQ(PortaArquivoIni(), QStringLiteral("LPT2"));
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"PORT.INI"});  // no temporary left
  form->Free();
}

TEST_F(PortaImpressaoTest, NoChoiceIsRefusedAndAFailedWriteRaisesAndLeavesNoTemporary) {
  Escreve("[PORTA] COM1");
  {
    ScriptedUi script;
    auto* form = TForm::Create<TF_PortaImpressao>(nullptr);
    form->Show();
    form->cbPorta->SetText(QString());
    script.ExpectMessage(mrOk).Text(QStringLiteral("A porta de impressão não foi selecionada!"));
    ui::UserClick(form->b_OK);
    form->Free();
  }
  // The refused OK must not touch the file, so the old port is still there.
  EXPECT_EQ(Arquivo(), QByteArray("[PORTA] COM1"));
  // A PORT.INI that cannot be replaced (a folder stands there): the write
  // fails with its error, leaves what stood there and no temporary file.
  QDir().mkdir(pasta.filePath(QStringLiteral("sub")));
  QDir::setCurrent(pasta.filePath(QStringLiteral("sub")));
  QDir().mkdir(QStringLiteral("PORT.INI"));
  // The name is relative, so the folder switch above is what aims the write at the blocked
  // PORT.INI.
  EXPECT_THROW(GravaPortaArquivoIni(QStringLiteral("LPT1")), EFOpenError);
  EXPECT_TRUE(QFileInfo(QStringLiteral("PORT.INI")).isDir());
  EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList());
  QDir::setCurrent(pasta.path());
}

}  // namespace
