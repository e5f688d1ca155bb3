#pragma once
// What the object dialogs need of the complex-slide editor they were opened
// from: showing the slide again after an object's settings changed. The
// editor implements it; a dialog opened without an editor previews nothing.
class TQVObject;

class IObjectEditHost {
public:
    virtual ~IObjectEditHost() = default;
    // The object's settings changed: render the slide with them and let the
    // object come in again with its transition.
    virtual void ApplyObjectEdit(TQVObject &object) = 0;
    // Render the slide again from its objects' settings (object: the first
    // object whose picture is out of date; nullptr: all of them).
    virtual void ReRender(TQVObject *object) = 0;
};
