#pragma once
// The menu slide (kind 4): a frame whose picture is a grid of thumbnails of
// the slides after it, each a link to its slide. In the editor it keeps only
// its background and border and the grid settings; RebuildItems makes the
// thumbnails when the menu becomes a frame for a show.
//
// Properties (none inherited, all always written), with the values a new
// menu gets: RowCount 3, MenuLeft 30, MenuTop 30, MenuWidth 580, XSpacing 20,
// YSpacing 20, LayoutTemplate '', and for the HTML menu pages ImageWidthPct
// 100, LabelColor 0, DescrColor 0x808080, InfoColor 0x00FFFF, BorderSize 0.
#include "Src/Common/FrameNodeData_QV.h"

class TMenuNodeData : public TFrameNodeData {
public:
    explicit TMenuNodeData(TPropValueList *parentProps);

    static TPropDescrList &MenuNodeDescriptors();

    int GetRowCount();
    int GetMenuLeft();
    int GetMenuTop();
    int GetMenuWidth();
    int GetXSpacing();
    int GetYSpacing();
    QString GetLayoutTemplate();
    int GetImageWidthPct();
    TColor GetLabelColor();
    TColor GetDescrColor();
    TColor GetInfoColor();
    int GetBorderSize();
    void SetRowCount(int value);
    void SetMenuLeft(int value);
    void SetMenuTop(int value);
    void SetMenuWidth(int value);
    void SetXSpacing(int value);
    void SetYSpacing(int value);
    void SetLayoutTemplate(const QString &value);
    void SetImageWidthPct(int value);
    void SetLabelColor(TColor value);
    void SetDescrColor(TColor value);
    void SetInfoColor(TColor value);
    void SetBorderSize(int value);

    // The defaults when the menu has no objects; one object is replaced by
    // the defaults; more are kept.
    void CreateDefaultObjects() override;
    // The defaults made first.
    std::unique_ptr<TBitmap> CreateBitmap() override;
    // The frame load; HTML values read as -1 take their defaults.
    void LoadFromIni(TFastMemIniFile &ini, int nodeIdx, bool convertVersion, int objIdx) override;
    void Accept(TPrjVisitor &visitor) override;

    // Replaces the thumbnails: one linked picture per following slide not
    // hidden in menus, in a grid of RowCount square cells across MenuWidth
    // (a RowCount below 1 counts as 1); the frame grows to hold the grid.
    void RebuildItems();

    // The background's picture file / colour when the menu has more than its
    // background.
    QString GetBackgroundFile();
    TColor GetBackgroundColor();

private:
    int Int(const char *name);
    void SetInt(const char *name, int value);
    TColor Colour(const char *name);
    void SetColour(const char *name, TColor value);
};
