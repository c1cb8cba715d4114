#ifndef TINYSVG_STUDIO_STUDIOWINDOW_H
#define TINYSVG_STUDIO_STUDIOWINDOW_H

#include "common/frameexport.h"

#include <tinysvg/timingmodel.h>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <QVector>

#include <memory>

class ColourButton;
class ExportDialog;
class PointHandle;
class QAction;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsRectItem;
class QGraphicsScene;
class QLabel;
class QListWidget;
class QSlider;
class QSpinBox;
class QToolButton;
class ShapeView;
class StylingObject;
class TinySvgItem;

/*!
    The studio: one shape in a graphics view, the controls a host offers
    (clock, speed, playback length, colours, opacities, outline width), and
    handles for its adjustable points.

    The window is a host of the library like any other: it moves the item's
    clock, calls its setters, repaints on documentChanged, and keeps the
    handles inside the points' drag rectangles. The timeline runs over the
    item's whole playback: to the full view, the hold, and the conclusion.

    The controls show the shape's own values (DeclaredStyle, and the
    playback length the item's clock gives without a set duration) until the
    user changes them; only a change is applied as an override. The view
    frames the document rectangle, shows the selected point's drag
    rectangle, and draws on a light, dark or checkered background. The
    warnings panel lists what tinysvg-check reports for the file.

    Save As and Export Frames are enabled only while a shape is open; a load
    that fails keeps the shape that was open, if any.

    "Browser timing" (a checkable action) chooses the item's timing model. A
    change reloads the open file's text into a new item, as opening it does
    (point moves are dropped, the style controls show the shape's own values
    again, speed and a chosen playback length stay). In the browser model
    the timeline runs over the document's duration at the speed, and the
    playback length, which has no meaning there, is disabled.
*/
class StudioWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit StudioWindow(QWidget *parent = nullptr);
    ~StudioWindow() override;

    //! Loads a shape; on failure keeps the current one and returns why (ShapeInput's checks).
    ToolError load(const QString &path);
    //! load(), saying in the status bar why a load failed.
    bool openFile(const QString &path);
    //! Writes the edited shape (TinySvgItem::toSvgText) to \a path.
    bool saveTo(const QString &path);
    //! Writes frames as tinysvg-render does; the outcome is shown in the status bar.
    ToolError exportFrames(const FrameExport &request);
    //! The model the next shape is opened with (the open one's, when there is one).
    TimingModel timingModel() const;

    TinySvgItem *item() const { return m_item.get(); }
    ShapeView *view() const { return m_view; }
    const QVector<PointHandle *> &handles() const { return m_handles; }
    //! The document rectangle's frame, and the selected point's drag rectangle (hidden without one).
    QGraphicsRectItem *documentBorder() const { return m_border; }
    QGraphicsRectItem *dragRectangle() const { return m_dragRectangle; }
    bool isPlaying() const;
    int currentTime() const;

public slots:
    void setPlaying(bool playing);
    //! Moves the item's clock to \a itemTime (ms) and repaints.
    void setTime(int itemTime);
    //! Chooses the timing model and reloads the open shape with it.
    void setTimingModel(TimingModel model);

private:
    void buildActions();
    QWidget *buildControls();
    void loadText(const QString &path, const QString &text);
    void updateActions();
    void syncControls();
    void showPlayback();
    void showWarnings(const QString &name, const QString &text);
    void showDragRectangle();
    void rebuildHandles();
    void refreshTimeline();
    void repaintShape();
    void showTime(int itemTime, bool seek);
    void advancePlayback();
    void chooseFileToOpen();
    void chooseFileToSave();
    void openExportDialog();

    QGraphicsScene *m_scene;
    ShapeView *m_view;
    std::unique_ptr<TinySvgItem> m_item;
    StylingObject *m_hoverStyle;
    QVector<PointHandle *> m_handles;
    QGraphicsRectItem *m_border;
    QGraphicsRectItem *m_dragRectangle;
    QString m_path;
    QString m_text; // the open file's text, reloaded when the timing model changes
    QString m_name; // its name in tinysvg-check's terms

    QAction *m_saveAs = nullptr;
    QAction *m_exportFrames = nullptr;
    QAction *m_browserTiming = nullptr;
    QToolButton *m_play = nullptr;
    QSlider *m_timeline = nullptr;
    QLabel *m_timeLabel = nullptr;
    QDoubleSpinBox *m_speed = nullptr;
    QSpinBox *m_playback = nullptr;
    bool m_playbackSet = false; // the user chose a playback length
    ColourButton *m_fillColour = nullptr;
    ColourButton *m_outlineColour = nullptr;
    QSlider *m_fillOpacity = nullptr;
    QSlider *m_outlineOpacity = nullptr;
    QSpinBox *m_outlineWidth = nullptr;
    QLabel *m_facts = nullptr;
    QComboBox *m_background = nullptr;
    QLabel *m_warningsTitle = nullptr;
    QListWidget *m_warnings = nullptr;

    QTimer m_ticker;
    QElapsedTimer m_clock;
    int m_playStart = 0; // item time at which the wall clock was started
};

#endif // TINYSVG_STUDIO_STUDIOWINDOW_H
