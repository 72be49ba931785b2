// The program entry.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pivra");
    QMainWindow window;
    window.setObjectName("MDIForm1");
    window.setWindowTitle(QString::fromUtf8(" Pivra 8 - Contabilità Ordavena  "));
    auto *area = new QMdiArea(&window);
    area->setObjectName("mdiArea");
    window.setCentralWidget(area);
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
