// The anchor of the start benchmark: the smallest Qt 6 Widgets program that
// opens one main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.show();
  return QApplication::exec();
}
