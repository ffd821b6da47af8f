#include "common/HelpSink.h"
#include "common/ProgramEnd.h"
#include "common/SpeechPage.h"
#include "pages/PageHost.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace talvek::common {

namespace {

class NoHelp : public HelpSink {
public:
    void show(const QString &) override {}
    void speak() override {}
};

class NoSpeechPage : public SpeechPage {
public:
    pages::PageHost *host() override { return nullptr; }
};

class PlainEnd : public ProgramEnd {
public:
    void endProgram() override { leaveProcess(); }
};

HelpSink *g_help = nullptr;
SpeechPage *g_page = nullptr;
ProgramEnd *g_end = nullptr;

} // namespace

HelpSink &HelpSink::current()
{
    static NoHelp none;
    return g_help ? *g_help : none;
}

void HelpSink::install(HelpSink *sink) { g_help = sink; }

SpeechPage &SpeechPage::current()
{
    static NoSpeechPage none;
    return g_page ? *g_page : none;
}

void SpeechPage::install(SpeechPage *page) { g_page = page; }

void ClickSpeechPageElement(const QString &element) { ClickPageElement(SpeechPage::current().host(), element); }

ProgramEnd &ProgramEnd::current()
{
    static PlainEnd plain;
    return g_end ? *g_end : plain;
}

void ProgramEnd::install(ProgramEnd *end) { g_end = end; }

void leaveProcess()
{
    std::fflush(stdout);
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        std::exit(0);
}

} // namespace talvek::common
