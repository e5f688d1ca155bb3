#pragma once
// TTileParking: where the tiles of a tile list (and the project strip's drop
// zones) wait while they are far from the view. Qt walks all of a widget's
// children, shown or not, on every paint of it (twice a frame), for the
// regions of its opaque children, and for the widget under the mouse each
// time a child shows: a strip content holding a tile and a zone per slide
// made each frame of a large project's strip a walk over hundreds of
// thousands of widgets, and a Files view of a large folder walked all its
// tiles for each tile that a scroll showed. Only those near the view stand
// on the content; the others wait
// here, hidden, in holders of a bounded number of widgets each (a widget
// leaving its parent is looked for among the parent's children), under one
// hidden widget that follows the content's place, so a waiting widget keeps
// its place in content co-ordinates and on the screen.
#include <vector>

class QPoint;
class QWidget;

class TTileParking {
public:
    // The holders go with the owner (the strip's viewport).
    explicit TTileParking(QWidget &owner);
    TTileParking(const TTileParking &) = delete;
    TTileParking &operator=(const TTileParking &) = delete;

    // A holder with room for one more widget: one made here waits from the start.
    QWidget &Holder();
    // Hidden and off the content; one already waiting stays where it is.
    void Park(QWidget &widget);
    // Onto the content, still hidden (the caller shows it).
    void Unpark(QWidget &widget, QWidget &content);
    bool Holds(const QWidget &widget) const;
    // Where the content stands in the owner.
    void Follow(const QPoint &contentPos);

    static constexpr int HolderCapacity = 256;

private:
    // A holder that lost a widget when it was full has room again.
    void HasRoom(QWidget &holder);
    friend class TParkingHolder;

    QWidget *m_root;
    // Holders with room, the one filled last on top; a holder may stand
    // twice or be full by now (checked when taken).
    std::vector<QWidget *> m_roomy;
};
