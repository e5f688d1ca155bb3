#pragma once
// StackStrip: stacks the project strip's widgets as its layout shows them:
// every other widget on the content (the drop zones) below the tiles, and
// each tile above the one before it. Only the widgets out of that order move
// (each move is a walk over all the content's children): the widgets kept
// are the most that already stand in order, zones first, then tiles in a
// longest increasing run of their indexes. So a layout after slides were
// moved or inserted restacks those slides alone, and the strip filled from
// empty none.
#include <vector>

class QWidget;
class TArrowControl;
class TQVNodeIconView;

void StackStrip(QWidget &content, const std::vector<TQVNodeIconView *> &tiles, const std::vector<TArrowControl *> &zones);
