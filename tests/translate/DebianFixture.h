/*
 * Writes a small set of dictionary files to disk so that dictionary code can run against known
 * entries in the formats it meets on Debian. The constant tables hold the entries; writeFixture
 * creates the folders, hands each table to writeDictd and returns the paths to read from.
 * writeDictd turns a table into one text blob plus an index of positions in it, and only the blob
 * is compressed.
 */
#pragma once
// Debian's dictionaries in fixture size and in their real formats: FreeDict in dictd's
// format (an index and a gzip'd text) and ding's German-English list.
#include "dictionary/WordLists.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QtTest>

#include <zlib.h>

namespace talvek::test {

inline QByteArray gzip(const QByteArray &data)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after deflateInit2 because it depends on those settings; with that
    // much room, the single Z_FINISH call below can complete the stream.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// dictd's numbers: base64 digits, most significant first.
inline QByteArray dictNumber(qint64 v)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray s;
    // A do-while, so that 0 still yields one digit, "A". 100 gives 36 ("k"), then 1 ("B") put in
    // front: "Bk".
    do {
        s.prepend(digits[v % 64]);
        v /= 64;
    } while (v > 0);
    return s;
}

using Entries = QList<QPair<QByteArray, QByteArray>>; // index key, entry text

// Returns void because a failing QVERIFY leaves the function with a bare return; writeFixture,
// which returns a value, can't use the macro itself.
inline void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// freedict-<name>.index and .dict.dz in folder; extraIndex lines are appended as they are.
inline void writeDictd(const QString &folder, const QString &name, const Entries &entries, const QByteArray &extraIndex = {})
{
    QByteArray dict, index;
    for (const auto &[key, text] : entries) {
        // The offset is taken before the text is appended and counts uncompressed bytes. In deuEng
        // the 26-byte info text gets offset "A" and length "a", and the next entry starts at "a".
        index += key + '\t' + dictNumber(dict.size()) + '\t' + dictNumber(text.size()) + '\n';
        dict += text;
    }
    // No text is added for these lines, so they must bring their own offsets, lengths and line
    // ends.
    index += extraIndex;
    writeFile(folder + QStringLiteral("/freedict-") + name + QStringLiteral(".index"), index);
    writeFile(folder + QStringLiteral("/freedict-") + name + QStringLiteral(".dict.dz"), gzip(dict));
}

// Besides ordinary pairs, it holds a comment, a line without "::" and an empty line.
inline const QByteArray dingFixture = "# Version :: test\n"
                               "Haus {n} | Häuser {pl} :: house | houses\n"
                               "Aachener {m}; Aachenerin {f} (Bewohner Aachens) :: Aachen resident\n"
                               "eine Zeile ohne Trenner\n"
                               "\n"
                               "(allein) im Haus bleiben [ugs.] :: to stay in the house (alone); to stay in\n"
                               "Zange {f} <Kneifzange> :: pliers\n";

// The key "haus" occurs twice, giving two index lines with separate texts. Literals are split
// after \x88 because the following "a" would otherwise be read as another hex digit.
inline const Entries deuEng = {
    {"00databaseinfo", "Info text of the database\n"},
    {"haus", "Haus /h\xcb\x88""a\xca\x8as/ <neut, n, sg>\n [adm.] establishment <n>, institution <n>\n"
             "   Synonyms: {Einrichtung}, {Institution}\n\n see: {H\xc3\xa4user}\n"},
    {"haus", "Haus /h\xcb\x88""a\xca\x8as/ <neut, n, sg>\nhouse <n>\n      \"ein Haus bauen\"  - build a house\n"},
};
inline const Entries engDeu = {
    {"house", "house /h\xcb\x88""a\xca\x8as/\nGeschlecht <neut>, Familie <fem>\n"},
    {"house", "house /h\xcb\x88""a\xca\x8as/\nHaus <neut>\n      \"build a house\"  - ein Haus bauen\n"},
    {"lorry", " [Br.] lorry /l\xcb\x88\xc9\x92ri/\nLastwagen <masc>\n"},
    // Commas inside a translation: a noun phrase and a relative clause stay whole; two
    // translations are two.
    {"coracle", "coracle /k/\nkleines, ovales, geflochtenes Ruderboot <neut>\n"},
    {"timeserver", "timeserver /t/ <neut>\n [pej.] jd., der auf Arbeit nur seine Stunden absitzt\n"},
    {"gave", "gave /g/\ngab, erteilte\n"},
    {"dogs", "dogs /d/\nHunde, die bellen, beißen nicht, Hund <masc>, die Hunde\n"},
};
// Numbered senses mix translations with German definitions, and some numbers stand at the end of
// the line before their text.
inline const Entries deuEll = {
    {"haus", "Haus /ha\xca\x8a\xcc\xafs/ <n, neut>\n1. \xcf\x83\xcf\x80\xce\xaf\xcf\x84\xce\xb9, "
             "\xce\xbf\xce\xaf\xce\xba\xce\xbf\xcf\x82 2.\nzu einem bestimmten Zweck erbautes Geb\xc3\xa4ude\n 3.\n"
             "zum Wohnen dienendes Geb\xc3\xa4ude\n2. \xcf\x83\xcf\x80\xce\xaf\xcf\x84\xce\xb9 2.\nGemeinschaft\n"},
    {"a", "a /a\xcb\x90/ <abbreviation, neut>\n\xce\xb1\nerster Buchstabe des lateinischen Alphabets\n"},
};
inline const Entries deuIta = {{"haus", "Haus /h\xcb\x88""a\xca\x8as/\n1. casa\n"}};
inline const Entries itaDeu = {{"casa", "casa /k\xcb\x88""aza/\n1. Haus\n2. Heim\n"}};

// All dictionaries of all pairs, in fixture size, under root.
inline dictionary::DebianSources writeFixture(const QString &root)
{
    const QString dictd = root + QStringLiteral("/dictd");
    // QFile doesn't create missing folders, so both must exist before the first write.
    QDir().mkpath(dictd);
    QDir().mkpath(root + QStringLiteral("/trans"));
    writeFile(root + QStringLiteral("/trans/de-en"), dingFixture);
    writeDictd(dictd, QStringLiteral("deu-eng"), deuEng);
    writeDictd(dictd, QStringLiteral("eng-deu"), engDeu);
    writeDictd(dictd, QStringLiteral("deu-ell"), deuEll);
    writeDictd(dictd, QStringLiteral("deu-ita"), deuIta);
    writeDictd(dictd, QStringLiteral("ita-deu"), itaDeu);
    return {dictd, root + QStringLiteral("/trans/de-en")};
}

} // namespace talvek::test
