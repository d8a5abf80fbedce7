#include "platform/ui/Sounds.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "platform/rtl/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"

namespace {
// Plays `path` on `effect`, ignoring every error of the player.
void PlayOn(QSoundEffect& effect, const QString& path) {
  try {
    effect.setSource(QUrl::fromLocalFile(path));
    effect.play();
  } catch (...) {
    // A sound is only a cue: a player that fails must never stop the work it accompanies.
  }
}
}  // namespace

void Beep() {
  if (ui::DialogService::Instance().Scripted()) {
    ui::DialogService::Instance().RecordSound(QString());
    return;
  }
  QApplication::beep();
}

void PlaySoundOrBeep(const QString& fileName) {
  if (!Application().IsMainThread()) {
    Synchronize([fileName] { PlaySoundOrBeep(fileName); });
    return;
  }
  const QString path = MapWindowsPath(fileName);
  if (fileName.isEmpty() || !QFileInfo(path).isFile()) {
    Beep();
    return;
  }
  if (ui::DialogService::Instance().Scripted()) {
    ui::DialogService::Instance().RecordSound(path);
    return;
  }
  static QSoundEffect* shared = new QSoundEffect(qApp);
  PlayOn(*shared, path);
}

TMediaPlayer::TMediaPlayer(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

TMediaPlayer::~TMediaPlayer() = default;

void TMediaPlayer::PlayOrBeep() {
  if (!Application().IsMainThread()) {
    Synchronize([this] { PlayOrBeep(); });
    return;
  }
  const QString path = MapWindowsPath(FileName);
  Enabled = !FileName.isEmpty() && QFileInfo(path).isFile();
  if (!Enabled) {
    Beep();
    return;
  }
  if (ui::DialogService::Instance().Scripted()) {
    ui::DialogService::Instance().RecordSound(path);
    return;
  }
  if (!effect_) effect_ = std::make_unique<QSoundEffect>();
  PlayOn(*effect_, path);
}

void TMediaPlayer::Stop() {
  if (effect_) effect_->stop();
}
