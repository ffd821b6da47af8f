#pragma once
// The base of a test of the translator windows: each test function runs with the window
// test's installation (Base: WindowTest, or SendWindowTest for the tests that send) and
// the small word lists (SmallWordLists.h) in its program folder, so the dictionary pages
// load at once.
//
//   class TestX : public test::TranslatorTest<> {
//       Q_OBJECT
//   private slots:
//       void init() { startTranslatorTest(); }
//       void cleanup() { endWindowTest(); }

#include "tests/support/WindowTest.h"
#include "tests/translate/SmallWordLists.h"

#include <QTest>

namespace talvek::test {

template <class Base = WindowTest>
class TranslatorTest : public Base {
protected:
    // False (the test failed, saying why) when the installation or the word lists cannot be
    // made.
    bool startTranslatorTest()
    {
        if (!this->startWindowTest())
            return false;
        if (writeSmallWordLists())
            return true;
        QTest::qFail("the small word lists could not be written", __FILE__, __LINE__);
        return false;
    }
};

} // namespace talvek::test
