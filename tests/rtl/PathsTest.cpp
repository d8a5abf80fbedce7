/*
 * Checks how Windows paths and port names turn into Linux ones, which source of a library setting
 * wins, and how the temporary and private folders are determined. Path and port mapping both
 * consult LibrarySettings, so the tests steer them through settings or environment variables. Both
 * belong to the whole process, so a test must remove or restore what it sets before it ends, or
 * later mappings would change.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include "platform/rtl/Paths.h"

namespace {

TEST(MapWindowsPath, TempDrivesAndWorkingFolder) {
  QTemporaryDir root;
  // A drive letter becomes a lower-case folder below this root, so "c:\work" maps to
  // "<root>/c/work". Relative names are resolved against the current folder instead.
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
  // The same input gave "/c/work" above, before the folder existed. Existing parts take their
  // spelling from the disk, while the missing file name keeps the one given, so a remembered
  // result could go stale.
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
  // This variable names the settings file, in which "ports/COM1" means key COM1 of section
  // [ports].
  qputenv("QUORVANE_SETTINGS", file.toLocal8Bit());
  EXPECT_EQ(LibrarySettings::Value("ports/COM1"), "/dev/pts/7");
  EXPECT_EQ(LibrarySettings::Value("sound/folder"), "/from/file");
  // The variable for a key is the prefix QUORVANE_ and the key in upper case with "_" for the
  // slash.
  qputenv("QUORVANE_SOUND_FOLDER", "/from/env");
  EXPECT_EQ(LibrarySettings::Value("sound/folder"), "/from/env");
  LibrarySettings::Set("sound/folder", "/from/program");
  EXPECT_EQ(LibrarySettings::Value("sound/folder"), "/from/program");
  LibrarySettings::Unset("sound/folder");
  qunsetenv("QUORVANE_SOUND_FOLDER");
  // A stronger source only hides the weaker ones: once the program's value and the variable are
  // gone, the file's value shows again.
  EXPECT_EQ(LibrarySettings::Value("sound/folder"), "/from/file");
  EXPECT_EQ(LibrarySettings::Value("ports/LPT9", "none"), "none");
  qunsetenv("QUORVANE_SETTINGS");
}

}  // namespace

namespace {

// Port names as the plant writes them, with and without settings.
TEST(MapPortName, DeviceNamesSettingsAndDefaults) {
  QTemporaryDir dir;
  const QString device = dir.filePath("device");
  // The temporary QFile creates an empty file and closes it at the end of the statement. An
  // ordinary file stands in for the device here.
  QFile(device).open(QIODevice::WriteOnly);
  const QString link = dir.filePath("link-to-device");
  ASSERT_TRUE(QFile::link(device, link));
  LibrarySettings::Set("ports/COM3", link);
  LibrarySettings::Set("ports/COM12", device);
  LibrarySettings::Set("ports/LPT2", "socket://10.0.0.9:9100");
  LibrarySettings::Set("ports/COM7", "cups:Zebra_Expedicao");
  LibrarySettings::Set("paths/drive_root", dir.path());
  // The temporary folder may itself be reached through a link, so the expected path is resolved in
  // the same way as the result.
  const QString canonical = QFileInfo(device).canonicalFilePath();

  // Without a setting the number drops by one: COM20 becomes ttyS19 and LPT1 becomes lp0. Letter
  // case and the "\\.\" prefix do not matter, and values such as "socket:" or "cups:" come back
  // unchanged.
  struct Case {
    const char* name;
    QString expected;
  } cases[] = {
      {"COM3", canonical},  // a link comes back as the device it points to
      {"com3", canonical},
      {"\\\\.\\COM3", canonical},
      {"\\\\.\\com12", canonical},
      {"COM12", canonical},
      {"COM1", "/dev/ttyS0"},
      {"COM20", "/dev/ttyS19"},
      {"COM256", "/dev/ttyS255"},
      {"LPT1", "/dev/usb/lp0"},
      {"lpt3", "/dev/usb/lp2"},
      {"PRN", "/dev/usb/lp0"},
      {"LPT2", "socket://10.0.0.9:9100"},
      {"COM7", "cups:Zebra_Expedicao"},
      {"", ""},
      {"COM0", QDir::currentPath() + "/COM0"},  // no such device: a file name
      {"c:\\work\\label.txt", dir.path() + "/c/work/label.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapPortName(c.name), c.expected) << c.name;

  // PRN has no fixed target: its own setting comes first, then that of LPT1, then the default of
  // LPT1.
  LibrarySettings::Set("ports/LPT1", link);
  EXPECT_EQ(MapPortName("PRN"), canonical) << "PRN follows LPT1";
  LibrarySettings::Set("ports/PRN", "cups:Default");
  EXPECT_EQ(MapPortName("prn"), "cups:Default");
  EXPECT_TRUE(IsPortUrl("SOCKET://host:1") && IsPortUrl("cups:X") && !IsPortUrl("/dev/ttyS0"));
  // The settings a device name is looked up in; a file name has none.
  for (const auto& [name, key] : {std::pair{"lpt1", "ports/LPT1"}, std::pair{" \\\\.\\COM12", "ports/COM12"},
                                  std::pair{"Prn", "ports/PRN"}, std::pair{"COM0", ""}, std::pair{"LPT1.txt", ""},
                                  std::pair{"/dev/usb/lp0", ""}})
    EXPECT_EQ(PortSettingKey(QString::fromLatin1(name)), QString::fromLatin1(key)) << name;
  // A key set anywhere in this test has to be listed here too, or it would stay in force for the
  // tests that follow.
  for (const char* k : {"ports/COM3", "ports/COM12", "ports/LPT2", "ports/COM7", "ports/LPT1", "ports/PRN",
                        "paths/drive_root"})
    LibrarySettings::Unset(k);
}

TEST(MapPortName, SettingsFromTheEnvironment) {
  qputenv("QUORVANE_PORTS_COM4", "/dev/pts/77");
  EXPECT_EQ(MapPortName("COM4"), "/dev/pts/77");
  qunsetenv("QUORVANE_PORTS_COM4");
  // The environment is consulted again on each call, so the default returns as soon as the
  // variable is gone.
  EXPECT_EQ(MapPortName("COM4"), "/dev/ttyS3");
}

TEST(SystemTemporaryFolder, TmpdirAsTheSystemCallGivesIt) {
  const QByteArray saved = qgetenv("TMPDIR");
  // qgetenv returns an empty array both for an unset and for an empty variable, so whether it was
  // set is kept separately.
  const bool had = qEnvironmentVariableIsSet("TMPDIR");
  QString folder = "unchanged";
  qputenv("TMPDIR", "/var/tmp/qv");
  EXPECT_TRUE(SystemTemporaryFolder(folder));
  EXPECT_EQ(folder, "/var/tmp/qv/");
  // Empty is not the same as unset: an empty TMPDIR fails and leaves the output untouched, while
  // an unset one gives "/tmp/".
  qputenv("TMPDIR", "");
  folder = "unchanged";
  EXPECT_FALSE(SystemTemporaryFolder(folder));
  EXPECT_EQ(folder, "unchanged");
  qputenv("TMPDIR", "/" + QByteArray(257, 'x'));  // 259 with the slash: fits
  EXPECT_TRUE(SystemTemporaryFolder(folder));
  // The result, closing slash included, must stay below 260 characters: 1 + 258 + 1 = 260 is
  // refused, while the 259 above pass. The folder's existence is not checked.
  qputenv("TMPDIR", "/" + QByteArray(258, 'x'));
  EXPECT_FALSE(SystemTemporaryFolder(folder));
  qunsetenv("TMPDIR");
  EXPECT_TRUE(SystemTemporaryFolder(folder));
  EXPECT_EQ(folder, "/tmp/");
  if (had) qputenv("TMPDIR", saved);
}

TEST(EnsurePrivateFolder, OwnFolderOnlyNeverALink) {
  QTemporaryDir dir;
  const QString fresh = dir.filePath("a/b/QUORVANE");
  ASSERT_TRUE(EnsurePrivateFolder(fresh));
  // Missing parent folders are created on the way, and the last one must be closed to group and
  // others.
  EXPECT_EQ(QFileInfo(fresh).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);

  const QString wide = dir.filePath("wide");
  QDir().mkpath(wide);
  QFile::setPermissions(wide, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                  QFile::WriteOther | QFile::ExeOther);
  // A folder that is already there and belongs to the user is accepted, but only after its
  // permissions are narrowed.
  EXPECT_TRUE(EnsurePrivateFolder(wide));
  EXPECT_FALSE(QFileInfo(wide).permissions() & QFile::WriteOther) << "narrowed to the owner";

  const QString elsewhere = dir.filePath("elsewhere");
  QDir().mkpath(elsewhere);
  const QString planted = dir.filePath("planted");
  ASSERT_TRUE(QFile::link(elsewhere, planted));
  // The target is an ordinary folder of the same user, so the refusal rests on the link alone.
  EXPECT_FALSE(EnsurePrivateFolder(planted)) << "a link to a folder is not our folder";

  const QString file = dir.filePath("file");
  QFile(file).open(QIODevice::WriteOnly);
  EXPECT_FALSE(EnsurePrivateFolder(file));

  // Giving a folder to another owner takes root rights, so this check runs only then. It also
  // shows that root does not accept a folder it does not own.
  if (::geteuid() == 0) {
    const QString foreign = dir.filePath("foreign");
    QDir().mkpath(foreign);
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 4321, 4321), 0);
    EXPECT_FALSE(EnsurePrivateFolder(foreign)) << "another user's folder";
  }
}

}  // namespace
