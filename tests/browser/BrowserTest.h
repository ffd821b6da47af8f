#pragma once
// The base of a test of the windows that show a web view, with the scripted one: each
// test function runs with the window test's installation, a FakeWebViewGuard in m_web,
// and a configuration folder of its own (WithOwnConfig: the browser's settings land
// there).
//
//   void init() { startBrowserTest(); }              // WithOwnConfig
//   void cleanup() { endBrowserTest(); }

#include "tests/support/WindowTest.h"
#include "browser/FakeWebView.h"

#include <memory>

namespace talvek::test {

class BrowserTest : public WindowTest {
protected:
    std::unique_ptr<OwnConfigHome> m_config;
    std::unique_ptr<browser::FakeWebViewGuard> m_web;

    enum Config { WithOwnConfig, WithSharedConfig };

    // False (the test failed, saying why) when the installation cannot be made.
    bool startBrowserTest(Config config = WithOwnConfig)
    {
        if (config == WithOwnConfig)
            m_config = std::make_unique<OwnConfigHome>();
        if (!startWindowTest())
            return false;
        m_web = std::make_unique<browser::FakeWebViewGuard>();
        return true;
    }

    // The windows go before their web views; the configuration folder goes last.
    void endBrowserTest()
    {
        closeWindows();
        m_web.reset();
        endWindowTest();
        m_config.reset();
    }

    // The web view the windows made last.
    browser::FakeWebView *view() { return m_web->factory.last(); }
};

} // namespace talvek::test
