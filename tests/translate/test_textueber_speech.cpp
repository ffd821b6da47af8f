// Placeholder, replaced by the real tests.
#include <QtTest>

class TestTextueberSpeech : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not built yet"); }
};

QTEST_MAIN(TestTextueberSpeech)
#include "test_textueber_speech.moc"
