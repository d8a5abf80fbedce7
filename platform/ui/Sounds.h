#pragma once
// Sounds: a WAV file is played when it exists, otherwise the system beep
// sounds; errors of the player are ignored, so a missing sound never stops a
// form. File names are written as the system writes them ("c:\work\Erro.wav")
// and mapped to local paths. While the dialog service is scripted, sounds are
// recorded instead of played (the file, or "" for the beep).

#include <QObject>
#include <QString>
#include <memory>

class QSoundEffect;

// Plays the file without waiting, or beeps when it does not exist.
void PlaySoundOrBeep(const QString& fileName);
// The system's default beep.
void Beep();

// The hidden media player of a form.
class TMediaPlayer : public QObject {
  Q_OBJECT
 public:
  explicit TMediaPlayer(QObject* owner = nullptr, const QString& name = {});
  ~TMediaPlayer() override;
  QString FileName;
  bool Enabled = true;
  // When the file exists the player is enabled and plays it (without
  // waiting); otherwise it is disabled and the beep sounds.
  void PlayOrBeep();
  void Stop();

 private:
  std::unique_ptr<QSoundEffect> effect_;
};
