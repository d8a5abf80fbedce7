#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/Paths.h"

namespace {

TEST(MapWindowsPath, TempDrivesAndWorkingFolder) {
  QTemporaryDir root;
  LibrarySettings::Set("paths/drive_root", root.path());
  EXPECT_EQ(MapWindowsPath("%TEMP%\\QUORVANE\\PORT.INI"), QDir::tempPath() + "/QUORVANE/PORT.INI");
  EXPECT_EQ(MapWindowsPath("c:\\work\\Erro.wav"), root.path() + "/c/work/Erro.wav");
  EXPECT_EQ(MapWindowsPath(".\\PORT.INI"), QDir::currentPath() + "/PORT.INI");
  EXPECT_EQ(MapWindowsPath("PORTIMPRESSORA.INI"), QDir::currentPath() + "/PORTIMPRESSORA.INI");
  EXPECT_EQ(MapWindowsPath("/dev/null"), "/dev/null");

  // An existing file is found whatever case the path uses.
  QDir().mkpath(root.path() + "/c/Work");
  QFile f(root.path() + "/c/Work/Ok.wav");
  f.open(QIODevice::WriteOnly);
  f.close();
  EXPECT_EQ(MapWindowsPath("C:\\WORK\\ok.WAV"), root.path() + "/c/Work/Ok.wav");
  EXPECT_EQ(MapWindowsPath("c:\\work\\Erro.wav"), root.path() + "/c/Work/Erro.wav");
  LibrarySettings::Unset("paths/drive_root");
}

TEST(LibrarySettings, ProgramThenEnvironmentThenFile) {
  QTemporaryDir dir;
  QString file = dir.filePath("quorvane.ini");
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  f.write("[sound]\nfolder=/from/file\n[ports]\nCOM1=/dev/pts/7\n");
  f.close();
  qputenv("QUORVANE_SETTINGS", file.toLocal8Bit());
  EXPECT_EQ(LibrarySettings::Value("ports/COM1"), "/dev/pts/7");
  EXPECT_EQ(LibrarySettings::Value("sound/folder"), "/from/file");
  qputenv("QUORVANE_SOUND_FOLDER", "/from/env");
  EXPECT_EQ(LibrarySettings::Value("sound/folder"), "/from/env");
  LibrarySettings::Set("sound/folder", "/from/program");
  EXPECT_EQ(LibrarySettings::Value("sound/folder"), "/from/program");
  LibrarySettings::Unset("sound/folder");
  qunsetenv("QUORVANE_SOUND_FOLDER");
  EXPECT_EQ(LibrarySettings::Value("sound/folder"), "/from/file");
  EXPECT_EQ(LibrarySettings::Value("ports/LPT9", "none"), "none");
  qunsetenv("QUORVANE_SETTINGS");
}

}  // namespace
