// Qt's own texts in German, as every program loads them at its start: the catalogues of
// Debian's qt6-translations-l10n are found and loaded, and the program chooser's file
// dialog (Qt's own dialog, the real one) says "Suchen in:" and "Abbrechen". A folder
// without catalogues loads none, and the program goes on.
#include "tests/support/WindowTestEnv.h"
#include "desktop/Language.h"
#include "forms/Dialogs.h"
#include "shell/homeoeffnen.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace talvek;

class TestQtGerman : public QObject {
    Q_OBJECT
private slots:
    void noCataloguesLoadNothing()
    {
        QTemporaryDir empty;
        QCOMPARE(desktop::installGermanQtTexts(empty.path()), QStringList());
        QCOMPARE(desktop::installGermanQtTexts(empty.filePath(QStringLiteral("fehlt"))), QStringList());
        QCOMPARE(QFileDialog::tr("Look in:"), QStringLiteral("Look in:"));
    }

    void chooserFileDialogInGerman()
    {
        QCOMPARE(desktop::installGermanQtTexts(),
                 (QStringList{QStringLiteral("qtbase_de"), QStringLiteral("qtmultimedia_de"), QStringLiteral("qtwebengine_de")}));
        test::WindowTestEnv env;
        QCOMPARE(env.error(), QString());
        SeamInstall<forms::Dialogs> realDialogs(&forms::Dialogs::real());
        shell::homeoeffnen &w = test::showActive<shell::homeoeffnen>();

        // The dialog is modal: it is read, then cancelled, from inside its own loop.
        QString title, lookIn, fileName, cancel;
        bool seen = false;
        std::function<void()> read = [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(20, read);
                return;
            }
            seen = true;
            title = dialog->windowTitle();
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("lookInLabel")))
                lookIn = label->text();
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("fileNameLabel")))
                fileName = label->text();
            if (auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
                if (QPushButton *b = box->button(QDialogButtonBox::Cancel))
                    cancel = b->text();
            dialog->reject();
        };
        QTimer::singleShot(0, read);
        w.oeffne2->press();
        QVERIFY(seen);
        QCOMPARE(title, shell::homeoeffnen::kDialogTitle);
        QCOMPARE(lookIn, QStringLiteral("Suchen in:"));
        QCOMPARE(fileName, QStringLiteral("Datei&name:"));
        QCOMPARE(cancel, QStringLiteral("Abbrechen"));
        forms::destroyAllForms();
    }
};

QTEST_MAIN(TestQtGerman)
#include "test_qt_german.moc"
