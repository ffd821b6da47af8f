// The offline gate with the real web engine running in the process (as in talvek-web), for
// test_net_gate_hosts: a page uploads 16 MB to the other host's slow reader and the switch
// comes in the middle ("page-upload"); a page asks for names online, then offline
// ("page-lookups"); or, with a page shown, one of the rows of tests/net/GateProbeRows.h
// runs beside the engine. Lines as gate_probe prints them.
#include "browser/WebView.h"
#include "net/Offline.h"
#include "tests/net/GateProbeRows.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <thread>

using namespace talvek;
using browser::WebView;
using browser::WebViewFactory;

namespace {

// After ms, on the window thread.
void later(int ms, std::function<void()> then) { QTimer::singleShot(ms, qApp, std::move(then)); }

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString row = args.value(0);
    QWidget window;
    window.resize(400, 300);
    std::unique_ptr<WebView> view(WebViewFactory::inProcess().create(&window));
    if (!view) {
        gate_probe::say("no web view");
        return 1;
    }
    view->widget()->setGeometry(0, 0, 400, 300);
    QObject::connect(view.get(), &WebView::loadFinished, [](bool ok) { gate_probe::say(ok ? "loaded" : "not loaded"); });
    window.show();
    int result = 0;
    std::thread rowThread;
    if (row == QLatin1String("page-upload")) {
        // The upload starts with the page; the switch comes two seconds later.
        view->setHtml(QStringLiteral("<html><body><p>Hochladen</p><script>"
                                     "fetch('http://%1/hoch', {method: 'POST', mode: 'no-cors',"
                                     " body: new Uint8Array(16 * 1024 * 1024)}).catch(() => {});"
                                     "</script></body></html>")
                          .arg(args.value(1)),
                      QUrl(QStringLiteral("http://%1/").arg(args.value(1))));
        later(2000, [] {
            gate_probe::say("switched " + std::to_string(gate_probe::now()));
            net::setOffline(true);
        });
        later(5000, [] { qApp->quit(); });
    } else if (row == QLatin1String("page-lookups")) {
        // Online, one name (the test hears it asked); offline, a page of names.
        const QString domain = args.value(1);
        view->load(QUrl(QStringLiteral("http://online-engine.%1/").arg(domain)));
        later(3000, [&view, domain] {
            gate_probe::say("switched " + std::to_string(gate_probe::now()));
            net::setOffline(true);
            view->setHtml(QStringLiteral("<html><head><link rel='dns-prefetch' href='//prefetch.%1'>"
                                         "<link rel='preconnect' href='http://preconnect.%1'></head><body>"
                                         "<img src='http://bild.%1/x.png'><iframe src='http://rahmen.%1/'></iframe>"
                                         "<script>fetch('http://abruf.%1/').catch(() => {});"
                                         "new WebSocket('ws://sockel.%1/');</script></body></html>")
                              .arg(domain),
                          QUrl(QStringLiteral("http://seite.%1/").arg(domain)));
        });
        later(4000, [&view, domain] { view->load(QUrl(QStringLiteral("http://offline-engine.%1/").arg(domain))); });
        later(7000, [] { qApp->quit(); });
    } else {
        // A raw row beside the running engine, on a thread of its own.
        view->setHtml(QStringLiteral("<html><body><p>Seite</p></body></html>"), QUrl());
        std::vector<QByteArray> owned;
        for (int i = 0; i < argc; ++i)
            owned.emplace_back(argv[i]);
        rowThread = std::thread([owned, &result]() mutable {
            std::vector<char *> raw;
            for (QByteArray &a : owned)
                raw.push_back(a.data());
            result = gate_probe::run(int(raw.size()), raw.data());
            QMetaObject::invokeMethod(qApp, [] { qApp->quit(); }, Qt::QueuedConnection);
        });
    }
    app.exec();
    if (rowThread.joinable())
        rowThread.join();
    view.reset();
    return result;
}
