#pragma once
// The default layout of a template slide: a white background, a border 30
// pixels inside it, and in the border a headline at the top, a spacer 30
// high below it, the main text below the spacer down to the footer, and a
// footer 20 high at the bottom. The three texts are linked to their element
// styles and see-through.
class TFrameNodeData;

// A slide with nothing to edit yet: no objects at all, or only the
// background and the empty border that every new slide is made with, holding
// no settings of their own (no picture, colour, transition or border sizes
// other than a new slide's).
bool IsEmptySlide(TFrameNodeData &node);
// Replaces the objects of an empty slide by the default layout, every object
// in the node's list (so that all of them are saved), laid out.
void BuildDefaultSlideTemplate(TFrameNodeData &node);
