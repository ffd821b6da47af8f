#pragma once
// Small pieces the benchmarks share: the median of their samples, and made-up word lists.

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace talvek::bench {

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// German-looking words of a few syllables, the same ones in every run; rng() is the
// generator they come from, for the choices made between them.
class SyllableWords {
public:
    QByteArray operator()(int parts)
    {
        static const char *syllables[] = {"ha", "lo", "ber", "gen", "stra", "ße", "ün", "kat", "mo", "ri",
                                          "sch", "ei", "tor", "wal", "dü", "na", "pel", "quo", "ve", "zit"};
        QByteArray w;
        for (int i = 0; i < parts; ++i)
            w += syllables[m_rng.bounded(20)];
        return w;
    }
    QRandomGenerator &rng() { return m_rng; }

private:
    QRandomGenerator m_rng{42};
};

} // namespace talvek::bench
