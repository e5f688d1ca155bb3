#pragma once
// The file:// address a browser is handed for an absolute path: a blank or
// another character that an address cannot hold is percent-encoded (a
// checkout under "My Projects" gives %20); a trailing slash stays.
#include <QString>
#include <QUrl>

namespace TestEnv {
inline QString FileUrl(const QString &path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }
}
