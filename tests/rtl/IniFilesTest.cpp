/*
 * Checks reading and editing of INI files, down to the exact bytes on disk. A test usually writes
 * a file into the fixture's temporary folder, opens it with TIniFile, then queries it or changes
 * it and reads the raw bytes back. Those bytes are read while the TIniFile object still exists, so
 * each change must reach the disk without waiting for the destructor.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  // Leaving the function destroys f, which closes the file, so the bytes are on disk before the
  // caller opens the path.
  QString write(const QByteArray& bytes) {
    QString path = dir.filePath("test.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  QByteArray read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  QTemporaryDir dir;
};

TEST_F(IniFileTest, LooksUpSectionsAndKeysWithoutCase) {
  TIniFile ini(write("; workstation\n[Balanca]\nPorta = COM2 \nVelocidade=9600\nporta=COM9\n[Leitor]\nPorta=\"COM3\"\n"));
  EXPECT_EQ(ini.ReadString("BALANCA", "PORTA", "x"), "COM2");  // trimmed, first of two
  EXPECT_EQ(ini.ReadString("balanca", "velocidade", "x"), "9600");
  EXPECT_EQ(ini.ReadInteger("Balanca", "Velocidade", 0), 9600);
  EXPECT_EQ(ini.ReadString("Leitor", "Porta", "x"), "COM3");  // quotes removed
  EXPECT_EQ(ini.ReadString("Leitor", "Nada", "def"), "def");
  EXPECT_EQ(ini.ReadString("Nada", "Porta", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("Leitor", "Porta", 5), 5);  // not a number
  EXPECT_TRUE(ini.SectionExists("LEITOR"));
  EXPECT_TRUE(ini.ValueExists("leitor", "PORTA"));
  QStringList keys;
  // Key listing keeps file order and both spellings of the repeated key, although ReadString
  // answers only with the first.
  ini.ReadSection("Balanca", keys);
  EXPECT_EQ(keys, (QStringList{"Porta", "Velocidade", "porta"}));
  QStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections, (QStringList{"Balanca", "Leitor"}));
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFile) {
  QString path = write("; comment\r\n[A]\r\nKey=1\r\n\r\n[B]\r\nOther=x\r\n");
  TIniFile ini(path);
  ini.WriteString("a", "KEY", "2");       // existing key, its own spelling kept
  ini.WriteString("A", "New", "n");       // new key at the end of its section
  ini.WriteInteger("C", "Count", 3);      // new section at the end
  // Added lines take the CRLF endings of the file. The new key goes before the blank line that
  // closes its section, and a new section gets a blank line in front.
  EXPECT_EQ(read(path), QByteArray("; comment\r\n[A]\r\nKey=2\r\nNew=n\r\n\r\n[B]\r\nOther=x\r\n\r\n[C]\r\nCount=3\r\n"));
  ini.DeleteKey("B", "other");
  ini.EraseSection("a");
  // Erasing a section also removes its trailing blank line, while deleting the last key leaves the
  // empty [B] in place.
  EXPECT_EQ(read(path), QByteArray("; comment\r\n[B]\r\n\r\n[C]\r\nCount=3\r\n"));
}

TEST_F(IniFileTest, NewFileAndSingleByteText) {
  TIniFile fresh(dir.filePath("new.ini"));
  EXPECT_EQ(fresh.ReadString("S", "K", "none"), "none");
  fresh.WriteBool("S", "K", true);
  EXPECT_TRUE(fresh.ReadBool("S", "K", false));
  EXPECT_EQ(read(dir.filePath("new.ini")), QByteArray("[S]\nK=1\n"));

  // The byte E7 followed by "a" is not valid UTF-8. The literal is split because "a" would
  // otherwise be read as another hex digit of the escape.
  QString path = write("[Mensagem]\nTexto=Balan\xE7" "a\n");  // written by a single-byte program
  TIniFile legacy(path);
  EXPECT_EQ(legacy.ReadString("Mensagem", "Texto", ""), QString::fromUtf8("Balança"));
  legacy.WriteString("Mensagem", "Outro", QString::fromUtf8("Ação"));
  // New text takes the encoding the file already has; adding UTF-8 would leave two encodings in
  // one file.
  EXPECT_EQ(read(path), QByteArray("[Mensagem]\nTexto=Balan\xE7" "a\nOutro=A\xE7\xE3o\n"));
}

TEST_F(IniFileTest, UnwritableFileRaises) {
  // Opening a missing path is no error, as reads fall back to defaults; only the write raises.
  TIniFile ini(dir.filePath("missing-folder/x.ini"));
  EXPECT_THROW(ini.WriteString("S", "K", "v"), EFOpenError);
}

}  // namespace
