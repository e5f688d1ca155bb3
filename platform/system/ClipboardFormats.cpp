/*
 * Builds a MIME type from a format name alone, so every process derives the same type for the same
 * name.
 */
#include "platform/system/ClipboardFormats.h"

namespace ClipboardFormats {

QString Register(const QString &name)
{
    QString token;
    // Each run of other characters becomes one dash and dashes at the ends are removed, so "My
    // Format!" gives "application/x-my-format".
    for (const QChar c : name.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'+') token += c;
        else if (!token.endsWith(u'-')) token += u'-';
    }
    while (token.startsWith(u'-')) token.remove(0, 1);
    while (token.endsWith(u'-')) token.chop(1);
    return QStringLiteral("application/x-") + token;
}

}
