// A Qt generic plugin that the start benchmark loads into the program it
// starts (QT_QPA_GENERIC_PLUGINS=startprobe): it notes when the application
// object exists, when the main window is first shown and when its first paint
// has finished, writes the three monotonic-clock times and the time its
// thread ran to the descriptor named by STARTPROBE_FD (and, asked for, a
// picture of the window) and closes every window. The program itself is not
// changed for the measurement.
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

bool InMainWindow(QObject* o) {
  auto* w = qobject_cast<QWidget*>(o);
  return w != nullptr && qobject_cast<QMainWindow*>(w->window()) != nullptr;
}

class StartProbe : public QObject {
 public:
  StartProbe() : created_(NowNs()) { QCoreApplication::instance()->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && shown_ == 0 && InMainWindow(watched)) shown_ = NowNs();
    if (event->type() == QEvent::Paint && !painting_ && InMainWindow(watched)) {
      painting_ = true;
      // Queued behind the paint that is under way: runs once it is on screen.
      QTimer::singleShot(0, this, [this] { Report(); });
    }
    return false;
  }

 private:
  void Report() {
    // The fourth figure is the time the window's thread itself ran: what
    // the start spent waiting (on a worker, a lock, the disk) is the rest.
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    const long long ran = static_cast<long long>(cpu.tv_sec) * 1'000'000'000LL + cpu.tv_nsec;
    const std::string line = std::to_string(created_) + " " + std::to_string(shown_) + " " +
                             std::to_string(NowNs()) + " " + std::to_string(ran) + "\n";
    // STARTPROBE_SHOT names a file for a picture of the main window as its
    // first paint left it, so that two builds' first windows can be compared.
    if (const char* shot = std::getenv("STARTPROBE_SHOT"))
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) != nullptr && w->isVisible())
          w->grab().save(QString::fromLocal8Bit(shot));
    if (const char* fd = std::getenv("STARTPROBE_FD")) {
      const int out = std::atoi(fd);
      (void)!write(out, line.data(), line.size());
      close(out);
    }
    QApplication::closeAllWindows();
  }

  long long created_;
  long long shown_ = 0;
  bool painting_ = false;
};

}  // namespace

class StartProbePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "start_probe_plugin.json")

 public:
  QObject* create(const QString& key, const QString&) override {
    return key.compare("startprobe", Qt::CaseInsensitive) == 0 ? new StartProbe() : nullptr;
  }
};

#include "start_probe_plugin.moc"
