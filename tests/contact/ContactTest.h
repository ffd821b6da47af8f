#pragma once
// What every test of the contact programs' windows starts and ends with: the contact
// programs' window test environment (with their services: help sink and speech page) and a
// help sink of the test's own that keeps every sentence.
//
//   class TestX : public talvek::test::ContactTest {
//       Q_OBJECT
//   private slots:
//       void init() { QVERIFY2(startContactTest(), qPrintable(m_env->error())); }
//       void cleanup() { endContactTest(); }
//   };
//
// The tests run for the variant that TALVEK_CONTACT_VARIANT names ("Talvek-OT"; Talvek-NR
// when unset): CMake runs the shared contact tests once for each. A test of what only
// Talvek-NR has starts with TALVEK_NR_ONLY(), one of what only Talvek-OT has with
// TALVEK_OT_ONLY().

#include "tests/support/RecordingServices.h"
#include "tests/support/ContactTestEnv.h"
#include "tests/support/EnvWindowTest.h"
#include "common/HelpSink.h"
#include "contact/ContactVariant.h"
#include "contact/Gast1.h"
#include "forms/Form.h"
#include "pages/PageHost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace talvek::test {

// The variant the test run is for.
inline const contact::ContactVariant &variantUnderTest()
{
    return contact::contactVariantNamed(qEnvironmentVariable("TALVEK_CONTACT_VARIANT"));
}

#define TALVEK_NR_ONLY()                                                                           \
    do {                                                                                           \
        if (talvek::contact::contactVariant().speakOnly)                                           \
            QSKIP("Talvek-NR only");                                                               \
    } while (false)
#define TALVEK_OT_ONLY()                                                                           \
    do {                                                                                           \
        if (!talvek::contact::contactVariant().speakOnly)                                          \
            QSKIP("Talvek-OT only");                                                               \
    } while (false)

class ContactTest : public EnvWindowTest<ContactWindowTestEnv> {
protected:
    std::unique_ptr<RecordingHelp> m_help;
    std::unique_ptr<SeamInstall<common::HelpSink>> m_helpInstall;
    QTemporaryDir config;
    QStringList m_clicked; // elements clicked on the contact window's speech page, in small letters

    // The contact window; its speech page's clicks go into m_clicked from its making on.
    contact::Gast1 &watchedContactWindow()
    {
        const bool fresh = !forms::isLoaded<contact::Gast1>();
        contact::Gast1 &w = forms::form<contact::Gast1>();
        if (fresh)
            connect(w.WebBrowser1, &pages::PageHost::elementClicked, this,
                    [this](const QString &e) { m_clicked << e.toLower(); });
        return w;
    }

    // For initTestCase: the programs' settings file below a folder of the test's own.
    void settingsOfTheTestsOwn()
    {
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }

    // False when the environment could not be made (m_env->error() says why).
    bool startContactTest()
    {
        contact::setContactVariant(variantUnderTest());
        m_env = std::make_unique<ContactWindowTestEnv>();
        if (!m_env->error().isEmpty())
            return false;
        m_help = std::make_unique<RecordingHelp>();
        m_helpInstall = std::make_unique<SeamInstall<common::HelpSink>>(m_help.get());
        m_clicked.clear();
        return true;
    }
    // Every window goes, with what it left for deletion, then the services in reverse.
    void endContactTest()
    {
        closeWindows();
        m_helpInstall.reset();
        m_help.reset();
        m_env.reset();
    }
};

} // namespace talvek::test
