/*
 * Replaces the %-tags of a menu layout template with their values in one left-to-right scan, and
 * turns every line end into CR LF.
 */
#include "Src/Editor/System/OutputHTMLTemplate_Prj.h"

namespace MenuLayoutTemplate {

QString Fill(const QString &text, const TValues &values)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'%') {
            // A "%" that starts no tag is copied as it is.
            const QPair<QString, QString> *best = nullptr;
            for (const auto &tag : values)
                if (text.mid(i, tag.first.size()) == tag.first && (!best || tag.first.size() > best->first.size()))
                    best = &tag;
            if (best) {
                out += best->second;
                i += best->first.size();
                continue;
            }
        }
        if (c == u'\r' || c == u'\n') {
            out += QLatin1String("\r\n");
            // CR LF, a lone CR and a lone LF each become one CR LF.
            i += c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}
