#include "pages/PageHost.h"

#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace talvek::pages {

namespace {

QString attribute(xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    if (!value)
        return QString();
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return s;
}

bool isElement(xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && node->name
        && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// The node after node in document order below root (iterative, so deep pages cannot
// exhaust the stack); descend = false skips node's children.
xmlNode *nextNode(xmlNode *node, xmlNode *root, bool descend = true)
{
    if (descend && node->children)
        return node->children;
    while (node && node != root) {
        if (node->next)
            return node->next;
        node = node->parent;
    }
    return nullptr;
}

xmlNode *firstForm(xmlNode *root)
{
    for (xmlNode *n = root; n; n = nextNode(n, nullptr))
        if (isElement(n, "form"))
            return n;
    return nullptr;
}

void collectElements(xmlNode *form, QList<PageElement> &out)
{
    for (xmlNode *n = form->children ? form->children : nullptr; n; n = nextNode(n, form)) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        PageElement e;
        e.name = attribute(n, "name");
        e.id = attribute(n, "id");
        if (!e.name.isEmpty() || !e.id.isEmpty()) {
            e.tag = QString::fromUtf8(reinterpret_cast<const char *>(n->name)).toLower();
            e.action = attribute(n, "data-action").trimmed().toLower();
            e.file = attribute(n, "data-file").trimmed();
            e.layout = attribute(n, "data-layout").trimmed().toLower();
            out.append(e);
        }
    }
}

} // namespace

PageHost::PageHost(QWidget *parent) : QTextBrowser(parent), m_player(new speech::Player(this))
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // Lines break between words, as a browser breaks them, never inside one.
    setWordWrapMode(QTextOption::WordWrap);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment())
            click(url.fragment());
    });
}

bool PageHost::load(const QString &pageName)
{
    QFile f(files::programFile(pageName));
    if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly)) {
        clearPage();
        m_pageName = pageName;
        return false;
    }
    setPage(f.read(kMaxFileBytes), pageName);
    return true;
}

void PageHost::setPage(const QByteArray &html, const QString &pageName)
{
    clearPage();
    m_pageName = pageName;
    m_hasDocument = true;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    if (htmlDocPtr doc = htmlReadMemory(html.constData(), int(html.size()), nullptr, nullptr, options)) {
        if (xmlNode *form = firstForm(xmlDocGetRootElement(doc))) {
            m_hasForm = true;
            collectElements(form, m_elements);
        }
        xmlFreeDoc(doc);
    }
    setSearchPaths({files::programFolder()});
    setHtml(files::decodeText(html));
}

void PageHost::clearPage()
{
    m_hasDocument = false;
    m_hasForm = false;
    m_elements.clear();
    m_pageName.clear();
    QTextBrowser::clear();
}

const PageElement *PageHost::element(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const PageElement &e : m_elements)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0 || e.id.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool PageHost::click(const QString &name)
{
    if (!m_hasDocument || !m_hasForm)
        return false;
    const PageElement *e = element(name);
    if (!e)
        return false;
    const PageElement el = *e;
    if (el.action == QLatin1String("speak"))
        speakFile(el.file, el.layout == QLatin1String("received") || isStoreFile(el.file));
    else if (el.action == QLatin1String("stop"))
        m_player->stop();
    else if (el.action == QLatin1String("pause"))
        m_player->pause();
    else if (el.action == QLatin1String("resume"))
        m_player->resume();
    else if (el.action == QLatin1String("again"))
        m_player->again();
    emit elementClicked(el.name.isEmpty() ? el.id : el.name);
    return true;
}

// A channel's store file (K1.txt to K4.txt): received as it is also on pages copied into a
// program folder before their store elements were marked.
bool PageHost::isStoreFile(const QString &file)
{
    static const QRegularExpression store(QStringLiteral("^k[1-4]\\.txt$"), QRegularExpression::CaseInsensitiveOption);
    return store.match(QFileInfo(file).fileName()).hasMatch();
}

void PageHost::speakFile(const QString &file, bool received)
{
    if (file.isEmpty())
        return;
    // Read now: what the file holds at the click is what is spoken.
    QFile f(files::programFile(file));
    if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.read(kMaxFileBytes);
    const bool cut = !f.atEnd();
    f.close();
    if (received) {
        // A received message is what the sender wrote, quotes and all; a BOM is no mark of ours.
        m_player->speak(files::receivedTextOf(bytes));
        return;
    }
    QString text = files::speechTextOf(files::decodeText(bytes));
    if (cut && text.startsWith(QLatin1Char('"')))
        text.remove(0, 1); // a quoted file cut short has lost its closing quote
    m_player->speak(text);
}

} // namespace talvek::pages

namespace talvek {

void ClickPageElement(pages::PageHost *host, const QString &element)
{
    if (host)
        host->click(element);
}

namespace {

bool isBareName(const QString &file)
{
    return !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\'));
}

// A path inside the program folder is resolved without regard to case.
QString linePath(const QString &file)
{
    const QString folder = QDir::cleanPath(files::programFolder());
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(file));
    if (path.startsWith(folder + QLatin1Char('/')))
        return files::resolveIn(folder, path.mid(folder.size() + 1));
    return path;
}

} // namespace

void SpeakViaPage(pages::PageHost *host, const QString &file, const QString &text, const QString &element)
{
    if (file.isEmpty())
        return;
    bool written;
    if (isBareName(file))
        written = files::writeSpeechQuotedFile(files::resolveIn(QDir::currentPath(), file), text);
    else
        written = files::writeSpeechLineFile(linePath(file), {text});
    if (written)
        ClickPageElement(host, element);
}

void SpeakViaPage(pages::PageHost *host, const QString &file, const QStringList &entries, const QString &element)
{
    if (file.isEmpty())
        return;
    bool written;
    if (isBareName(file))
        written = files::writeSpeechQuotedFile(files::resolveIn(QDir::currentPath(), file),
                                               entries.join(QStringLiteral("\r\n")));
    else
        written = files::writeSpeechLineFile(linePath(file), entries);
    if (written)
        ClickPageElement(host, element);
}

} // namespace talvek

// Placeholders until the dictionary pages are in.
namespace talvek::pages {
QString PageHost::field(int, const QString &, bool *ok) const
{
    if (ok)
        *ok = false;
    return {};
}
bool PageHost::setField(int, const QString &, const QString &) { return false; }
QString PageHost::dictionaryProblem() const { return {}; }
} // namespace talvek::pages

namespace talvek {
void SetPageField(pages::PageHost *host, const QString &element, const QString &value)
{
    if (host)
        host->setField(0, element, value);
}
QString ReadPageField(pages::PageHost *host, int form, const QString &element, bool *ok)
{
    if (!host) {
        if (ok)
            *ok = false;
        return {};
    }
    return host->field(form, element, ok);
}
} // namespace talvek
