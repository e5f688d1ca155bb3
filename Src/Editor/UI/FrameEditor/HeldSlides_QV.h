#pragma once
// The slides an open editor works on. The complex-slide and template-slide
// editors change the live node and give its objects back only when they
// close: a command that deleted such a slide meanwhile (from the preview
// window the editor opened) would leave the editor on a freed node. While a
// slide is held, the commands that would delete it are disabled.
class TQVNodeData;

namespace HeldSlides {

// Holds node from construction to destruction; a slide may be held twice
// (the complex-slide editor opened from the template-slide editor).
class THold {
public:
    explicit THold(const TQVNodeData *node);
    ~THold();
    THold(const THold &) = delete;
    THold &operator=(const THold &) = delete;

private:
    const TQVNodeData *m_node;
};

// Whether an open editor holds node.
bool IsHeld(const TQVNodeData *node);
// Whether an editor holds any slide: it is open, modal, and every window
// above it (the preview it runs) works on its behalf.
bool AnyHeld();

}
