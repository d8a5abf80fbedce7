/*
 * Runs a private CUPS scheduler for tests, with its own folder, configuration and socket, and a
 * backend that stores jobs as files instead of printing them. Start writes the folder, forks the
 * scheduler, points this process's environment at the socket and waits for an answer. Queues are
 * then managed through the CUPS command-line tools, and jobs are read back from each queue's
 * capture folder. A failed start does not throw: its reason is kept and given by the queue calls
 * that come later. Stop ends the scheduler before it removes the folder.
 */
#include "support/CupsTestServer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

namespace {

// Copies the job (the spooled file when given, else standard input) to
// job-<id>.raw in the folder its device URI names, and its title to
// job-<id>.title; the job file appears whole (written aside, then renamed).
// Without arguments it lists itself, as every backend must.
constexpr char kCaptureBackend[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Capture of raw jobs"'
  exit 0
fi
dir="${DEVICE_URI#capture:}"
out="$dir/job-$1.raw"
printf '%s' "$3" > "$dir/job-$1.title"
if [ $# -ge 6 ]; then cat "$6" > "$out.part" || exit 1
else cat > "$out.part" || exit 1
fi
mv "$out.part" "$out"
)";

// The PATH is searched first, then the system folders, since an ordinary user's PATH may leave out
// the sbin ones. The result is empty when neither has the program.
QString findProgram(const QString& name) {
  QString found = QStandardPaths::findExecutable(name);
  if (found.isEmpty()) found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin"});
  return found;
}

// The scheduler's own helper programs (cups-exec runs every backend).
QString schedulerHelpers() {
  for (const char* dir : {"/usr/lib/cups/daemon", "/usr/libexec/cups/daemon"})
    if (QFileInfo::exists(QString::fromLatin1(dir) + "/cups-exec")) return QString::fromLatin1(dir);
  return {};
}

// A file that cannot be opened reads as empty, just like one without content.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a CUPS tool to its end and gives its output, in the C locale: its
// messages are read, and CUPS translates them.
struct ToolRun {
  bool ok = false;
  QString output;
};
ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs = 30000) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C");
  env.insert("LANG", "C");
  p.setProcessEnvironment(env);
  // Error output is merged in, because it goes into the failure messages callers build.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(findProgram(program), args);
  // A tool still running after the timeout is killed when p is destroyed at the end of this
  // function. What it had printed so far is kept.
  const bool finished = p.waitForFinished(timeoutMs);
  ToolRun run;
  run.output = QString::fromLocal8Bit(p.readAll());
  run.ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return run;
}

// A short write counts as a failure. The permissions are set explicitly, so they do not depend on
// the umask.
bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return false;
  f.close();
  return f.setPermissions(permissions);
}

}  // namespace

// The server starts on the first call and stops when the program's static objects are destroyed.
CupsTestServer& CupsTestServer::Shared() {
  static CupsTestServer server;
  return server;
}

CupsTestServer::CupsTestServer() { Start(); }

CupsTestServer::~CupsTestServer() { Stop(); }

bool CupsTestServer::Start() {
  const QString cupsd = findProgram("cupsd");
  if (cupsd.isEmpty()) {
    startFailure_ = "cupsd not found: install cups-daemon (scripts/setup.sh lists it)";
    return false;
  }
  // The client tools are looked up before anything is created, so a missing package is named here
  // and not by some later queue call.
  for (const char* tool : {"lpadmin", "lpstat", "cupsaccept", "cupsreject"}) {
    if (findProgram(tool).isEmpty()) {
      startFailure_ = QStringLiteral("%1 not found: install cups-client (scripts/setup.sh lists it)").arg(tool);
      return false;
    }
  }
  const QString helpers = schedulerHelpers();
  if (helpers.isEmpty()) {
    startFailure_ = "the scheduler's cups-exec was not found under /usr/lib/cups/daemon";
    return false;
  }

  // mkdtemp replaces the X characters in place, so the pattern has to be a writable buffer; the
  // folder's real name is read back from it.
  QByteArray pattern = QDir(QDir::tempPath()).filePath("qv-cups-XXXXXX").toLocal8Bit();
  if (!mkdtemp(pattern.data())) {  // mode 0700
    startFailure_ = QStringLiteral("cannot create a private folder under %1").arg(QDir::tempPath());
    return false;
  }
  // Set as soon as the folder exists, so Stop removes it even when a later step fails.
  root_ = QString::fromLocal8Bit(pattern);
  socket_ = root_ + "/cups.sock";
  QDir dir(root_);
  for (const char* sub : {"etc", "spool", "tmp", "cache", "state", "log", "bin/backend", "capture", "client"}) {
    if (!dir.mkpath(sub)) {
      startFailure_ = QStringLiteral("cannot create %1/%2").arg(root_, sub);
      return false;
    }
  }
  const QString conf = root_ + "/etc/cupsd.conf";
  const QString files = root_ + "/etc/cups-files.conf";
  // The scheduler listens on the socket alone and announces no printers. The policy asks for no
  // authentication on any operation, which lets lpadmin work for the ordinary user who runs the
  // tests.
  const QByteArray cupsdConf = QStringLiteral(
                                   "Listen %1\n"
                                   "LogLevel warn\n"
                                   "Browsing No\n"
                                   "BrowseLocalProtocols none\n"
                                   "DefaultAuthType None\n"
                                   "WebInterface No\n"
                                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                   "<Policy default>\n"
                                   "  JobPrivateAccess default\n  JobPrivateValues default\n"
                                   "  SubscriptionPrivateAccess default\n  SubscriptionPrivateValues default\n"
                                   "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                   "</Policy>\n")
                                   .arg(socket_)
                                   .toLocal8Bit();
  // One arg() call fills all the %1 places. ServerBin points into the private folder, so the
  // scheduler looks for backends there and finds the capture one; DataDir is still the system's.
  const QByteArray filesConf = QStringLiteral(
                                   "ServerRoot %1/etc\n"
                                   "RequestRoot %1/spool\n"
                                   "TempDir %1/tmp\n"
                                   "CacheDir %1/cache\n"
                                   "StateDir %1/state\n"
                                   "ServerBin %1/bin\n"
                                   "DataDir /usr/share/cups\n"
                                   "AccessLog %1/log/access_log\n"
                                   "ErrorLog %1/log/error_log\n"
                                   "PageLog %1/log/page_log\n"
                                   "FileDevice No\n")
                                   .arg(root_)
                                   .toLocal8Bit();
  const auto rw = QFile::ReadOwner | QFile::WriteOwner;
  const auto rwx = rw | QFile::ExeOwner;
  // The link puts the system's helper programs under the private ServerBin, where cups-exec is
  // looked for. The chain stops at the first step that fails.
  if (!writeFile(conf, cupsdConf, rw) || !writeFile(files, filesConf, rw) ||
      !writeFile(root_ + "/bin/backend/capture", kCaptureBackend, rwx) ||
      !QFile::link(helpers, root_ + "/bin/daemon")) {
    startFailure_ = QStringLiteral("cannot write the scheduler's files under %1").arg(root_);
    return false;
  }

  // Everything the child needs is prepared before fork: after it only
  // async-signal-safe calls run.
  const QByteArray program = cupsd.toLocal8Bit(), confArg = conf.toLocal8Bit(), filesArg = files.toLocal8Bit(),
                   out = (root_ + "/log/cupsd.out").toLocal8Bit(), cwd = root_.toLocal8Bit();
  // With -f the scheduler stays in the foreground, so the forked pid is the scheduler itself. If
  // it detached, the waiting loop below would take that for an exit.
  char* const argv[] = {const_cast<char*>("cupsd"), const_cast<char*>("-f"), const_cast<char*>("-c"),
                        const_cast<char*>(confArg.constData()), const_cast<char*>("-s"),
                        const_cast<char*>(filesArg.constData()), nullptr};
  const pid_t pid = fork();
  if (pid < 0) {
    startFailure_ = "fork failed";
    return false;
  }
  if (pid == 0) {
    // On Linux this signal follows the thread that forked, not the whole process: the first call
    // to Shared() has to come from a thread that lasts as long as the server is needed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // no scheduler outlives its test program
    const int fd = open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
    // _exit skips the exit handlers and buffered output inherited from the test program, which
    // would otherwise run and be written twice.
    if (chdir(cwd.constData()) != 0) _exit(126);
    execv(program.constData(), argv);
    _exit(127);
  }
  pid_ = pid;

  // Tools started later inherit these variables, so they talk to this scheduler and not to the
  // machine's. The client folder stays empty, which keeps system-wide client settings out.
  setenv("CUPS_SERVER", socket_.toLocal8Bit().constData(), 1);
  setenv("CUPS_SERVERROOT", (root_ + "/client").toLocal8Bit().constData(), 1);
  // Either variable would name a default printer ahead of the scheduler's own default.
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  cupsSetServer(nullptr);  // this thread reads CUPS_SERVER afresh

  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::seconds(20);
  while (clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child has been reaped, so its pid is forgotten and Stop cannot signal an unrelated
      // process that gets the same number. The status reported is the raw wait status: exit code
      // 127 shows as 127 * 256 = 32512.
      pid_ = -1;
      startFailure_ = QStringLiteral("cupsd exited at start (status %1): %2\n%3")
                          .arg(status)
                          .arg(QString::fromLocal8Bit(readFile(root_ + "/log/cupsd.out")), ErrorLogTail());
      return false;
    }
    // The socket file can be there before the scheduler answers, so lpstat has to confirm it. A
    // check begun just before the deadline may add up to 5 s.
    if (QFileInfo::exists(socket_)) {
      const ToolRun lpstat = runTool("lpstat", {"-r"}, 5000);
      if (lpstat.ok && lpstat.output.contains("scheduler is running")) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The child may still be running here. Its pid is kept, so Stop ends it.
  startFailure_ = "cupsd did not answer on " + socket_ + " within 20 s\n" + ErrorLogTail();
  return false;
}

void CupsTestServer::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // The scheduler gets 5 s to end by itself, then it is killed and waited for without a limit,
    // so no zombie is left. An error from waitpid ends the loop as well.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
  }
  // Done once the scheduler is gone, so nothing is written into the folder while it is removed.
  // Clearing the name makes a second Stop do nothing.
  if (!root_.isEmpty()) {
    std::error_code ignored;
    std::filesystem::remove_all(root_.toStdString(), ignored);
    root_.clear();
  }
}

QString CupsTestServer::ErrorLogTail() const {
  // Without a log file the list is empty and the heading stands alone.
  QStringList lines = QString::fromLocal8Bit(readFile(root_ + "/log/error_log")).split('\n', Qt::SkipEmptyParts);
  if (lines.size() > 20) lines = lines.mid(lines.size() - 20);
  return "cupsd error log:\n" + lines.join('\n');
}

bool CupsTestServer::Run(const QString& program, const QStringList& args) {
  if (!Running()) {
    lastError_ = "the CUPS test server is not running: " + startFailure_;
    return false;
  }
  const ToolRun run = runTool(program, args);
  if (!run.ok) {
    lastError_ = QStringLiteral("%1 %2 failed: %3\n%4").arg(program, args.join(' '), run.output, ErrorLogTail());
    return false;
  }
  // A success clears the text, so lastError_ describes the latest call and not an older failure.
  lastError_.clear();
  return true;
}

QString CupsTestServer::CaptureDir(const QString& queue) const { return root_ + "/capture/" + queue; }

bool CupsTestServer::AddQueue(const QString& name) {
  // The folder has to exist before a job comes: the backend writes into it but does not create it.
  if (!QDir().mkpath(CaptureDir(name))) {
    lastError_ = "cannot create " + CaptureDir(name);
    return false;
  }
  // The part before the colon selects the backend, and the backend strips it to find its folder.
  // -E has to follow -p: there it enables the queue and lets it accept jobs, while ahead of -p it
  // would ask for encryption.
  return Run("lpadmin", {"-p", name, "-v", "capture:" + CaptureDir(name), "-E"});
}

bool CupsTestServer::RemoveQueue(const QString& name) { return Run("lpadmin", {"-x", name}); }

QString CupsTestServer::DefaultDestination() {
  if (!Running()) return {};
  const QString out = runTool("lpstat", {"-d"}).output.trimmed();
  const QString marker = "system default destination: ";
  // lpstat prints another sentence when there is no default, which gives an empty name here.
  return out.startsWith(marker) ? out.mid(marker.size()).trimmed() : QString();
}

bool CupsTestServer::SetDefault(const QString& name) {
  if (!name.isEmpty()) return Run("lpadmin", {"-d", name});
  // The scheduler keeps a default until that queue goes: the queue is put
  // back under the same name and device, as a queue that is not the default.
  const QString current = DefaultDestination();
  if (current.isEmpty()) return true;
  // Jobs captured earlier stay, since the folder is not removed with the queue. A queue that was
  // rejecting jobs accepts them again afterwards.
  return RemoveQueue(current) && AddQueue(current);
}

bool CupsTestServer::RejectJobs(const QString& name, const QString& reason) {
  return Run("cupsreject", {"-r", reason, name});
}

bool CupsTestServer::AcceptJobs(const QString& name) { return Run("cupsaccept", {name}); }

// The captured jobs' files, by job id.
std::map<int, QString> CupsTestServer::JobFiles(const QString& queue) const {
  std::map<int, QString> byId;
  const QDir dir(CaptureDir(queue));
  for (const QString& file : dir.entryList({"job-*.raw"}, QDir::Files)) {
    bool ok = false;
    // job-12.raw has 10 characters, so 10 - 8 = 2 are taken from position 4, giving 12. Keyed by
    // number, job 2 comes before job 10, which sorting by name would reverse. The pattern leaves
    // out the .part files of jobs still being written.
    const int id = file.mid(4, file.size() - 8).toInt(&ok);
    if (ok) byId[id] = dir.filePath(file);
  }
  return byId;
}

QList<QByteArray> CupsTestServer::Jobs(const QString& queue) const {
  QList<QByteArray> jobs;
  for (const auto& [id, path] : JobFiles(queue)) jobs << readFile(path);
  return jobs;
}

QStringList CupsTestServer::JobTitles(const QString& queue) const {
  QStringList titles;
  // The backend writes the title before the job file gets its final name, so a listed job already
  // has one. A title that cannot be read gives an empty entry, which keeps this list in step with
  // Jobs.
  for (const auto& [id, path] : JobFiles(queue))
    titles << QString::fromUtf8(readFile(path.left(path.size() - 4) + ".title"));
  return titles;
}

// Looks again every 25 ms. On a timeout it returns what has arrived, which may be fewer than
// count, and more than count is possible too, so the caller has to check the size.
QList<QByteArray> CupsTestServer::WaitForJobs(const QString& queue, int count, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  QList<QByteArray> jobs = Jobs(queue);
  while (jobs.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    jobs = Jobs(queue);
  }
  return jobs;
}

void CupsTestServer::ClearJobs(const QString& queue) {
  QDir dir(CaptureDir(queue));
  // The pattern takes the titles and unfinished .part files as well, so call this once the
  // expected jobs have arrived: a job still being written would lose its file.
  for (const QString& file : dir.entryList({"job-*"}, QDir::Files)) dir.remove(file);
}
