#pragma once
// A panel and a group box whose background their background options paint
// (a picture, glass, the parent showing through) instead of a plain colour;
// their frame and caption are drawn over it as usual.
#include "kits/transitions/tkBkgrnd.h"

#include "platform/ui/Panel.h"

#include <QGroupBox>

// What the two controls share: the options follow the control's parent and
// geometry.
class TEffectsBackground {
public:
    explicit TEffectsBackground(QWidget *control);
    TFCBackgroundOptions &Options() { return m_options; }
    // Re-links or refreshes after parent, move and resize events.
    void Event(QEvent *event);
    void Paint(QPainter &painter, const QRect &rect);

private:
    QWidget *m_control;
    TFCBackgroundOptions m_options;
};

class TEffectsPanel : public TPanel, public IBackgroundOptionsHolder {
    Q_OBJECT
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
public:
    explicit TEffectsPanel(QWidget *parent = nullptr);
    TFCBackgroundOptions *BackgroundOptions() override { return &m_background.Options(); }
    // Copies into the owned options.
    void SetBackgroundOptions(const TFCBackgroundOptions &options) { m_background.Options().Assign(options); }
    QString Version() const;
    void SetVersion(const QString &) {}

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TEffectsBackground m_background;
};

class TEffectsGroupBox : public QGroupBox, public IBackgroundOptionsHolder {
    Q_OBJECT
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
public:
    explicit TEffectsGroupBox(QWidget *parent = nullptr);
    TFCBackgroundOptions *BackgroundOptions() override { return &m_background.Options(); }
    void SetBackgroundOptions(const TFCBackgroundOptions &options) { m_background.Options().Assign(options); }
    QString Version() const;
    void SetVersion(const QString &) {}

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TEffectsBackground m_background;
};
