// Placeholder, replaced by the real tests.
#include <QtTest>

class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not built yet"); }
};

QTEST_MAIN(TestInstaller)
#include "test_installer.moc"
