#include "pages/PageHost.h"

#include "files/Ansi.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "dictionary/DictionaryBuilds.h"
#include "dictionary/WordLists.h"

#include <QAbstractButton>
#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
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
            e.query = attribute(n, "data-query").trimmed();
            e.direction = attribute(n, "data-direction").trimmed().toLower();
            e.text = attribute(n, "data-text");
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
    // A dictionary being prepared off the window's thread: its progress is shown in the hit
    // area, and spoken by the host that started it.
    auto &builds = dictionary::DictionaryBuilds::instance();
    connect(&builds, &dictionary::DictionaryBuilds::progress, this, [this](dictionary::LanguagePair pair, int percent) {
        if (!m_builtInList || pair != m_pair)
            return;
        showHits(QString());
        if (m_startedBuild && percent / 25 != m_spokenQuarter && percent < 100) {
            m_spokenQuarter = percent / 25;
            m_player->speak(dictionary::DictionaryBuilds::progressSentence(pair, percent));
        }
    });
    // The user's own list being indexed off the window's thread: its progress is shown in the
    // hit area, spoken by the host that asked for it, and the index is opened once it is there.
    connect(&builds, &dictionary::DictionaryBuilds::listProgress, this, [this](const QString &listPath, int percent) {
        if (!m_dictionary || m_dictionary->listPath() != listPath)
            return;
        if (m_problemShown)
            showHits(m_lastQuery);
        if (!m_startedListBuild)
            return;
        if (percent / 25 != m_spokenListQuarter && percent < 100) {
            m_spokenListQuarter = percent / 25;
            m_player->speak(dictionary::DictionaryBuilds::listProgressSentence(listPath, percent));
        }
    });
    connect(&builds, &dictionary::DictionaryBuilds::listFinished, this, [this](const QString &listPath, bool) {
        if (!m_dictionary || m_dictionary->listPath() != listPath)
            return;
        // An open on its way may have looked before the index was there: it looks again.
        if (m_dictionary->listPending() || m_dictionary->opening())
            m_dictionary->open();
        else if (m_problemShown)
            showHits(m_lastQuery);
        m_startedListBuild = false;
    });
    connect(&builds, &dictionary::DictionaryBuilds::finished, this,
            [this](dictionary::LanguagePair pair, bool ok, const QString &) {
                if (!m_builtInList || pair != m_pair || !m_dictionary)
                    return;
                m_dictionary->open();
                showHits(QString());
                if (m_startedBuild)
                    m_player->speak(ok ? QStringLiteral("Das Wörterbuch Deutsch-%1 ist bereit.").arg(dictionary::pairLanguage(pair))
                                       : dictionaryProblem());
                m_startedBuild = false;
            });
}

void PageHost::useDictionary(const QString &path, const QStringList &sharedIndexes)
{
    m_dictionary = std::make_unique<dictionary::Dictionary>(path, sharedIndexes);
    m_dictionary->setIndexLater([this](const QString &listPath) {
        auto &builds = dictionary::DictionaryBuilds::instance();
        if (builds.listRunning(listPath) || !builds.startList(listPath))
            return;
        m_startedListBuild = true;
        m_spokenListQuarter = 0;
        m_player->speak(dictionary::DictionaryBuilds::listProgressSentence(listPath, 0));
    });
    // The open's end comes back on the window's thread, to a host that may be gone by then.
    m_dictionary->setOpenElsewhere([host = QPointer<PageHost>(this)](std::function<void()> job) {
        dictionary::DictionaryBuilds::instance().run(std::move(job), [host] {
            if (host)
                host->sourcesOpened();
        });
    });
    m_dictionary->open();
}

// An open of the page's dictionary ended on its worker: its sources are taken (unless the
// page has another dictionary by now, or a lookup took them already), a missing shared
// index is made, and a hit area that said the dictionary is not there is drawn again.
void PageHost::sourcesOpened()
{
    if (!m_dictionary)
        return;
    m_dictionary->takeOpened();
    if (m_dictionary->opening())
        return;
    prepareSharedDictionary();
    if (m_problemShown)
        showHits(m_lastQuery);
}

void PageHost::prepareSharedDictionary()
{
    if (!m_builtInList || !m_dictionary || !m_dictionary->sourcesKnown() || m_dictionary->hasShared()
        || m_dictionary->listAlone())
        return;
    auto &builds = dictionary::DictionaryBuilds::instance();
    if (builds.running(m_pair) || !builds.start(m_pair))
        return;
    m_startedBuild = true;
    m_spokenQuarter = 0;
    const QString sentence = dictionary::DictionaryBuilds::progressSentence(m_pair, 0);
    showHits(QString());
    m_player->speak(sentence);
}

bool PageHost::load(const QString &pageName)
{
    QFile f;
    if (!files::openOrdinaryFile(f, files::programFile(pageName))) {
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
        m_doc = doc;
        xmlNode *root = xmlDocGetRootElement(doc);
        if (xmlNode *form = firstForm(root)) {
            m_hasForm = true;
            collectElements(form, m_elements);
            m_wordList = attribute(form, "data-wordlist").trimmed();
            m_language = attribute(form, "data-language").trimmed();
        }
        // The fields of every form, and the hit area.
        for (xmlNode *n = root; n; n = nextNode(n, nullptr)) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            if (!m_hitArea && xmlHasProp(n, reinterpret_cast<const xmlChar *>("data-hits"))) {
                m_hitArea = n;
                bool ok = false;
                const int limit = attribute(n, "data-hits").trimmed().toInt(&ok);
                m_hitLimit = ok && limit > 0 ? qMin(limit, int(kMaxHits)) : 20;
            }
            if (isElement(n, "form")) {
                m_forms.append(QList<Field>());
                continue;
            }
            if (m_forms.isEmpty())
                continue;
            Field f;
            f.name = attribute(n, "name");
            f.id = attribute(n, "id");
            if (f.name.isEmpty() && f.id.isEmpty())
                continue;
            f.node = n;
            f.answer = attribute(n, "data-answer").trimmed().toLower();
            if (isElement(n, "textarea")) {
                xmlChar *text = xmlNodeGetContent(n);
                f.value = text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
                xmlFree(text);
            } else {
                f.value = attribute(n, "value");
            }
            m_forms.last().append(f);
        }
        if (xmlNode *form = firstForm(root); form && xmlHasProp(form, reinterpret_cast<const xmlChar *>("data-live")))
            buildLiveForm(form, attribute(form, "data-live").trimmed());
    }
    setSearchPaths({files::programFolder()});
    setHtml(files::decodeText(html));
    if (!m_wordList.isEmpty()) {
        // A built-in list: the user's own words over the shared index. The sources are
        // opened on a worker now; where the shared index is missing, it is made off this
        // thread once that open has found so.
        const QString path = files::programFile(m_wordList);
        dictionary::LanguagePair pair;
        m_builtInList = dictionary::languagePairOfFile(QFileInfo(path).fileName(), &pair);
        if (m_builtInList)
            m_pair = pair;
        useDictionary(path, m_builtInList ? dictionary::sharedIndexPaths(pair) : QStringList());
    }
}

PageHost::~PageHost() { freeDocument(); }

void PageHost::clearPage()
{
    m_hasDocument = false;
    m_hasForm = false;
    m_elements.clear();
    m_pageName.clear();
    freeDocument();
    m_wordList.clear();
    m_language.clear();
    m_dictionary.reset();
    m_builtInList = false;
    m_startedBuild = false;
    m_hits.clear();
    m_lastQuery.clear();
    m_problemShown = false;
    delete m_live;
    m_live = nullptr;
    m_keys.clear();
    m_shift = false;
    QTextBrowser::clear();
}

void PageHost::freeDocument()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
    m_doc = nullptr;
    m_hitArea = nullptr;
    m_forms.clear();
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
    else if (el.action == QLatin1String("lookup"))
        lookup(el);
    else if (el.action == QLatin1String("type"))
        typeText(el.text);
    else if (el.action == QLatin1String("backspace"))
        backspace();
    else if (el.action == QLatin1String("shift"))
        setShift(!m_shift);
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
    // Read now: what the file holds at the click is what is spoken; a hand-off still on its
    // way to the disk (files/BackgroundWrites.h) is what it holds.
    const QString path = files::programFile(file);
    QByteArray bytes;
    bool cut = false;
    if (const std::optional<QByteArray> pending = files::pendingBytes(path)) {
        bytes = pending->left(kMaxFileBytes);
        cut = pending->size() > kMaxFileBytes;
    } else {
        QFile f;
        if (!files::openOrdinaryFile(f, path))
            return;
        bytes = f.read(kMaxFileBytes);
        cut = !f.atEnd();
        f.close();
    }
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

namespace talvek::pages {

const PageHost::Field *PageHost::findField(int form, const QString &name) const
{
    if (!m_hasDocument || form < 0 || form >= m_forms.size() || name.isEmpty())
        return nullptr;
    for (const Field &f : m_forms[form])
        if (f.name.compare(name, Qt::CaseInsensitive) == 0 || f.id.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

PageHost::Field *PageHost::findField(int form, const QString &name)
{
    return const_cast<Field *>(std::as_const(*this).findField(form, name));
}

QString PageHost::field(int form, const QString &name, bool *ok) const
{
    const Field *f = findField(form, name);
    if (ok)
        *ok = f != nullptr;
    if (f && f->live)
        return f->live->text();
    return f ? f->value : QString();
}

bool PageHost::setField(int form, const QString &name, const QString &value)
{
    Field *f = findField(form, name);
    if (!f)
        return false;
    if (f->live)
        f->live->setText(value);
    f->value = value;
    setNodeValue(*f);
    return true;
}

// The document keeps the value too, so the page shows it when it is drawn again.
void PageHost::setNodeValue(Field &f)
{
    if (!f.node)
        return;
    const QByteArray bytes = f.value.toUtf8();
    const auto *text = reinterpret_cast<const xmlChar *>(bytes.constData());
    if (isElement(f.node, "textarea")) {
        while (f.node->children) {
            xmlNode *child = f.node->children;
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        xmlAddChild(f.node, xmlNewText(text));
    } else {
        xmlSetProp(f.node, reinterpret_cast<const xmlChar *>("value"), text);
    }
}

QString PageHost::dictionaryProblem() const
{
    if (m_wordList.isEmpty())
        return {};
    if (m_dictionary && m_dictionary->listPreparing()) {
        // The list's index is being made, or its sources opened: it gives no hits yet.
        const QString list = m_dictionary->listPath();
        const auto &builds = dictionary::DictionaryBuilds::instance();
        if (builds.listRunning(list) || !m_dictionary->listPending())
            return dictionary::DictionaryBuilds::listProgressSentence(list, builds.listPercent(list));
        return QStringLiteral("Die Wortliste %1 kann nicht gelesen werden.").arg(m_wordList);
    }
    if (m_builtInList && m_dictionary) {
        if (m_dictionary->hasShared() || m_dictionary->listAlone())
            return {};
        const auto &builds = dictionary::DictionaryBuilds::instance();
        if (builds.running(m_pair))
            return dictionary::DictionaryBuilds::progressSentence(m_pair, builds.percent(m_pair));
        const QString head = QStringLiteral("Das Wörterbuch Deutsch-%1 fehlt.").arg(dictionary::pairLanguage(m_pair));
        QString missing;
        if (!dictionary::sourcesInstalled(m_pair, builds.sources(), &missing))
            return head + QLatin1Char(' ') + missing;
        if (const QString failure = builds.failure(m_pair); !failure.isEmpty())
            return QStringLiteral("Das Wörterbuch Deutsch-%1 kann nicht vorbereitet werden. %2")
                .arg(dictionary::pairLanguage(m_pair), failure);
        return head;
    }
    if (m_dictionary && QFileInfo(m_dictionary->listPath()).isFile())
        return {};
    const QString sentence = m_language.isEmpty()
        ? QStringLiteral("Das Wörterbuch %1 fehlt.").arg(m_wordList)
        : QStringLiteral("Das Wörterbuch Deutsch-%1 fehlt.").arg(m_language);
    return sentence + QStringLiteral(" Die Wortliste %1 ist nicht da.").arg(m_wordList);
}

void PageHost::lookup(const PageElement &el)
{
    if (!m_dictionary)
        return; // no dictionary page: no answer
    const QString query = field(0, el.query);
    const auto direction = el.direction == QLatin1String("foreign") ? dictionary::Direction::Foreign
                                                                     : dictionary::Direction::German;
    // As many hits as the page shows (the first one at least, for the answer fields).
    m_hits = m_dictionary->lookup(direction, query, m_hitArea ? m_hitLimit : 1);
    m_lastQuery = query;
    // A shared index found damaged (or gone) is made anew off the window's thread.
    prepareSharedDictionary();
    const dictionary::DictionaryEntry first = m_hits.isEmpty() ? notFound(query) : m_hits.first();
    bool declared = false;
    if (m_forms.size() > 1) {
        for (Field &f : m_forms[1]) {
            QString value;
            if (f.answer == QLatin1String("german"))
                value = first.german;
            else if (f.answer == QLatin1String("foreign"))
                value = first.foreign;
            else if (f.answer == QLatin1String("additional"))
                value = first.additional;
            else
                continue;
            declared = true;
            f.value = value;
            setNodeValue(f);
        }
    }
    if (!declared) {
        setField(1, QStringLiteral("Textfeld"), first.german);
        setField(1, QStringLiteral("Textfeld2"), first.foreign);
        setField(1, QStringLiteral("Textfeld3"), first.additional);
    }
    showHits(query);
}

// The answer to a word the dictionary does not know: the word itself on both sides, so that
// the translators show and speak it in its place rather than nothing, and a note saying so.
// A query without a letter or digit (a mark of punctuation, "*") gets empty fields. Where the
// dictionary itself is missing, the note says that instead.
dictionary::DictionaryEntry PageHost::notFound(const QString &query) const
{
    QString word = dictionary::Dictionary::cleanQuery(query);
    word.remove(QLatin1Char('*'));
    word = word.simplified();
    const bool hasWord = std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    if (!hasWord)
        return {};
    const QString problem = dictionaryProblem();
    return {word, word, problem.isEmpty() ? QStringLiteral("nicht im Wörterbuch") : problem};
}

// Draws the page again with the hits of the last lookup in its hit area.
void PageHost::showHits(const QString &query)
{
    if (!m_doc || !m_hitArea)
        return;
    while (m_hitArea->children) {
        xmlNode *child = m_hitArea->children;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    auto addText = [](xmlNode *parent, const char *tag, const QString &text) {
        const QByteArray bytes = text.toUtf8();
        xmlNode *node = xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar *>(tag), nullptr);
        xmlAddChild(node, xmlNewText(reinterpret_cast<const xmlChar *>(bytes.constData())));
        return node;
    };
    constexpr int kShownChars = 300; // of each field: a huge entry does not flood the page
    const QString problem = dictionaryProblem();
    const QString shownQuery = dictionary::Dictionary::cleanQuery(query).left(kShownChars);
    // The note first; hits that other sources gave meanwhile (the shared index under a list
    // being prepared) follow it.
    m_problemShown = !problem.isEmpty();
    if (!problem.isEmpty())
        addText(m_hitArea, "p", problem);
    if (m_hits.isEmpty()) {
        if (problem.isEmpty())
            addText(m_hitArea, "p", QStringLiteral("Kein Treffer für „%1“.").arg(shownQuery));
    } else {
        addText(m_hitArea, "p", QStringLiteral("Treffer für „%1“:").arg(shownQuery));
        xmlNode *list = xmlNewChild(m_hitArea, nullptr, reinterpret_cast<const xmlChar *>("ol"), nullptr);
        for (int i = 0; i < m_hits.size() && i < m_hitLimit; ++i) {
            const dictionary::DictionaryEntry &e = m_hits[i];
            QString line = e.german.left(kShownChars) + QStringLiteral(" – ") + e.foreign.left(kShownChars);
            if (!e.additional.isEmpty())
                line += QStringLiteral(" (") + e.additional.left(kShownChars) + QLatin1Char(')');
            addText(list, "li", line);
        }
    }
    htmlSetMetaEncoding(m_doc, reinterpret_cast<const xmlChar *>("UTF-8"));
    xmlChar *mem = nullptr;
    int size = 0;
    htmlDocDumpMemoryFormat(m_doc, &mem, &size, 0);
    if (!mem)
        return;
    QByteArray bytes(reinterpret_cast<const char *>(mem), size);
    xmlFree(mem);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    setHtml(QString::fromUtf8(bytes));
}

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

namespace talvek::pages {

namespace {

constexpr int kKeyHeight = 24;
constexpr int kSpacing = 2;

// The element below form that makes the row of node: its nearest p, div, tr or li.
xmlNode *rowOf(xmlNode *node, xmlNode *form)
{
    for (xmlNode *p = node->parent; p && p != form; p = p->parent)
        if (isElement(p, "p") || isElement(p, "div") || isElement(p, "tr") || isElement(p, "li"))
            return p;
    return form;
}

bool isTextInput(xmlNode *n)
{
    if (isElement(n, "textarea"))
        return true;
    if (!isElement(n, "input"))
        return false;
    const QString type = attribute(n, "type").trimmed().toLower();
    return type.isEmpty() || type == QLatin1String("text");
}

// The caption a letter key shows, as a capital while shift is on ("ß" has no single capital).
QString shown(const QString &text, bool capital)
{
    if (!capital || text.size() != 1 || !text.at(0).isLower())
        return text;
    const QString upper = text.toUpper();
    return upper.size() == 1 ? upper : text;
}

// A key's face shows its caption as written: a button would take "&" for the mark of an
// access key and show nothing of it.
QString keyFace(const QString &caption)
{
    QString face = caption;
    return face.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

void PageHost::buildLiveForm(xmlNode *form, const QString &size)
{
    const QStringList wh = size.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    const int w = wh.value(0).toInt(&okW), h = wh.value(1).toInt(&okH);
    m_liveSize = okW && okH && w > 0 && h > 0 ? QSize(qMin(w, 4000), qMin(h, 4000)) : QSize();

    m_live = new QWidget(viewport());
    m_live->setObjectName(QStringLiteral("liveForm"));
    m_live->setAutoFillBackground(true);
    // Keys and fields look as the desktop draws them, whatever colours the window has.
    m_live->setPalette(QApplication::palette());
    // A click on a key (which takes no focus) gives the focus to the first parent that
    // takes it: the panel passes it on to the field the keys type into, so the caret stays.
    m_live->setFocusPolicy(Qt::ClickFocus);
    auto *rows = new QVBoxLayout(m_live);
    rows->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    rows->setSpacing(kSpacing);

    QList<Field> *fields = m_forms.isEmpty() ? nullptr : &m_forms.first();
    xmlNode *currentRow = nullptr;
    QHBoxLayout *row = nullptr;
    for (xmlNode *n = form->children; n; n = nextNode(n, form)) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        const QString action = attribute(n, "data-action").trimmed().toLower();
        const bool isKey = action == QLatin1String("type") || action == QLatin1String("backspace")
            || action == QLatin1String("shift");
        const bool isField = isTextInput(n);
        if (!isKey && !isField)
            continue;
        if (xmlNode *r = rowOf(n, form); r != currentRow || !row) {
            currentRow = r;
            row = new QHBoxLayout;
            row->setSpacing(kSpacing);
            rows->addLayout(row);
        }
        if (isField) {
            auto *edit = new QLineEdit(m_live);
            const QString name = attribute(n, "name");
            edit->setObjectName(name.isEmpty() ? attribute(n, "id") : name);
            edit->setFixedHeight(kKeyHeight);
            if (fields) {
                for (Field &f : *fields)
                    if (f.node == n) {
                        f.live = edit;
                        edit->setText(f.value);
                    }
            }
            connect(qApp, &QApplication::focusChanged, edit, [this, edit](QWidget *, QWidget *now) {
                if (now == edit) {
                    m_lastField = edit;
                    m_live->setFocusProxy(edit);
                }
            });
            if (!m_lastField) {
                m_lastField = edit;
                m_live->setFocusProxy(edit);
            }
            row->addWidget(edit, 1);
            continue;
        }
        auto *key = new QToolButton(m_live);
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoRaise(false);
        key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        key->setFixedHeight(kKeyHeight);
        QString text = attribute(n, "data-text");
        QString caption = attribute(n, "value");
        if (caption.isEmpty()) {
            xmlChar *content = xmlNodeGetContent(n);
            caption = content ? QString::fromUtf8(reinterpret_cast<const char *>(content)).trimmed() : QString();
            xmlFree(content);
        }
        if (action == QLatin1String("type") && text.isEmpty())
            text = caption;
        if (caption.isEmpty())
            caption = text;
        key->setText(keyFace(caption));
        key->setProperty("pageAction", action);
        key->setProperty("pageText", text);
        key->setProperty("pageCaption", caption);
        const QString name = attribute(n, "name");
        key->setObjectName(name.isEmpty() ? attribute(n, "id") : name);
        bool okWide = false;
        const int wide = attribute(n, "data-wide").trimmed().toInt(&okWide);
        row->addWidget(key, okWide && wide > 0 ? qMin(wide, 20) : 1);
        connect(key, &QToolButton::clicked, this, [this, action, text] {
            if (action == QLatin1String("type"))
                typeText(text);
            else if (action == QLatin1String("backspace"))
                backspace();
            else
                setShift(!m_shift);
        });
        m_keys.append(key);
    }
    rows->addStretch(1);
    placeLiveForm();
    m_live->show();
}

void PageHost::placeLiveForm()
{
    if (!m_live)
        return;
    QSize size = viewport()->size();
    if (m_liveSize.isValid())
        size = size.boundedTo(m_liveSize);
    m_live->setGeometry(QRect(QPoint(0, 0), size));
}

void PageHost::resizeEvent(QResizeEvent *e)
{
    QTextBrowser::resizeEvent(e);
    placeLiveForm();
}

QLineEdit *PageHost::keyTarget() const
{
    return m_lastField;
}

void PageHost::typeText(const QString &text)
{
    QLineEdit *edit = keyTarget();
    if (!edit || text.isEmpty())
        return;
    const QString typed = shown(text, m_shift);
    edit->insert(typed);
    if (typed != text)
        setShift(false); // a capital typed: shift is used up
}

void PageHost::backspace()
{
    if (QLineEdit *edit = keyTarget())
        edit->backspace();
}

void PageHost::setShift(bool on)
{
    m_shift = on;
    for (QAbstractButton *key : std::as_const(m_keys)) {
        if (key->property("pageAction").toString() == QLatin1String("type")
            && key->property("pageCaption").toString() == key->property("pageText").toString())
            key->setText(keyFace(shown(key->property("pageText").toString(), on)));
        if (key->property("pageAction").toString() == QLatin1String("shift"))
            key->setDown(on);
    }
}

QLineEdit *PageHost::liveField(int form, const QString &name) const
{
    const Field *f = findField(form, name);
    return f ? f->live : nullptr;
}

bool PageHost::focusField(int form, const QString &name)
{
    QLineEdit *edit = liveField(form, name);
    if (!edit)
        return false;
    m_lastField = edit;
    m_live->setFocusProxy(edit);
    edit->setFocus(Qt::OtherFocusReason);
    return true;
}

bool PageHost::editField(int form, const QString &name, FieldEdit edit)
{
    QLineEdit *line = liveField(form, name);
    if (!line)
        return false;
    switch (edit) {
    case FieldEdit::Paste:
        line->paste();
        break;
    case FieldEdit::CopyAll:
        line->selectAll();
        line->copy();
        break;
    case FieldEdit::Undo:
        line->undo();
        break;
    }
    return true;
}

QList<QAbstractButton *> PageHost::keys() const
{
    return m_keys;
}

QAbstractButton *PageHost::key(const QString &textOrAction) const
{
    for (QAbstractButton *k : m_keys) {
        const QString action = k->property("pageAction").toString();
        if (action == QLatin1String("type") ? k->property("pageText").toString() == textOrAction
                                            : action == textOrAction)
            return k;
    }
    return nullptr;
}

} // namespace talvek::pages
