// A stand-in for Samba's client library, loaded by the share layer in its place: it offers
// every function the layer resolves and serves one share with one file, "Hallo" (5 bytes),
// without any network. It can be made broken in the ways a damaged or foreign build of the
// library is:
// - built with TALVEK_STANDIN_WITHOUT_STAT, it lacks the symbol smbc_getFunctionStat;
// - with the environment variable TALVEK_SMBC_STANDIN_NULL naming one of its
//   smbc_getFunction* accessors, that accessor gives no function for a context.

#include <libsmbclient.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

int g_context;       // the one context's address is the context
int g_file;          // the one open file's address is its handle
int g_directory;     // the one open listing's
void *g_userData = nullptr;
size_t g_readAt = 0; // where the open file is read
bool g_listed = false;

constexpr char kText[] = "Hallo";
constexpr size_t kTextSize = sizeof kText - 1;

SMBCCTX *context() { return reinterpret_cast<SMBCCTX *>(&g_context); }
SMBCFILE *file() { return reinterpret_cast<SMBCFILE *>(&g_file); }
SMBCFILE *directory() { return reinterpret_cast<SMBCFILE *>(&g_directory); }

// Whether the accessor name is to give no function.
bool givesNone(const char *accessor)
{
    const char *none = std::getenv("TALVEK_SMBC_STANDIN_NULL");
    return none && std::strcmp(none, accessor) == 0;
}

void fileStat(struct stat *st)
{
    std::memset(st, 0, sizeof *st);
    st->st_mode = S_IFREG | 0644;
    st->st_size = kTextSize;
}

#ifndef TALVEK_STANDIN_WITHOUT_STAT
int statFn(SMBCCTX *, const char *, struct stat *st)
{
    fileStat(st);
    return 0;
}
#endif

SMBCFILE *openFn(SMBCCTX *, const char *, int, mode_t)
{
    g_readAt = 0;
    return file();
}

int fstatFn(SMBCCTX *, SMBCFILE *, struct stat *st)
{
    fileStat(st);
    return 0;
}

int closeFn(SMBCCTX *, SMBCFILE *) { return 0; }

ssize_t readFn(SMBCCTX *, SMBCFILE *, void *buffer, size_t count)
{
    const size_t n = count < kTextSize - g_readAt ? count : kTextSize - g_readAt;
    std::memcpy(buffer, kText + g_readAt, n);
    g_readAt += n;
    return ssize_t(n);
}

ssize_t writeFn(SMBCCTX *, SMBCFILE *, const void *, size_t count) { return ssize_t(count); }

int renameFn(SMBCCTX *, const char *, SMBCCTX *, const char *) { return 0; }

int unlinkFn(SMBCCTX *, const char *) { return 0; }

SMBCFILE *opendirFn(SMBCCTX *, const char *)
{
    g_listed = false;
    return directory();
}

struct smbc_dirent *readdirFn(SMBCCTX *, SMBCFILE *)
{
    // One entry: the file.
    alignas(struct smbc_dirent) static char storage[sizeof(struct smbc_dirent) + 16];
    if (g_listed)
        return nullptr;
    g_listed = true;
    auto *d = reinterpret_cast<struct smbc_dirent *>(storage);
    std::memset(storage, 0, sizeof storage);
    d->smbc_type = SMBC_FILE;
    d->dirlen = sizeof storage;
    d->comment = nullptr;
    std::strcpy(d->name, "Gast.txt");
    d->namelen = unsigned(std::strlen(d->name));
    return d;
}

int closedirFn(SMBCCTX *, SMBCFILE *) { return 0; }

} // namespace

extern "C" {

SMBCCTX *smbc_new_context(void) { return context(); }
int smbc_free_context(SMBCCTX *, int) { return 0; }
SMBCCTX *smbc_init_context(SMBCCTX *c) { return c; }
void smbc_setDebug(SMBCCTX *, int) {}
void smbc_setTimeout(SMBCCTX *, int) {}
void smbc_setPort(SMBCCTX *, uint16_t) {}
void smbc_setOptionUseKerberos(SMBCCTX *, smbc_bool) {}
void smbc_setOptionFallbackAfterKerberos(SMBCCTX *, smbc_bool) {}
void smbc_setOptionUseCCache(SMBCCTX *, smbc_bool) {}
void smbc_setOptionUrlEncodeReaddirEntries(SMBCCTX *, smbc_bool) {}
void smbc_setOptionUserData(SMBCCTX *, void *data) { g_userData = data; }
void *smbc_getOptionUserData(SMBCCTX *) { return g_userData; }
void smbc_setFunctionAuthDataWithContext(SMBCCTX *, smbc_get_auth_data_with_context_fn) {}

#define TALVEK_STANDIN_ACCESSOR(name, type, fn)                                                                     \
    type smbc_getFunction##name(SMBCCTX *) { return givesNone("smbc_getFunction" #name) ? nullptr : fn; }

#ifndef TALVEK_STANDIN_WITHOUT_STAT
TALVEK_STANDIN_ACCESSOR(Stat, smbc_stat_fn, statFn)
#endif
TALVEK_STANDIN_ACCESSOR(Open, smbc_open_fn, openFn)
TALVEK_STANDIN_ACCESSOR(Fstat, smbc_fstat_fn, fstatFn)
TALVEK_STANDIN_ACCESSOR(Close, smbc_close_fn, closeFn)
TALVEK_STANDIN_ACCESSOR(Read, smbc_read_fn, readFn)
TALVEK_STANDIN_ACCESSOR(Write, smbc_write_fn, writeFn)
TALVEK_STANDIN_ACCESSOR(Rename, smbc_rename_fn, renameFn)
TALVEK_STANDIN_ACCESSOR(Unlink, smbc_unlink_fn, unlinkFn)
TALVEK_STANDIN_ACCESSOR(Opendir, smbc_opendir_fn, opendirFn)
TALVEK_STANDIN_ACCESSOR(Readdir, smbc_readdir_fn, readdirFn)
TALVEK_STANDIN_ACCESSOR(Closedir, smbc_closedir_fn, closedirFn)

} // extern "C"
