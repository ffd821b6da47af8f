// Upload time per message against the local message server: over the send unit's kept
// FTP session (opened once, N uploads) and with a new connection per message (open,
// upload, close each time). Each upload is the window's: a temporary name, the rename over
// "Gast.txt", and the listing of the folder after it. Uses the server named by
// TALVEK_SERVER_DIR, or starts one of its own for the run.

#include "bench_server.h"
#include "LocalServer.h"
#include "files/Ansi.h"
#include "send/FtpSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace talvek;

namespace {
testing::LocalServer *g_server = nullptr;
QString g_local; // the program folder holding "Gast.txt" (TALVEK_HOME of the run)

const QString kAddress = QStringLiteral("bench-send/upload");

bool writeMessage(int size)
{
    QByteArray b = files::toAnsi(QStringLiteral("# Standart Sprecher  1#\r\nSuche Romane aus Köln\r\n"));
    while (b.size() < size)
        b += "Noch eine Zeile der Nachricht.\r\n";
    b.truncate(size);
    g_local = qEnvironmentVariable("TALVEK_HOME");
    QFile f(g_local + QStringLiteral("/Gast.txt"));
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

void prepare(send::FtpSession &session)
{
    g_local = qEnvironmentVariable("TALVEK_HOME");
    QDir().mkpath(g_server->webRoot + QStringLiteral("/z/") + kAddress);
    QFile::remove(g_server->webRoot + QStringLiteral("/z/") + kAddress + QStringLiteral("/Gast.txt"));
    session.setSettings(g_server->settings);
}

// Connects and points the session at the address folder, as the send window does before
// every upload (connecting leaves the session in the account's top folder).
bool connectToAddress(send::FtpSession &session)
{
    session.open();
    session.setFolderForAddress(kAddress);
    return session.isOpen();
}

// The upload went into the address folder and ended with "OK".
bool uploaded(const send::FtpSession &session)
{
    return session.status() == send::ftptext::kUploadDone
        && QFile::exists(g_server->webRoot + QStringLiteral("/z/") + kAddress + QStringLiteral("/Gast.txt"));
}

void BM_UploadKeptSession(benchmark::State &state)
{
    if (!writeMessage(int(state.range(0))))
        return state.SkipWithError("no message file");
    send::FtpSession session;
    prepare(session);
    if (!connectToAddress(session))
        return state.SkipWithError("no session");
    for (auto _ : state) {
        session.uploadMarkedFiles(g_local, {QStringLiteral("Gast.txt")});
        if (!uploaded(session))
            return state.SkipWithError(qPrintable(session.status()));
    }
    session.close();
    state.SetItemsProcessed(state.iterations());
}

void BM_UploadNewConnection(benchmark::State &state)
{
    if (!writeMessage(int(state.range(0))))
        return state.SkipWithError("no message file");
    send::FtpSession session;
    prepare(session);
    for (auto _ : state) {
        if (!connectToAddress(session))
            return state.SkipWithError("no session");
        session.uploadMarkedFiles(g_local, {QStringLiteral("Gast.txt")});
        if (!uploaded(session))
            return state.SkipWithError(qPrintable(session.status()));
        session.close();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_UploadKeptSession)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadNewConnection)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return talvek::bench::runWithLocalServer(argc, argv, g_server);
}
