#pragma once
// The menu layout templates of web pages: an HTML fragment per thumbnail
// cell, installed in the configured templates folder, whose tags
// (%Label, %ImageURL, ...) stand for the listed slide's values.
#include <QList>
#include <QPair>
#include <QString>

namespace MenuLayoutTemplate {

// Tag (with its "%") and its value, already as it goes into the page.
using TValues = QList<QPair<QString, QString>>;

// The text with every tag replaced by its value, in one pass: a value is
// never read again for tags, and where one tag begins another
// ("%LabelColor", "%Label") the longer one is meant. Line ends become CR LF.
QString Fill(const QString &text, const TValues &values);

}
