#pragma once
// The complex slide (kind 10; the template slide, kind 5, and the menu slide,
// kind 4, derive from it): a node owning a tree of frame objects shown over a
// background picture. Object 0 is the root, the background image object
// ("BkgImage"); a new frame also has the border "BkgBorder" inside it,
// anchored to all its sides, inside which later objects usually sit.
//
// In the project file the node's section holds "ObjectCount"; object j has
// the section "Nodes<i> Object<j>". Loading checks the tree: every object but
// the root needs a parent of the list, and parents never form a loop, so
// every walk over the tree ends. The layout runs one pass per object, so
// anchor loops end too (their sides keep the stored positions).
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/QVObjectList_Prj.h"
#include "Src/Common/QVObject_QV.h"

#include <functional>

class TElementStyles;
class TQVMediaObject;

class TFrameNodeData : public TImageNodeData, public IFrameObjectHost {
public:
    explicit TFrameNodeData(TPropValueList *parentProps);
    ~TFrameNodeData() override;

    static TPropDescrList &FrameNodeDescriptors();

    TQVObjectList &FrameObjects() override { return m_objects; }
    TQVObjectList &Objects() { return m_objects; }
    int GetObjectCount() const { return m_objects.Count(); }
    // Index below the count (assertion, Src\Common\FrameNodeData_QV line 339).
    TQVObject *GetObject(int index) const;
    // A new object of the type code (its list's parent is this node's list),
    // appended, inside parent, in front of its siblings.
    TQVObject *AddObject(int type, QWidget *parent);
    // The same, not in the list (the caller or its parent widget owns it).
    std::unique_ptr<TQVObject> CreateLooseObject(int type, QWidget *parent);

    // The background and its border (the menu node: only when it has at most
    // one object). Objects made over existing ones: assertion line 205.
    virtual void CreateDefaultObjects();
    // The anchor layout: the root takes the frame size, then one pass per
    // object resolving every side it can.
    void LayoutObjects();
    // Parents and anchors from the objects' index properties.
    void ResolveObjectLinks();
    // Object 0 onto view (nullptr detaches); "No objects not allowed" (line
    // 594) without objects.
    void AttachToView(QWidget *view);

    // Every object to level, each composed over the objects before it on
    // bitmap (which must be given: line 606); nothing while prepared.
    void PrepareRender(TBitmap *bitmap, int level);
    void ReleaseRender();
    bool RenderPrepared() const { return m_renderPrepared; }
    // The frame as a new 24-bit bitmap of the frame size, drawing the objects
    // before stopObject (all without one; none when it is not in the list)
    // that may show (MayShow). With releaseAfter the objects are left at
    // level 0.
    std::unique_ptr<TBitmap> RenderBitmap(bool releaseAfter, TQVObject *stopObject);
    // The same where an object that cannot be prepared does not end the
    // rendering, as in a show: onFailure gets the object, its index and the
    // error's text (and may give the object a picture to show instead), then
    // the object is prepared once more; one that fails again is left out.
    using TObjectFailure = std::function<void(TQVObject &object, int index, const QString &error)>;
    std::unique_ptr<TBitmap> RenderBitmap(bool releaseAfter, TQVObject *stopObject, const TObjectFailure &onFailure);
    // False when nothing the object draws can fall on the slide: every
    // object draws from its top left corner rightwards and downwards, and
    // this one starts right of or below the slide in every place the frame
    // draws it (its own Left and Top, those moved by its parent's, its place
    // on the slide). Renderings and shows neither load nor prepare such an
    // object: a menu of thousands of thumbnails, most beyond its slide, held
    // a picture of each. The root, and every object of a slide without a
    // size, may show.
    bool MayShow(const TQVObject &object);
    // What drawing the slide as RenderBitmap draws it holds at its most, its
    // objects' contents as they are loaded now: its picture, the contents
    // and prepared pictures of the objects it shows, and the copies the
    // preparing of one of them makes.
    int64_t RenderingBytes();
    // nullptr when FrameWidth is -1, else the whole frame.
    std::unique_ptr<TBitmap> CreateBitmap() override;
    // Re-composing from an object on after something below it changed.
    void RecacheFrom(TQVObject *object);
    void UncomposeFrom(TQVObject *object);
    void ClearCachesFrom(TQVObject *object);

    // Element styles of the linked text objects.
    // A new list (parent: the open project's styles, else the preferences')
    // with the style of every linked text object that has its own.
    std::unique_ptr<TElementStyles> ExtractStyles();
    void ApplyStyles(TElementStyles &styles);
    void ReapplyStyles();

    // The background's picture file.
    QString GetMediaFilePath() override;
    void SetMediaFilePath(const QString &path) override;
    void SetSignature(const QString &text) override;
    // The automatic caption of a converted image slide, or nullptr.
    TQVTextObject *FindAutoCaption() const;
    void SignatureToCaption();
    // The caption's text becomes the signature first.
    QString GetCaptionSignature();
    bool GetWasImageSlide();
    void SetWasImageSlide(bool value);

    void DropUnassigned() override;
    bool IsModified() override;
    void SetModified(bool flag) override;
    // The node load, then the objects; a missing or out-of-range parent, a
    // parent loop or an unknown type fails the whole load.
    void LoadFromIni(TFastMemIniFile &ini, int nodeIdx, bool convertVersion, int objIdx) override;
    // The node copy, then copies of source's objects with the same tree.
    void CopyFrom(TQVNodeData &source, TCopyValues how = TCopyValues::Effective) override;
    // Slide links of the objects follow the project's new node order.
    void RenumberLinks(const std::function<int(int)> &newIndexOf) override;
    void Accept(TPrjVisitor &visitor) override;

    // A frame with the look of an image slide: its picture centred in the
    // background, and the automatic caption when the project shows text in
    // image slides.
    static std::unique_ptr<TFrameNodeData> CreateFromImageNode(TImageNodeData &imageNode, TPropValueList *parentList,
                                                               TPrjData *project);

protected:
    TFrameNodeData(TPropValueList *parentProps, TPropDescrList *descrs);
    void MakeDefaultObjects();

private:
    void SetPrepareLevelFrom(TQVObject *object, int level);

    TQVObjectList m_objects;
    bool m_renderPrepared = false;
};

class TSlideNodeData : public TFrameNodeData {
public:
    explicit TSlideNodeData(TPropValueList *parentProps) : TFrameNodeData(parentProps) {}
};
