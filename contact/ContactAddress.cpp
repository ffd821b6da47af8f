#include "contact/ContactAddress.h"

#include "contact/ContactVariant.h"
#include "net/Address.h"
#include "net/Fetch.h"
#include "send/FtpSession.h"

namespace talvek::contact {

QString addressPrompt() { return contactVariant().addressPrompt; }

QStringList builtInAddresses() { return contactVariant().builtInAddresses; }

bool isValidAddress(const QString &address)
{
    // One folder name: the suite's address rule (no "..", no '\', no control or format
    // characters, no blank at either end) and no '/' either, since the number folder is a
    // single folder below the server folder. 80 UTF-16 units stay below the 255 bytes a folder
    // name may have on the server in UTF-8.
    return address.size() <= kMaxAddressLength && !address.contains(u'/') && net::isSafeAddress(address);
}

QString baseFolderLabel(const net::ServerSettings &settings)
{
    return settings.host + u'/' + settings.hostFolder + contactVariant().serverFolder;
}

QString folderLabelFor(const net::ServerSettings &settings, const QString &address)
{
    // The server name alone leaves no folder path: the FTP session refuses to enter it.
    if (!isValidAddress(address))
        return settings.host;
    const QString path = contactVariant().speakOnly ? send::ohneTextFolderPath(settings.hostFolder, address)
                                                    : send::privateFolderPath(settings.hostFolder, address);
    return path.isEmpty() ? settings.host : settings.host + path;
}

QString numberOfFolderLabel(const net::ServerSettings &settings, const QString &label)
{
    const QString base = baseFolderLabel(settings);
    if (!label.startsWith(base))
        return {};
    const QString number = label.mid(base.size());
    if (!isValidAddress(number) || folderLabelFor(settings, number) != label)
        return {};
    return number;
}

namespace {
QString locationUrl(const net::ServerSettings &settings, const QString &address, const QString &fileName)
{
    if (!isValidAddress(address))
        return {};
    // Blanks, umlauts and the other characters a URL cannot carry as they stand are
    // percent-encoded (umlauts as UTF-8, as the FTP upload names the folder).
    return QString::fromLatin1(net::encodeUrl(net::messageUrl(settings, contactVariant().serverFolder, address, fileName)));
}
} // namespace

QString pollUrlFor(const net::ServerSettings &settings, const QString &address)
{
    return locationUrl(settings, address, QStringLiteral("Gast.txt"));
}

QString photoUrlFor(const net::ServerSettings &settings, const QString &address)
{
    return locationUrl(settings, address, QStringLiteral("Foto.bmp"));
}

} // namespace talvek::contact
