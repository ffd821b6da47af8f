#pragma once
// A library opened at its first use instead of linked, its functions resolved into a table
// of pointers that the caller keeps: the program's start does not load it and what it
// brings. Where the library is missing or lacks a function, complete() is false, error()
// says why, and the library is closed again when this goes; once kept, it stays loaded to
// the end of the process (the table points into it).

#include <string>

#include <dlfcn.h>

namespace talvek::files {

class LoadedLibrary {
public:
    LoadedLibrary(const char *file, int flags) : m_handle(::dlopen(file, flags))
    {
        if (!m_handle) {
            const char *why = ::dlerror();
            m_error = why ? why : file;
        }
    }
    ~LoadedLibrary()
    {
        if (m_handle && !m_kept)
            ::dlclose(m_handle);
    }
    LoadedLibrary(const LoadedLibrary &) = delete;
    LoadedLibrary &operator=(const LoadedLibrary &) = delete;

    // Sets function to the library's symbol (null where it is missing).
    template <class Function>
    void resolve(Function &function, const char *symbol)
    {
        function = m_handle ? reinterpret_cast<Function>(::dlsym(m_handle, symbol)) : nullptr;
        if (m_handle && !function && m_missing.empty())
            m_missing = symbol;
    }

    // Whether the library itself was found (it may still lack a function).
    bool opened() const { return m_handle != nullptr; }
    bool complete() const { return m_handle && m_missing.empty(); }
    // Why it is not complete: the loader's words, or the first function it lacks.
    std::string error() const { return m_handle ? m_missing : m_error; }
    // Keeps the library loaded when this goes.
    void keep() { m_kept = true; }

private:
    void *m_handle;
    std::string m_error;   // why it could not be opened
    std::string m_missing; // the first function it lacks
    bool m_kept = false;
};

} // namespace talvek::files
