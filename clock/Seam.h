#pragma once
// A seam: the small interface of a platform service (clock, sound, dialogs, ...) with one
// implementation in use at a time. Code calls T::current(); the real implementation is
// made on the first call; a test installs its own for a while.
//
//   class Beeper : public Seam<Beeper> { public: virtual void beep() = 0; static Beeper &real(); };
//   Beeper &Beeper::real() { static SoxBeeper real; return real; }     // in Beeper.cpp
//   struct TestBeeperGuard : SeamGuard<Beeper, TestBeeper> { TestBeeper &beeper = test; };
//
// Guards nest: each puts back what was in use before it, also when guards end in another
// order than they began.

namespace talvek {

template <class T>
class SeamInstall;

template <class T>
class Seam {
public:
    // The implementation in use: the installed one, else the real one (T::real()).
    static T &current() { return s_installed ? *s_installed : T::real(); }
    // Installs an implementation (not owned); nullptr goes back to the real one.
    static void install(T *impl) { s_installed = impl; }
    // The installed implementation; nullptr while the real one is in use.
    static T *installed() { return s_installed; }

private:
    friend class SeamInstall<T>;
    static inline T *s_installed = nullptr;
    static inline SeamInstall<T> *s_top = nullptr; // the guard that began last
};

// Installs an implementation of seam T for its own lifetime and then puts back what was
// in use before.
template <class T>
class SeamInstall {
public:
    explicit SeamInstall(T *impl) : m_previous(Seam<T>::s_installed), m_below(Seam<T>::s_top)
    {
        Seam<T>::s_top = this;
        Seam<T>::install(impl);
    }
    ~SeamInstall()
    {
        if (Seam<T>::s_top == this) {
            Seam<T>::s_top = m_below;
            Seam<T>::install(m_previous);
            return;
        }
        // Ended before one that began after it: that one puts back what this one found.
        for (SeamInstall *g = Seam<T>::s_top; g; g = g->m_below)
            if (g->m_below == this) {
                g->m_below = m_below;
                g->m_previous = m_previous;
                break;
            }
    }
    SeamInstall(const SeamInstall &) = delete;
    SeamInstall &operator=(const SeamInstall &) = delete;

private:
    T *m_previous;
    SeamInstall *m_below;
};

// A test implementation `test` of seam T, installed for the lifetime of the guard (made
// before it is installed, gone only after the former one is back).
template <class T, class Test>
class SeamGuard {
public:
    Test test;

private:
    SeamInstall<T> m_install{&test};
};

} // namespace talvek
