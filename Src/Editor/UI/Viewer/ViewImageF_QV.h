#pragma once
// TViewImageForm: the preview window's page for a picture (an image slide's
// file, or a bitmap handed to the viewer), shown in the zooming picture
// display. A click closes the viewer when "Close When Clicked" is on, a
// double click on the docked view makes it full screen, and the end of a
// rubber-band zoom leaves the rubber-band mode.
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/UI/Viewer/GenericViewF_QV.h"

#include <QPointer>
#include <memory>

class TBitmap32;
class TInBitmap;

class TViewImageForm : public TGenericViewForm {
public:
    // The page of node's picture, loaded through the image service.
    static std::unique_ptr<TViewImageForm> Create(TQVNodeData *node);
    // The page of a copy of bitmap.
    static std::unique_ptr<TViewImageForm> CreateForBitmap(const TBitmap32 &bitmap);
    ~TViewImageForm() override;

    bool CanQuery0() const override { return m_loaded; }
    bool CanZoomIn() const override { return m_loaded; }
    bool CanZoomOut() const override { return m_loaded; }
    bool CanZoomRect() const override { return true; }
    bool CanChangeDisplay() const override { return m_loaded; }
    bool CanQuery5() const override { return m_loaded; }
    bool CanQuery6() const override { return m_loaded; }
    bool CanQuery7() const override { return m_loaded; }
    bool CanQuery8() const override { return m_loaded; }
    bool IsLoaded() const override { return m_loaded; }

    void SetParentControl(QWidget *control) override;
    void BeforeModeChange() override;
    void SetPageBounds(const QRect &rect) override;
    void FullScreenLook() override;
    void WindowLook() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void StartZoomRect() override;
    void ZoomNormal() override;
    void SetFitMode(int mode) override;
    void SetEnhance(bool on) override;
    void SetTile(bool on) override;
    void SetCenter(bool on) override;
    QWidget *GetControl() const override;

    TNiceImageDisplay *Display() const { return m_display.data(); }
    // The picture shown (none while nothing loaded).
    const TInBitmap *GetImage() const;
    // The display shows bitmap, centred.
    void SetImage(const TBitmap32 &bitmap);
    // The display is laid aside while its window changes (kept page).
    void Deactivate();

protected:
    void AfterCreate() override;

private:
    explicit TViewImageForm(TQVNodeData *node);
    void DisplayClick();
    void DisplayDblClick();
    void ZoomRectDone();

    QPointer<TNiceImageDisplay> m_display;
    bool m_loaded = false;
    bool m_zoomRectActive = false;
};
