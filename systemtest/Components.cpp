#include "systemtest/Components.h"

namespace talvek::systemtest {

const QList<Component> &components()
{
    static const QList<Component> table = {
        {QStringLiteral("Text1"), QStringLiteral("libqt6multimedia.so.6"), Kind::Package, {QStringLiteral("libqt6multimedia6")}},
        {QStringLiteral("Text2"), QStringLiteral("libqt6printsupport.so.6"), Kind::Package, {QStringLiteral("libqt6printsupport6")}},
        {QStringLiteral("Text7"), QStringLiteral("libqt6webenginewidgets.so.6"), Kind::Package, {QStringLiteral("libqt6webenginewidgets6")}},
        {QStringLiteral("Text3"), QStringLiteral("libespeak-ng.so.1"), Kind::Package, {QStringLiteral("libespeak-ng1"), QStringLiteral("espeak-ng-data")}},
        {QStringLiteral("Text4"), QStringLiteral("/talvek"), Kind::Suite, {}},
        {QStringLiteral("Text5"), QStringLiteral("xdg-open"), Kind::Package, {QStringLiteral("xdg-utils")}},
        {QStringLiteral("Text8"), QStringLiteral("[ton]"), Kind::Session, {}},
        {QStringLiteral("Text9"), QStringLiteral("libcurl.so.4"), Kind::Package, {QStringLiteral("libcurl4"), QStringLiteral("libxml2")}},
        {QStringLiteral("Text10"), QStringLiteral("[wörterbücher]"), Kind::Package,
         {QStringLiteral("dict-freedict-deu-eng"), QStringLiteral("dict-freedict-deu-fra"), QStringLiteral("dict-freedict-deu-ita"),
          QStringLiteral("dict-freedict-deu-spa"), QStringLiteral("dict-freedict-deu-ell"), QStringLiteral("trans-de-en")}},
        {QStringLiteral("Text11"), QStringLiteral("dejavusanscondensed.ttf"), Kind::Package, {QStringLiteral("fonts-dejavu-core"), QStringLiteral("fonts-dejavu-extra")}},
        {QStringLiteral("Text12"), QStringLiteral("[x-server]"), Kind::Session, {}},
        {QStringLiteral("Text13"), QStringLiteral("[a11y-bus]"), Kind::Session, {}},
        {QStringLiteral("Text14"), QStringLiteral("[cups]"), Kind::Session, {}},
        {QStringLiteral("Text15"), QStringLiteral("[programmordner]"), Kind::Suite, {}},
    };
    return table;
}

const Component *component(const QString &box)
{
    for (const Component &c : components())
        if (c.box == box)
            return &c;
    return nullptr;
}

// Placeholders until the search is built.
QString FileFind(const QString &, const QString &, const QStringList &) { return {}; }
QString systemName(const QString &) { return QStringLiteral("Unbekanntes Betriebssystem"); }
QList<Finding> searchAll(const SearchPlace &)
{
    QList<Finding> out;
    for (const Component &c : components())
        out.append({c.box, false, {}});
    return out;
}
void startSearch(const SearchPlace &place, QObject *context, std::function<void(QList<Finding>)> done)
{
    const QList<Finding> f = searchAll(place);
    QMetaObject::invokeMethod(context, [done, f] { done(f); }, Qt::QueuedConnection);
}
QStringList missingPackages(const QList<Finding> &) { return {}; }

} // namespace talvek::systemtest
