#pragma once
// The pictures of linked slides, and the slides being drawn right now. A
// link to a slide shows that slide's picture; a slide that is already being
// drawn further up (a link to its own node, two menus linking to each other)
// would recurse without end, so such a link shows a message instead.
//
// Menus link to every slide after them, and those menus to theirs: drawn
// anew for each path, a chain of menus would cost twice as much for each
// menu added. So the picture a link shows is made once per draw for each
// slide and each way of showing it, and looked up after. A link that shrinks
// its slide gets the picture already fitted (a menu's thumbnail holds a
// thumbnail's pixels, not a slide's); one that shows its slide at its size
// or larger gets the whole picture. What the draw keeps, and the pictures it
// has handed to the slides it draws for links, stay within the picture
// budget together: beyond, a slide that links to none is drawn again when
// asked for again, and a link beyond the budget, or to a slide that drew
// linked slides and found no room to be kept, shows words in place of its
// slide. With the slide's own
// picture made only once the pictures of its links are (FrameNodeData), a
// chain of links of any depth holds one slide's picture being drawn at a
// time.
//
// Per thread: the replayer prepares a slide in a worker thread while the
// user-interface thread may draw another.
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <optional>

class TBitmap;
class TQVNodeData;

class TRenderingNodes {
public:
    static bool Contains(const TQVNodeData *node);
    // A draw is under way on this thread.
    static bool Drawing();

    // How a link object fits its slide's picture: into Box, shrunk where it
    // is larger, enlarged where it is smaller, as the object says.
    struct TFit {
        QSize Box;
        bool Shrink = false;
        bool Enlarge = false;
    };
    // The picture a link shows. With FittedFrom valid, Picture is the
    // slide's picture of that size already fitted as asked (stretched as
    // TQVMediaObject::GetFittedBitmap stretches it); else it is the whole
    // picture. Words: the draw holds what the budget lets it, and the link
    // shows words in place of its slide (Picture is then empty).
    struct TLinked {
        std::unique_ptr<TBitmap> Picture;
        QSize FittedFrom;
        bool Words = false;
    };
    // The picture of node for a link that fits it as fit says (none: whole).
    static TLinked LinkedPicture(TQVNodeData &node, const std::optional<TFit> &fit);
    // What a link shows when the draw cannot hold its slide's picture.
    static QString WordsText();
    // The link to node shows a message because node is being drawn further
    // up: the pictures being made below it hold for this draw only.
    static void NoteLoop(const TQVNodeData *node);

    // How many times a slide's picture began to be drawn, over the process:
    // the work of the draws, which tests hold against the slides they reach.
    static qint64 DrawsBegun();

    // While one lives, the pictures of linked slides made on this thread
    // are kept beyond the draw that made them, for the later draws of a run
    // that draws many slides of one project (a publishing run), within the
    // same budget (the oldest go first). What changes a slide is told to
    // Forget.
    class TKeep {
    public:
        TKeep();
        ~TKeep();
        TKeep(const TKeep &) = delete;
        TKeep &operator=(const TKeep &) = delete;
    };
    // Node changed (or goes): the pictures kept that show it are made anew.
    static void Forget(const TQVNodeData *node);

    // Marks node as being drawn for the scope's life.
    class Scope {
    public:
        explicit Scope(const TQVNodeData *node);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        bool m_added;
    };
};
