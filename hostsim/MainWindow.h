#pragma once
// The host program's main window: it offers every entry point of the plug-in.

#include <QMainWindow>
#include <functional>

class PluginLoader;
class QLabel;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // connection: what the status bar says the host is connected to.
  MainWindow(PluginLoader& plugin, const QString& connection, QWidget* parent = nullptr);

 private:
  // Runs one call into the plug-in and shows what it raised.
  void call(const QString& what, const std::function<void()>& fn);
  PluginLoader& plugin_;
  QLabel* status_ = nullptr;
};
