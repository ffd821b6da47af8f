// The comparison program of the browser's open benchmark: a bare Qt WebEngine view in a
// window of its own, nothing else, set up as Qt asks of a program that shows web views
// (OpenGL contexts shared, set before the application object). It shows the page named by
// its argument and takes the page's title as the window's name, as the talking browser
// does, so that the benchmark sees both reach the first page in the same way.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine cannot start its sandbox as root (the suite's programs decide the same).
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWebEngineView view;
    view.resize(794, 487); // the talking browser's page area as designed (11910 x 7305 twips)
    QObject::connect(&view, &QWebEngineView::titleChanged, &view, &QWidget::setWindowTitle);
    view.load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
