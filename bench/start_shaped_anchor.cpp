// The second anchor of the start benchmark: a plain Qt 6 Widgets program with
// the shape of the program's main window and none of the program's code. Its
// start, set beside the bare window's, is what Qt itself costs for a window
// of that shape; what the program takes beyond it is the program's own.
//
// The shape follows the program's first window on the benchmark's offscreen
// screen: its size, 7 menus (2 of them with a sub-menu) holding 85 commands,
// 5 tool bars with 74 icons of 24 px cut from one picture (and the bars'
// separators, labels and edits), a status bar of 9 panes and a hidden
// progress bar, a dock on the right holding a tab widget (the layer grid, a
// page of a few dozen settings controls, a file list) above a group of
// buttons, and a second dock, closed, holding a list. Captions are Chinese
// and drawn in the same CJK faces, as the program shows them here.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Caption(const char* stem, int n) {
  return QString::fromUtf8(stem) + QString::number(n);
}

// All the bars' icons in one picture, cut into 24 px squares.
QImage IconAtlas(int count) {
  QImage atlas(24 * count, 24, QImage::Format_ARGB32);
  atlas.fill(Qt::transparent);
  QPainter p(&atlas);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < count; ++i) {
    p.setPen(QColor::fromHsv((i * 37) % 360, 200, 150));
    p.setBrush(QColor::fromHsv((i * 53) % 360, 160, 230));
    p.drawRoundedRect(QRectF(i * 24 + 3.5, 3.5, 17, 17), 4, 4);
  }
  return atlas;
}

void AddMenus(QMenuBar* bar) {
  // Commands of each menu and of its sub-menu: with the separators and the
  // sub-menus' own entries, 85 in all.
  const int commands[][2] = {{12, 5}, {13, 0}, {9, 0}, {8, 0}, {12, 4}, {9, 0}, {2, 0}};
  const char* titles[] = {"文件(&F)", "编辑(&E)", "查看(&V)", "设置(&S)",
                          "绘图(&D)", "加工(&P)", "帮助(&H)"};
  int command = 0;
  const auto fill = [&command](QMenu* menu, int count) {
    for (int i = 0; i < count; ++i) {
      if (i > 0 && i % 5 == 0) menu->addSeparator();
      menu->addAction(Caption("命令", ++command));
    }
  };
  for (int m = 0; m < 7; ++m) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(titles[m]));
    fill(menu, commands[m][0]);
    if (commands[m][1] > 0) fill(menu->addMenu(Caption("子菜单", m)), commands[m][1]);
  }
}

struct BarShape {
  Qt::ToolBarArea area;
  int icons;
  int separators;
  int edits;  // each with its label before it
};

void AddBars(QMainWindow& window) {
  const BarShape bars[] = {{Qt::TopToolBarArea, 14, 3, 0},
                           {Qt::BottomToolBarArea, 16, 0, 0},
                           {Qt::BottomToolBarArea, 12, 1, 0},
                           {Qt::TopToolBarArea, 13, 0, 4},
                           {Qt::LeftToolBarArea, 19, 2, 0}};
  int total = 0;
  for (const BarShape& b : bars) total += b.icons;
  const QImage atlas = IconAtlas(total);
  int icon = 0;
  int number = 0;
  for (const BarShape& b : bars) {
    auto* bar = new QToolBar(Caption("工具栏", ++number), &window);
    bar->setIconSize(QSize(24, 24));
    window.addToolBar(b.area, bar);
    const int step = b.icons / (b.separators + 1);
    int separators = 0;
    for (int i = 0; i < b.icons; ++i, ++icon) {
      if (i > 0 && i % step == 0 && separators < b.separators) {
        bar->addSeparator();
        ++separators;
      }
      const QIcon picture(QPixmap::fromImage(atlas.copy(icon * 24, 0, 24, 24)));
      bar->addAction(picture, Caption("按钮", icon))->setToolTip(Caption("提示", icon));
    }
    for (int i = 0; i < b.edits; ++i) {
      bar->addWidget(new QLabel(i % 2 == 0 ? "X:" : "Y:", bar));
      auto* edit = new QLineEdit("0.000", bar);
      edit->setFixedWidth(80);
      bar->addWidget(edit);
    }
    if (b.edits > 0) bar->addWidget(new QLineEdit(bar));
  }
}

void AddStatus(QStatusBar* status) {
  status->addWidget(new QLabel(QString::fromUtf8("就绪"), status), 1);
  auto* progress = new QProgressBar(status);
  progress->setVisible(false);
  status->addWidget(progress);
  for (int i = 0; i < 8; ++i) {
    QWidget* pane = nullptr;
    if (i == 1) {
      auto* button = new QPushButton(QString::fromUtf8("设备未连接"), status);
      button->setFlat(true);
      QPalette yellow = button->palette();
      yellow.setColor(QPalette::Button, Qt::yellow);
      yellow.setColor(QPalette::ButtonText, Qt::red);
      button->setPalette(yellow);
      button->setAutoFillBackground(true);
      pane = button;
    } else {
      pane = new QLabel(Caption("状态", i), status);
    }
    pane->setFixedWidth(i == 1 ? 168 : 100);
    status->addPermanentWidget(pane);
  }
}

// The layer grid: a row per layer, its colour, mode, speed, power and output.
QWidget* LayerPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QTreeWidget(page);
  grid->setRootIsDecorated(false);
  grid->setHeaderLabels({QString::fromUtf8("层"), QString::fromUtf8("模式"),
                         QString::fromUtf8("速度"), QString::fromUtf8("功率"),
                         QString::fromUtf8("输出")});
  auto* row = new QTreeWidgetItem(grid, {"", QString::fromUtf8("切割"), "150.00", "30.0", ""});
  row->setBackground(0, Qt::black);
  row->setCheckState(4, Qt::Checked);
  layout->addWidget(grid);
  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) buttons->addWidget(new QPushButton(Caption("层", i), page));
  layout->addLayout(buttons);
  return page;
}

// A page of a few dozen settings controls.
QWidget* SettingsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (int g = 0; g < 3; ++g) {
    auto* group = new QGroupBox(Caption("分组", g), page);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 3; ++i) {
      grid->addWidget(new QCheckBox(Caption("选项", g * 3 + i), group), i, 0);
      grid->addWidget(new QLabel(Caption("参数", g * 3 + i), group), i, 1);
      if (i == 1) {
        auto* combo = new QComboBox(group);
        combo->addItems({Caption("方式", 1), Caption("方式", 2), Caption("方式", 3)});
        grid->addWidget(combo, i, 2);
      } else {
        grid->addWidget(new QLineEdit("0", group), i, 2);
      }
    }
    grid->addWidget(new QPushButton(Caption("设置", g), group), 3, 2);
    layout->addWidget(group);
  }
  layout->addWidget(new QSlider(Qt::Horizontal, page));
  return page;
}

QWidget* FilePage() {
  auto* list = new QTreeWidget;
  list->setHeaderLabels({QString::fromUtf8("文件"), QString::fromUtf8("大小")});
  return list;
}

QWidget* WorkPane() {
  auto* pane = new QWidget;
  auto* layout = new QVBoxLayout(pane);
  auto* tabs = new QTabWidget(pane);
  tabs->addTab(LayerPage(), QString::fromUtf8("图层"));
  tabs->addTab(SettingsPage(), QString::fromUtf8("路径"));
  tabs->addTab(FilePage(), QString::fromUtf8("文件"));
  layout->addWidget(tabs, 1);
  auto* control = new QGroupBox(QString::fromUtf8("设备控制"), pane);
  auto* grid = new QGridLayout(control);
  for (int i = 0; i < 6; ++i) grid->addWidget(new QPushButton(Caption("控制", i), control), i / 3, i % 3);
  for (int i = 0; i < 8; ++i) grid->addWidget(new QPushButton(Caption("点", i), control), 2 + i / 4, i % 4);
  grid->addWidget(new QLineEdit(control), 4, 0, 1, 2);
  layout->addWidget(control);
  // The pane is as narrow as the program's: what does not fit is cut.
  pane->setMinimumSize(240, 400);
  return pane;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  QFont font;
  font.setFamilies({"WenQuanYi Zen Hei", "AR PL UMing CN"});
  window.setFont(font);
  window.setWindowTitle(QString::fromUtf8("无标题"));
  window.resize(796, 796);
  auto* view = new QWidget(&window);
  view->setAutoFillBackground(true);
  view->setPalette(QPalette(Qt::white));
  window.setCentralWidget(view);
  AddMenus(window.menuBar());
  AddBars(window);
  AddStatus(window.statusBar());
  auto* work = new QDockWidget(QString::fromUtf8("工作"), &window);
  work->setWidget(WorkPane());
  window.addDockWidget(Qt::RightDockWidgetArea, work);
  window.resizeDocks({work}, {263}, Qt::Horizontal);
  auto* order = new QDockWidget(QString::fromUtf8("手动排序"), &window);
  order->setWidget(new QListWidget(order));
  window.addDockWidget(Qt::LeftDockWidgetArea, order);
  order->hide();
  window.show();
  return QApplication::exec();
}
