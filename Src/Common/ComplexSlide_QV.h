#pragma once
// Turning a slide into a complex slide (kind 10): what the Transform command
// does to the strip's slides and what publishing does to the slides the
// replayer cannot play (menu and template slides).
#include <memory>

class TFrameNodeData;
class TPrjData;
class TQVNodeData;

// A new complex slide made from node for project, its list's parent the
// project's list: a menu slide (exactly) after it made its default objects
// and its thumbnails, a slide node (or descendant) copied whole, an image
// node (or descendant) through TFrameNodeData::CreateFromImageNode. Any
// other node is an assertion failure.
std::unique_ptr<TFrameNodeData> MakeComplexSlide(TPrjData &project, TQVNodeData &node);
