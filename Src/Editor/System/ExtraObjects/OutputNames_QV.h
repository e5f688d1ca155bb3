#pragma once
// The names of the files a publishing run writes: a kind word and the
// zero-padded slide number ("Slide001", "Audio_012"), or the source file's
// name, made unique with "_2", "_3" and so on; further pictures of a slide
// add "_Image" and a number. Names compare without regard to letter case,
// as the media a show is burnt to do.
#include <QSet>
#include <QString>
#include <QStringList>

namespace OutputNames {

// The slide number (index + 1) right-aligned in at least minDigits places,
// every blank a "0": 12 with 3 digits is "012", with 1 digit "12".
QString NumberPart(int nodeIndex, int minDigits);
// Kinds 4, 6 and 10 "Slide", 5 "?", 8 "Sound", 9 "Music", 13 "Audio_";
// any other kind is an assertion failure ("345345").
QString KindWord(int kind);
// KindWord + NumberPart.
QString Generated(int kind, int nodeIndex, int minDigits);

// The base names handed out in one run, in order.
class TUsedNames {
public:
    // The name itself when free, else "name_2", "name_3", ... whichever is
    // first free; it is recorded as handed out.
    QString Take(const QString &name);
    bool Contains(const QString &name) const;
    const QStringList &Names() const { return m_names; }
    void Clear();

private:
    QStringList m_names;
    QSet<QString> m_taken; // lower case
};

}
