#pragma once
// The product's and the maker's addresses on the web and for mail, in one
// place. Reserved example names stand here until the real ones are known.
#include <QString>

namespace WebAddresses {
// Opened as "http://" + address.
inline const QString ProductHomePage = QStringLiteral("www.pictavio.example");
inline const QString MakerHomePage = QStringLiteral("www.quorix.example");
inline const QString MakerMail = QStringLiteral("mail@quorix.invalid");
}
