#pragma once
// A container that owns transitions: a transition whose parent is set to a
// list joins it, leaves it when its parent changes, and is freed with it;
// a freed transition drops out of its list.
#include <QObject>
#include <QString>

#include <vector>

class TTransitionEffect;

class TTransitionList : public QObject {
    Q_OBJECT
public:
    explicit TTransitionList(QObject *owner = nullptr);

    // The transitions in the order they joined.
    std::vector<TTransitionEffect *> Effects() const;
    int Count() const { return static_cast<int>(Effects().size()); }
    // Takes ownership of the transition.
    void Add(TTransitionEffect *effect);
    // Gives the transition up; the caller owns it again.
    void Remove(TTransitionEffect *effect);
    // The list a transition belongs to, or nullptr.
    static TTransitionList *ListOf(const TTransitionEffect *effect);
    // "Version 2.5 beta 5".
    QString Version() const;
};
