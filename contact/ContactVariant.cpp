/*
 * Holds the fixed values of the two variants and the program's one choice between them. Each
 * variant is built by the first call that asks for it and then lives until the program ends; the
 * choice is a single pointer, to be set before the first window reads it.
 */
#include "contact/ContactVariant.h"

#include "addresses/DefaultAddresses.h"

namespace talvek::contact {

namespace {
// Null means nothing is chosen yet; contactVariant() then answers with talvekNR().
const ContactVariant *g_variant = nullptr;
}

const ContactVariant &talvekNR()
{
    static const ContactVariant v{
        .program = QStringLiteral("Talvek-NR"),
        .caption = QStringLiteral("     Talvek-NR:"),
        .speakOnly = false,
        .serverFolder = QStringLiteral("/p/private/"),
        .descriptionPage = QStringLiteral("hilfe-Nr.html"),
        .recordFile = QStringLiteral("Adress1.PRE"),
        .numberLabel = QStringLiteral("T-Nr"),
        .builtInAddresses = addresses::defaultAddresses(addresses::defaults::contactNR),
        .addressPrompt = QStringLiteral(" Adresse  eingeben [T-Nr:]"),
    };
    return v;
}

const ContactVariant &talvekOT()
{
    static const ContactVariant v{
        .program = QStringLiteral("Talvek-OT"),
        .caption = QStringLiteral("     Talvek-OT:"),
        .speakOnly = true,
        .serverFolder = QStringLiteral("/ot/ohnetext/otot/"),
        .descriptionPage = QStringLiteral("hilfe-Ot.html"),
        .recordFile = QStringLiteral("Adress.PRE"),
        .numberLabel = QStringLiteral("T-OT-Nr"),
        .builtInAddresses = addresses::defaultAddresses(addresses::defaults::contactOT),
        .addressPrompt = QStringLiteral(" Adresse  eingeben [T-OT-Nr:]"),
    };
    return v;
}

const ContactVariant &contactVariant() { return g_variant ? *g_variant : talvekNR(); }

// Keeps the address and not a copy, so the variant must outlive later contactVariant() calls, as
// the two function statics do.
void setContactVariant(const ContactVariant &variant) { g_variant = &variant; }

const ContactVariant &contactVariantNamed(const QString &program)
{
    // The comparison is exact and case-sensitive: "talvek-ot" gives Talvek-NR.
    return program == talvekOT().program ? talvekOT() : talvekNR();
}

} // namespace talvek::contact
