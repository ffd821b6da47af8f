#include <QtTest>

class TestShareBrowser : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(TestShareBrowser)
#include "test_share_browser.moc"
