#pragma once
// Text as it goes into a published HTML page. Pages are plain ASCII, so they
// read the same in every browser whatever it takes the page's encoding to
// be: characters 160 to 255 become their HTML 4 entity ("&eacute;"), the
// three of the Windows code page's upper half that HTML 4 names become
// "&OElig;", "&oelig;" and "&Yuml;", and every other character beyond ASCII
// a numeric reference ("&#8364;").
#include <QString>

namespace HTMLText {

// Text and attribute values: "&", "<", ">" and '"' as "&amp;", "&lt;",
// "&gt;" and "&quot;", characters beyond ASCII as above; control characters
// but tab, CR and LF are dropped (no page may hold them).
QString Escape(const QString &text);
// Markup as it is (a template's text): only the characters beyond ASCII are
// written as references.
QString AsciiMarkup(const QString &markup);
// The name of a file of our own as it goes into "src" and "href": its bytes
// (a name that is not UTF-8 keeps its own) percent-encoded outside letters,
// digits and "-._~/", so that a name holding "#", "?", "%" or a blank still
// names the file.
QString PercentEncode(const QString &name);

}
