#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrix"));
    QApplication::setApplicationName(QStringLiteral("Kestrix"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Kestrix"));
    w.show();
    return app.exec();
}
