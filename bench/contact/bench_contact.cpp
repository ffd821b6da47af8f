// Time from one contact program's send to the other's speech, against the local message
// server: the sender writes "Gast.txt" and uploads it into the number folder over its kept
// FTP session; the reader of the same folder then fetches at once (its 2000 ms poll phase
// left out) and runs its test, which stores the new text and asks for it to be spoken.
// Uses the server named by TALVEK_SERVER_DIR, or starts one of its own for the run.

#include "bench_server.h"
#include "LocalServer.h"
#include "contact/ContactAddress.h"
#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

using namespace talvek;

namespace {
testing::LocalServer *g_server = nullptr;

void BM_SendToSpeech(benchmark::State &state)
{
    const QString number = QStringLiteral("bench-contact-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(g_server->webRoot + QStringLiteral("/p/private/") + number);
    contact::ContactSender sender;
    sender.setSettings(g_server->settings);
    sender.setAddress(number);
    sender.open();
    if (!sender.isOpen())
        return state.SkipWithError("no session");
    bool uploaded = false;
    QObject::connect(&sender, &contact::ContactSender::uploadFinished, [&](bool ok) { uploaded = ok; });

    contact::ContactReceiver reader;
    reader.setUrl(contact::pollUrlFor(g_server->settings, number));
    int spoken = 0;
    QObject::connect(&reader, &contact::ContactReceiver::speakStep, [&] { ++spoken; });

    const QString filler(int(state.range(0)), u'x');
    int n = 0;
    for (auto _ : state) {
        // A text of its own each time, so that the reader finds it new.
        if (!sender.writeMessage({QStringLiteral("Nachricht %1 ").arg(++n) + filler}))
            return state.SkipWithError("no message file");
        uploaded = false;
        sender.upload();
        if (!uploaded)
            return state.SkipWithError("upload failed");
        const int before = spoken;
        reader.fetch();
        bench::runEventsUntil([&] { return !reader.isFetching(); });
        if (spoken != before + 1)
            return state.SkipWithError("not spoken");
    }
    sender.close();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SendToSpeech)->Arg(20)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return talvek::bench::runWithLocalServer(argc, argv, g_server);
}
