#pragma once
// What every fuzz target shares: a property check that stops the run (so the fuzzer keeps
// the input as a finding) and the input as text.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace talvek::fuzz {

inline void check(bool ok, const char *what, const QString &detail = QString())
{
    if (ok)
        return;
    std::fprintf(stderr, "property broken: %s %s\n", what, qPrintable(detail));
    std::abort();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as UTF-16 code units, two bytes each (lone surrogates and every plane reach
// the code under test this way).
inline QString utf16(const uint8_t *data, size_t size)
{
    QString s;
    s.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2)
        s.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    return s;
}

} // namespace talvek::fuzz
