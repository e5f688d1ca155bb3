#pragma once
// Qt posts every new widget a request to polish it. A model or a list that
// makes thousands of widgets at once (the strip's tiles; a show's objects do
// as much themselves, TQVObject) would have each polished when the event loop
// runs, hidden or not, and a widget freed while its request waits searches
// every waiting event for its own. A widget given to PolishOnShow lets its
// request pass unheeded: Qt polishes it when it first shows instead, as it
// does every widget it shows.
//
// The request is let pass where it arrives, not taken out of the queue when
// the widget is made: taking it out searches every waiting event too, and
// inside a queued call (a script's command, a drop, anything run from a
// posted event) Qt never shortens the queue of what it took out, so the
// thousandth widget searched a thousand events and the making grew with the
// square of the widgets.
class QWidget;

void PolishOnShow(QWidget &widget);
