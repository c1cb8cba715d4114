#include "studiowindow.h"

#include "colourbutton.h"
#include "declaredstyle.h"
#include "exportdialog.h"
#include "pointhandle.h"
#include "shapeview.h"

#include "check/shapeinspector.h"
#include "common/optionvalues.h"
#include "common/outputfile.h"
#include "common/shapeinput.h"

#include <tinysvg/stylingobject.h>
#include <tinysvg/tinysvgitem.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int TickMs = 16;
constexpr double ViewMargin = 0.08; // of the shape's larger side, so that edge handles show
constexpr int PlaybackMax = 24 * 3600 * 1000;

// Above the shape, below the handles. Cosmetic pens: one device pixel at any zoom.
QGraphicsRectItem *overlayRect(QGraphicsScene *scene, const QPen &pen, qreal z)
{
    QGraphicsRectItem *rect = scene->addRect(QRectF(), pen);
    rect->setZValue(z);
    rect->setVisible(false);
    rect->setAcceptedMouseButtons(Qt::NoButton);
    return rect;
}

QPen dashedPen(const QColor &colour)
{
    QPen pen(colour, 0);
    pen.setDashPattern({4, 2});
    return pen;
}

QSlider *opacitySlider(const QString &name, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(0, 255);
    slider->setValue(255);
    return slider;
}

} // namespace

StudioWindow::StudioWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_scene(new QGraphicsScene(this))
    , m_view(new ShapeView(m_scene, this))
    , m_hoverStyle(new StylingObject(this))
    , m_border(overlayRect(m_scene, QPen(QColor(0x71, 0x71, 0x7a), 0), 0.5))
    , m_dragRectangle(overlayRect(m_scene, dashedPen(QColor(0x25, 0x63, 0xeb)), 0.75))
{
    setWindowTitle(QApplication::applicationName());
    m_view->setObjectName(QStringLiteral("view"));
    m_hoverStyle->setFrameColor(QColor(0x25, 0x63, 0xeb));
    connect(m_view, &ShapeView::fileDropped, this, &StudioWindow::openFile);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &StudioWindow::showDragRectangle);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_view);
    splitter->addWidget(buildControls());
    splitter->setStretchFactor(0, 1);
    setCentralWidget(splitter);
    buildActions();

    m_ticker.setInterval(TickMs);
    connect(&m_ticker, &QTimer::timeout, this, &StudioWindow::advancePlayback);
    statusBar()->showMessage(tr("Open a shape, or drop an SVG file here."));
    resize(960, 600);
}

// The item goes before the scene (a child of the window) is deleted; the
// scene's selection changes while it deletes the handles, after this window
// is gone as a StudioWindow.
StudioWindow::~StudioWindow()
{
    disconnect(m_scene, nullptr, this, nullptr);
}

void StudioWindow::buildActions()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    // Shortcuts are set on the actions: QMenu's overloads that take one
    // differ between Qt 5 and Qt 6.
    QAction *open = file->addAction(tr("&Open..."), this, &StudioWindow::chooseFileToOpen);
    open->setShortcut(QKeySequence::Open);
    QAction *save = file->addAction(tr("Save &As..."), this, &StudioWindow::chooseFileToSave);
    save->setShortcut(QKeySequence::SaveAs);
    QAction *exportFrames = file->addAction(tr("&Export Frames..."), this, &StudioWindow::openExportDialog);
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"), qApp, &QApplication::quit);
    quit->setShortcut(QKeySequence::Quit);
    save->setObjectName(QStringLiteral("saveAs"));
    exportFrames->setObjectName(QStringLiteral("exportFrames"));
    m_saveAs = save;
    m_exportFrames = exportFrames;
    updateActions();

    QMenu *animation = menuBar()->addMenu(tr("&Animation"));
    m_browserTiming = animation->addAction(tr("&Browser Timing"));
    m_browserTiming->setObjectName(QStringLiteral("browserTiming"));
    m_browserTiming->setCheckable(true);
    m_browserTiming->setToolTip(tr("Play the animation as web browsers do (SMIL timing), with no hold and no "
                                   "conclusion; reloads the shape"));
    connect(m_browserTiming, &QAction::toggled, this, [this](bool browser) {
        setTimingModel(browser ? TimingModel::Browser : TimingModel::Default);
    });

    QToolBar *tools = addToolBar(tr("File"));
    tools->addAction(open);
    tools->addAction(save);
    tools->addAction(exportFrames);
    tools->addSeparator();
    tools->addAction(m_browserTiming);
}

TimingModel StudioWindow::timingModel() const
{
    return m_browserTiming->isChecked() ? TimingModel::Browser : TimingModel::Default;
}

void StudioWindow::setTimingModel(TimingModel model)
{
    {
        const QSignalBlocker blocker(m_browserTiming);
        m_browserTiming->setChecked(model == TimingModel::Browser);
    }
    m_playback->setEnabled(model == TimingModel::Default);
    if (!m_item || m_item->timingModel() == model)
        return;
    // A new item, as opening the file makes one: the model is chosen at construction.
    const QString text = m_text;
    const QString name = m_name;
    loadText(m_path, text);
    showWarnings(name, text);
}

QWidget *StudioWindow::buildControls()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    auto *form = new QFormLayout;
    column->addLayout(form);

    m_play = new QToolButton(panel);
    m_play->setObjectName(QStringLiteral("play"));
    m_play->setCheckable(true);
    m_play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_play->setToolTip(tr("Play / pause"));
    connect(m_play, &QToolButton::toggled, this, &StudioWindow::setPlaying);

    m_timeline = new QSlider(Qt::Horizontal, panel);
    m_timeline->setObjectName(QStringLiteral("timeline"));
    connect(m_timeline, &QSlider::valueChanged, this, &StudioWindow::setTime);
    m_timeLabel = new QLabel(OptionValues::formatTime(0), panel);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    auto *clockRow = new QHBoxLayout;
    clockRow->addWidget(m_play);
    clockRow->addWidget(m_timeline, 1);
    clockRow->addWidget(m_timeLabel);
    form->addRow(tr("Time"), clockRow);

    m_speed = new QDoubleSpinBox(panel);
    m_speed->setObjectName(QStringLiteral("speed"));
    m_speed->setRange(0.1, 10);
    m_speed->setSingleStep(0.1);
    m_speed->setValue(1);
    m_speed->setSuffix(QStringLiteral(" x"));
    connect(m_speed, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double speed) {
        if (m_item)
            m_item->setAnimationSpeed(speed);
        showPlayback();
        refreshTimeline();
        repaintShape();
    });
    form->addRow(tr("Speed"), m_speed);

    m_playback = new QSpinBox(panel);
    m_playback->setObjectName(QStringLiteral("playback"));
    m_playback->setRange(0, PlaybackMax);
    m_playback->setSingleStep(500);
    m_playback->setSuffix(QStringLiteral(" ms"));
    m_playback->setToolTip(tr("Playback length: the conclusion ends at this time. Until changed, the length the "
                              "shape plays without one (the hold lasts a second)."));
    connect(m_playback, qOverload<int>(&QSpinBox::valueChanged), this, [this](int length) {
        m_playbackSet = true;
        if (m_item)
            m_item->setDuration(length);
        refreshTimeline();
        repaintShape();
    });
    form->addRow(tr("Playback"), m_playback);

    m_fillColour = new ColourButton(tr("Fill colour"), panel);
    m_fillColour->setObjectName(QStringLiteral("fillColour"));
    connect(m_fillColour, &ColourButton::colorChosen, this, [this](const QColor &colour) {
        if (m_item)
            m_item->setFillColor(colour);
    });
    form->addRow(tr("Fill"), m_fillColour);
    m_fillOpacity = opacitySlider(QStringLiteral("fillOpacity"), panel);
    connect(m_fillOpacity, &QSlider::valueChanged, this, [this](int opacity) {
        if (m_item)
            m_item->setFillOpacity(opacity);
    });
    form->addRow(tr("Fill opacity"), m_fillOpacity);

    m_outlineColour = new ColourButton(tr("Outline colour"), panel);
    m_outlineColour->setObjectName(QStringLiteral("outlineColour"));
    connect(m_outlineColour, &ColourButton::colorChosen, this, [this](const QColor &colour) {
        if (m_item)
            m_item->setOutlineColor(colour);
    });
    form->addRow(tr("Outline"), m_outlineColour);
    m_outlineOpacity = opacitySlider(QStringLiteral("outlineOpacity"), panel);
    connect(m_outlineOpacity, &QSlider::valueChanged, this, [this](int opacity) {
        if (m_item)
            m_item->setOutlineOpacity(opacity);
    });
    form->addRow(tr("Outline opacity"), m_outlineOpacity);

    m_outlineWidth = new QSpinBox(panel);
    m_outlineWidth->setObjectName(QStringLiteral("outlineWidth"));
    // The item exports widths up to OUTLINE_WIDTH_MAX; the control offers that
    // range, widened to the shape's own width when that is larger (syncControls).
    m_outlineWidth->setRange(0, TinySvgItem::OUTLINE_WIDTH_MAX);
    connect(m_outlineWidth, qOverload<int>(&QSpinBox::valueChanged), this, [this](int width) {
        if (!m_item)
            return;
        m_item->setOutlineWidth(width);
        if (width > TinySvgItem::OUTLINE_WIDTH_MAX)
            statusBar()->showMessage(tr("An outline width above %1 is drawn but not saved: the saved shape keeps "
                                        "its own widths").arg(TinySvgItem::OUTLINE_WIDTH_MAX));
    });
    form->addRow(tr("Outline width"), m_outlineWidth);

    m_facts = new QLabel(panel);
    m_facts->setObjectName(QStringLiteral("facts"));
    m_facts->setWordWrap(true);
    form->addRow(m_facts);

    m_background = new QComboBox(panel);
    m_background->setObjectName(QStringLiteral("background"));
    m_background->addItem(tr("Light"), QVariant::fromValue(static_cast<int>(ShapeView::Background::Light)));
    m_background->addItem(tr("Dark"), QVariant::fromValue(static_cast<int>(ShapeView::Background::Dark)));
    m_background->addItem(tr("Checker"), QVariant::fromValue(static_cast<int>(ShapeView::Background::Checker)));
    connect(m_background, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_view->setBackground(static_cast<ShapeView::Background>(m_background->itemData(index).toInt()));
    });
    form->addRow(tr("Background"), m_background);

    m_warningsTitle = new QLabel(panel);
    m_warningsTitle->setObjectName(QStringLiteral("warningsTitle"));
    m_warnings = new QListWidget(panel);
    m_warnings->setObjectName(QStringLiteral("warnings"));
    m_warnings->setWordWrap(true);
    m_warnings->setSelectionMode(QAbstractItemView::NoSelection);
    m_warnings->setAlternatingRowColors(true);
    column->addWidget(m_warningsTitle);
    column->addWidget(m_warnings, 1);

    panel->setEnabled(false);
    return panel;
}

ToolError StudioWindow::load(const QString &path)
{
    const ShapeInput input = ShapeInput::read(path);
    if (input.error().failed())
        return input.error();
    loadText(path, input.text());
    showWarnings(input.name(), input.text());
    m_name = input.name();
    return {};
}

bool StudioWindow::openFile(const QString &path)
{
    const ToolError error = load(path);
    if (error.failed())
        statusBar()->showMessage(error.message);
    return !error.failed();
}

void StudioWindow::loadText(const QString &path, const QString &text)
{
    setPlaying(false);
    m_scene->clearSelection();
    qDeleteAll(m_handles);
    m_handles.clear();
    m_item = std::make_unique<TinySvgItem>(text, timingModel());
    m_text = text;
    m_item->setStylingObject(m_hoverStyle);
    m_item->setAnimationSpeed(m_speed->value());
    // A length the user chose stays for the next shape; otherwise the shape's own.
    m_item->setDuration(m_playbackSet ? m_playback->value() : 0);
    // The item announces style and point changes; its cached picture is then stale.
    connect(m_item.get(), &TinySvgItem::documentChanged, this, &StudioWindow::repaintShape);
    m_scene->addItem(m_item.get());

    const QRectF bounds = m_item->boundingRect();
    const double margin = ViewMargin * std::max(bounds.width(), bounds.height());
    m_view->setFitRect(bounds.adjusted(-margin, -margin, margin, margin));
    m_border->setRect(bounds);
    m_border->setVisible(!bounds.isEmpty());
    m_path = path;
    setWindowTitle(tr("%1 - %2").arg(QFileInfo(path).fileName(), QApplication::applicationName()));

    syncControls();
    rebuildHandles();
    refreshTimeline();
    setTime(m_item->fullViewTime());
    m_play->parentWidget()->setEnabled(true);
    updateActions();
    statusBar()->showMessage(bounds.isEmpty() ? tr("%1 has no viewBox: nothing is drawn").arg(path)
                                              : tr("Opened %1").arg(path));
}

void StudioWindow::updateActions()
{
    const bool open = m_item != nullptr;
    m_saveAs->setEnabled(open);
    m_exportFrames->setEnabled(open);
}

void StudioWindow::syncControls()
{
    // Show what the shape itself declares, without applying it as an override.
    const DeclaredStyle declared = DeclaredStyle::of(*m_item);
    const QSignalBlocker blockFillOpacity(m_fillOpacity);
    const QSignalBlocker blockOutlineOpacity(m_outlineOpacity);
    const QSignalBlocker blockOutlineWidth(m_outlineWidth);
    m_fillColour->setColor(declared.fill);
    m_outlineColour->setColor(declared.outline);
    m_fillOpacity->setValue(declared.fillOpacity);
    m_outlineOpacity->setValue(declared.outlineOpacity);
    m_outlineWidth->setMaximum(std::max(TinySvgItem::OUTLINE_WIDTH_MAX, declared.outlineWidth));
    m_outlineWidth->setValue(declared.outlineWidth);
    showPlayback();
    m_facts->setText(m_item->timingModel() == TimingModel::Browser
                         ? tr("Animation %1 ms, browser timing, %2 adjustable point(s).")
                               .arg(m_item->documentDuration())
                               .arg(m_item->adjustablePointCount())
                         : tr("Animation %1 ms, full view at %2 ms, %3 adjustable point(s).")
                               .arg(m_item->documentDuration())
                               .arg(m_item->documentFullViewTime())
                               .arg(m_item->adjustablePointCount()));
}

void StudioWindow::showPlayback()
{
    if (!m_item || m_playbackSet)
        return;
    // Without a set duration, the playback ends where the item's clock mapping puts it.
    const QSignalBlocker blocker(m_playback);
    m_playback->setValue(m_item->playbackEndTime());
}

void StudioWindow::showWarnings(const QString &name, const QString &text)
{
    const QVector<ShapeReport::Warning> warnings = ShapeInspector::inspect(name, text, timingModel()).warnings;
    m_warnings->clear();
    for (const ShapeReport::Warning &warning : warnings) {
        const QString where = warning.line > 0 ? tr("line %1: ").arg(warning.line) : QString();
        auto *entry = new QListWidgetItem(where + warning.message, m_warnings);
        entry->setData(Qt::UserRole, warning.code);
        entry->setData(Qt::UserRole + 1, warning.line);
        entry->setToolTip(warning.code);
    }
    m_warningsTitle->setText(warnings.isEmpty() ? tr("tinysvg-check reports no warnings")
                                                : tr("Warnings from tinysvg-check (%1)").arg(warnings.size()));
}

void StudioWindow::showDragRectangle()
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    const auto *handle = selected.isEmpty() ? nullptr : dynamic_cast<const PointHandle *>(selected.constFirst());
    m_dragRectangle->setVisible(handle != nullptr);
    if (handle)
        m_dragRectangle->setRect(handle->bounds());
}

void StudioWindow::rebuildHandles()
{
    for (int i = 0; i < m_item->adjustablePointCount(); ++i) {
        const bool movable = !m_item->adjustablePointId(i).isEmpty();
        auto *handle = new PointHandle(i, m_item->adjustablePointBounds(i), movable, [this](int index, QPointF at) {
            m_item->setAdjustablePointPos(index, at);
        });
        handle->placeAt(m_item->adjustablePointPos(i));
        m_scene->addItem(handle);
        m_handles.append(handle);
    }
}

void StudioWindow::refreshTimeline()
{
    if (!m_item)
        return;
    const QSignalBlocker blocker(m_timeline);
    m_timeline->setRange(0, m_item->playbackEndTime());
}

void StudioWindow::repaintShape()
{
    if (!m_item)
        return;
    m_item->invalidate();
    m_item->update();
}

bool StudioWindow::saveTo(const QString &path)
{
    if (!m_item)
        return false;
    // Flushed before it counts as saved: a full disk is reported, not hidden.
    if (const ToolError error = OutputFile::write(path, m_item->toSvgText().toUtf8()); error.failed()) {
        statusBar()->showMessage(error.message);
        return false;
    }
    statusBar()->showMessage(tr("Saved %1").arg(path));
    return true;
}

ToolError StudioWindow::exportFrames(const FrameExport &request)
{
    if (!m_item)
        return ToolError::usage(tr("no shape is open"));
    // Exporting moves the item's clock; the view goes back to where it was.
    const int time = currentTime();
    const ToolError error = request.run(*m_item);
    setTime(time);
    statusBar()->showMessage(error.failed() ? error.message
                                            : tr("Exported %1 frame(s)").arg(request.times.size()));
    return error;
}

bool StudioWindow::isPlaying() const
{
    return m_ticker.isActive();
}

int StudioWindow::currentTime() const
{
    return m_item ? m_item->currentTime() : 0;
}

void StudioWindow::setPlaying(bool playing)
{
    if (playing && m_item) {
        m_playStart = m_timeline->value() >= m_timeline->maximum() ? 0 : m_timeline->value();
        m_clock.start();
        m_ticker.start();
    } else {
        m_ticker.stop();
    }
    const QSignalBlocker blocker(m_play);
    m_play->setChecked(isPlaying());
    m_play->setIcon(style()->standardIcon(isPlaying() ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void StudioWindow::setTime(int itemTime)
{
    showTime(itemTime, true);
}

void StudioWindow::showTime(int itemTime, bool seek)
{
    if (!m_item)
        return;
    {
        const QSignalBlocker blocker(m_timeline);
        m_timeline->setValue(itemTime);
    }
    m_timeLabel->setText(OptionValues::formatTime(itemTime));
    m_item->setCurrentTime(itemTime);
    // While the clock is inside the hold, the item keeps the picture it has
    // cached, which is right for playback that arrives there; a seek may come
    // from anywhere, so its picture is drawn afresh.
    if (seek)
        m_item->invalidate();
    m_item->update();
}

void StudioWindow::advancePlayback()
{
    // The studio is the host: it owns the wall clock and loops the playback.
    int time = m_playStart + static_cast<int>(m_clock.elapsed());
    if (time > m_timeline->maximum()) {
        m_playStart = 0;
        m_clock.start();
        time = 0;
    }
    showTime(time, false);
}

void StudioWindow::chooseFileToOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open shape"), QFileInfo(m_path).path(),
                                                      tr("SVG files (*.svg);;All files (*)"));
    if (!path.isEmpty())
        openFile(path);
}

void StudioWindow::chooseFileToSave()
{
    if (!m_item)
        return;
    const QString path = QFileDialog::getSaveFileName(this, tr("Save shape as"), m_path,
                                                      tr("SVG files (*.svg);;All files (*)"));
    if (!path.isEmpty())
        saveTo(path);
}

void StudioWindow::openExportDialog()
{
    if (!m_item)
        return;
    auto *dialog = new ExportDialog(QFileInfo(m_path).completeBaseName(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { exportFrames(dialog->request(*m_item)); });
    dialog->open();
}
