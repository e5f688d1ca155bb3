#pragma once
// Qt posts every new widget a request to polish it, and a widget freed while
// its request waits searches every waiting event for its own. A model or a
// list that makes (and frees) thousands of widgets without returning to the
// event loop made each search longer than the one before. A widget given to
// PolishOnShow drops its request: Qt polishes it when it first shows
// instead, as it does every widget it shows.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

inline void PolishOnShow(QWidget &widget) { QCoreApplication::removePostedEvents(&widget, QEvent::PolishRequest); }
