#pragma once
// What every test of the contact programs' windows starts and ends with: the window test
// environment, the contact program's services (its help sink and speech page) and a help
// sink of the test's own that keeps every sentence.
//
//   class TestX : public talvek::test::ContactTest {
//       Q_OBJECT
//   private slots:
//       void init() { QVERIFY2(startContactTest(), qPrintable(m_env->error())); }
//       void cleanup() { endContactTest(); }
//   };

#include "tests/support/RecordingServices.h"
#include "tests/support/WindowTestEnv.h"
#include "common/HelpSink.h"
#include "contact/ContactServices.h"
#include "forms/Form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <memory>

namespace talvek::test {

class ContactTest : public QObject {
protected:
    std::unique_ptr<WindowTestEnv> m_env;
    std::unique_ptr<contact::ContactServicesGuard> m_services;
    std::unique_ptr<RecordingHelp> m_help;
    std::unique_ptr<SeamInstall<common::HelpSink>> m_helpInstall;

    // False when the environment could not be made (m_env->error() says why).
    bool startContactTest()
    {
        m_env = std::make_unique<WindowTestEnv>();
        if (!m_env->error().isEmpty())
            return false;
        m_services = std::make_unique<contact::ContactServicesGuard>();
        m_help = std::make_unique<RecordingHelp>();
        m_helpInstall = std::make_unique<SeamInstall<common::HelpSink>>(m_help.get());
        return true;
    }
    // Every window goes, with what it left for deletion, then the services in reverse.
    void endContactTest()
    {
        forms::destroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_helpInstall.reset();
        m_help.reset();
        m_services.reset();
        m_env.reset();
    }
};

} // namespace talvek::test
