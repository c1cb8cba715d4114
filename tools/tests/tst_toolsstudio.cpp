/*
 * Drives a StudioWindow through its own widgets and mouse events, then checks the state of the
 * loaded item and the pixels grabbed from the view. Before a test function or data row runs,
 * init() opens a new window on the arrow sample; cleanup() destroys it, so edits don't carry over.
 * Widgets are looked up by object name, which ties the tests to those names. The pixel helpers
 * take scene coordinates and map them through the view's current transform. The command-line tests
 * bypass this window and run the studio program as a child process, and the warnings test takes
 * its expected list from the separate checker program.
 */
#include "colourbutton.h"
#include "exportdialog.h"
#include "pointhandle.h"
#include "sampleshape.h"
#include "shapeview.h"
#include "studiowindow.h"

#include "common/toolmessages.h"

#include <tinysvg/tinysvgitem.h>

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cmath>

/*!
    The studio, driven through its widgets under the offscreen platform; what
    it shows is checked in screenshots of the view. The arrow sample is drawn
    in blue (#1d4ed8) from (20, 50) to its head point at (160, 50).
*/
class TestToolsStudio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheShape();
    void timelineMovesTheClock();
    void draggingAHandleMovesThePoint();
    void fillColourPickerRecolours();
    void opacitySliderFades();
    void saveAsWritesTheEditedShape();
    void exportFramesWritesFiles();
    void dropOpensAFile();
    void playAdvancesTheClock();
    // Qt Test calls the slot with the _data suffix first and then runs the test of the same name
    // once per row, with init() and cleanup() around each row.
    void controlsShowTheShapesOwnValues_data();
    void controlsShowTheShapesOwnValues();
    void playbackShowsTheShapesLengthUntilSet();
    void fileActionsNeedAShape();
    void viewFramesTheDocument();
    void selectedPointShowsItsDragRectangle();
    void backgroundChoice_data();
    void backgroundChoice();
    void warningsPanelListsWhatTheCheckerReports_data();
    void warningsPanelListsWhatTheCheckerReports();
    void browserTimingReloadsTheShape();
    void controlsRecolourWebFiles();
    void screenshotWritesTheWindow();
    void commandLineFailuresAreErrors_data();
    void commandLineFailuresAreErrors();

private:
    QImage screenshot() const;
    //! Whether some pixel within \a radius viewport pixels of \a scenePoint is not near \a colour.
    bool differsNear(const QPointF &scenePoint, const QColor &colour, int radius = 2) const;
    QColor pixelAt(const QPointF &scenePoint) const;
    // Gives logical viewport pixels; callers that index into a grabbed image must scale the result
    // by the image's device pixel ratio.
    QPoint viewportPoint(const QPointF &scenePoint) const;

    // The window under test, replaced for each test function and data row. Widgets and items
    // fetched from it belong to it and must not be kept past cleanup().
    std::unique_ptr<StudioWindow> m_window;
};

namespace {

const QColor ArrowBlue(0x1d, 0x4e, 0xd8);
const QColor Background(0xf4, 0xf4, 0xf5);

// Compares channel by channel and ignores alpha. The default tolerance absorbs anti-aliasing but
// is too coarse to tell white from Background, whose red channels differ by only 11 (255 against
// 244).
bool near(QColor actual, QColor expected, int tolerance = 24)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// Delivers the event synchronously, so its handlers have run by the time this returns. The buttons
// argument is the state after the event: the left button while pressing or moving, none on
// release.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Press and release at the same spot with no move between them, so a handle under it can be
// selected without being dragged.
void click(QWidget *target, const QPoint &at)
{
    sendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Writes \a text to a file in \a dir and returns its path.
QString writeShape(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    // The file is closed and flushed when it goes out of scope, before the caller gets the path to
    // open. A failed open or a short write gives an empty path instead.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return path;
}

} // namespace

// Runs once, before the first init(), so the messages are already captured when the first window
// opens a shape.
void TestToolsStudio::initTestCase()
{
    // As in the studio's main: the renderer's messages reach the checker's capture.
    ToolMessages::install();
}

// If a check in here fails, Qt Test skips the test function it was preparing, so the tests can
// rely on a visible window with the arrow open.
void TestToolsStudio::init()
{
    m_window = std::make_unique<StudioWindow>();
    m_window->resize(900, 560);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openFile(shape("arrow-point")));
    // Lets pending layout and paint events run before a test maps scene points or grabs pixels.
    QCoreApplication::processEvents();
}

void TestToolsStudio::cleanup()
{
    m_window.reset();
}

// Renders the viewport only, with everything the scene shows on it: handles, document border and
// drag rectangle as well as the shape. The image is in device pixels.
QImage TestToolsStudio::screenshot() const
{
    return m_window->view()->viewport()->grab().toImage();
}

QPoint TestToolsStudio::viewportPoint(const QPointF &scenePoint) const
{
    return m_window->view()->mapFromScene(scenePoint);
}

// Checks a square around the point instead of one pixel, so a thin line is still found when the
// mapping rounds to a neighbouring pixel. The default radius 2 covers 5 by 5 pixels. Negated, it
// demands that the whole square has the given colour.
bool TestToolsStudio::differsNear(const QPointF &scenePoint, const QColor &colour, int radius) const
{
    const QImage image = screenshot();
    const QPoint centre = viewportPoint(scenePoint) * image.devicePixelRatio();
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (!near(image.pixelColor(centre + QPoint(dx, dy)), colour))
                return true;
        }
    }
    return false;
}

// Grabs the view anew on each call, so the result reflects whatever was changed just before.
QColor TestToolsStudio::pixelAt(const QPointF &scenePoint) const
{
    const QImage image = screenshot();
    const QPoint at = viewportPoint(scenePoint) * image.devicePixelRatio();
    return image.pixelColor(at);
}

void TestToolsStudio::showsTheShape()
{
    // Opened at the full view: the whole arrow, the head at the point.
    QCOMPARE(m_window->handles().size(), 1);
    // (90, 50) lies on the shaft. (152, 50) lies in the head, 8 units short of the point at (160,
    // 50), where the handle sits.
    QVERIFY2(near(pixelAt(QPointF(90, 50)), ArrowBlue), qPrintable(pixelAt(QPointF(90, 50)).name()));
    QVERIFY2(near(pixelAt(QPointF(152, 50)), ArrowBlue), qPrintable(pixelAt(QPointF(152, 50)).name()));
    QVERIFY(near(pixelAt(QPointF(90, 80)), Background));
}

void TestToolsStudio::timelineMovesTheClock()
{
    auto *timeline = m_window->findChild<QSlider *>(QStringLiteral("timeline"));
    QVERIFY(timeline);
    // A slider clamps what it is given, so with a shorter range the setValue(1500) below would
    // silently stop at an earlier time.
    QVERIFY(timeline->maximum() >= 1500);
    // At 0 the arrow has not begun to grow: no shaft in the middle.
    timeline->setValue(0);
    QCOMPARE(m_window->item()->currentTime(), 0);
    QVERIFY2(near(pixelAt(QPointF(90, 50)), Background), qPrintable(pixelAt(QPointF(90, 50)).name()));
    // The arrow plays for 1.5 s, so at 1500 it is fully grown.
    timeline->setValue(1500);
    QVERIFY(near(pixelAt(QPointF(90, 50)), ArrowBlue));
}

void TestToolsStudio::draggingAHandleMovesThePoint()
{
    // The same handle is read again after the drag, so dragging has to move this object and not
    // replace it.
    PointHandle *handle = m_window->handles().constFirst();
    QWidget *viewport = m_window->view()->viewport();
    // Both ends are mapped before the drag. They stay valid because the view's transform is
    // expected not to change while a point moves.
    const QPoint from = viewportPoint(QPointF(160, 50));
    const QPoint to = viewportPoint(QPointF(120, 35));
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);

    const QPointF moved = m_window->item()->adjustablePointPos(0);
    // Mouse positions are whole viewport pixels, so the point lands near (120, 35) but seldom
    // exactly on it; the tolerance is in scene units.
    QVERIFY2(std::hypot(moved.x() - 120, moved.y() - 35) < 1.5,
             qPrintable(QStringLiteral("%1, %2").arg(moved.x()).arg(moved.y())));
    // The document keeps two decimals of the handle's position.
    QVERIFY(std::hypot(handle->pos().x() - moved.x(), handle->pos().y() - moved.y()) < 0.01);
    // The head went with the point; where it was, there is background now.
    QVERIFY2(near(pixelAt(QPointF(112, 35)), ArrowBlue), qPrintable(pixelAt(QPointF(112, 35)).name()));
    // The sample points keep the same offset from the head point: 112 is 8 left of 120, as 152 is
    // 8 left of 160.
    QVERIFY(near(pixelAt(QPointF(152, 50)), Background));

    // The handle stops at the point's limits (minX 100): the point follows it there.
    const QPoint farLeft = viewportPoint(QPointF(40, 35));
    // The second drag starts where the first one ended, since the handle is now under that
    // position.
    sendMouse(viewport, QEvent::MouseButtonPress, to, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, farLeft, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, farLeft, Qt::NoButton);
    // The target x of 40 is 60 units beyond the limit, so x must be exactly 100. Only x is
    // compared, as y still carries the rounding of the mouse position.
    QCOMPARE(m_window->item()->adjustablePointPos(0).x(), 100.0);
}

void TestToolsStudio::fillColourPickerRecolours()
{
    auto *button = m_window->findChild<ColourButton *>(QStringLiteral("fillColour"));
    QVERIFY(button);
    // The click has to return while the dialog is still open. A dialog that ran its own event loop
    // here would block the test before it could choose a colour.
    QTest::mouseClick(button, Qt::LeftButton);
    QColorDialog *dialog = button->dialog();
    QVERIFY(dialog);
    dialog->setCurrentColor(QColor(0xff, 0x00, 0x00));
    dialog->accept();

    QCOMPARE(m_window->item()->fillColor(), QColor(0xff, 0x00, 0x00));
    // The head is filled, the shaft is an outline: only the head turns red.
    QVERIFY2(near(pixelAt(QPointF(152, 50)), Qt::red), qPrintable(pixelAt(QPointF(152, 50)).name()));
    QVERIFY(near(pixelAt(QPointF(90, 50)), ArrowBlue));
}

void TestToolsStudio::opacitySliderFades()
{
    // The arrow declares its opacities on the svg element, so they can be overridden.
    auto *slider = m_window->findChild<QSlider *>(QStringLiteral("outlineOpacity"));
    QVERIFY(slider);
    // Opacity runs from 0 to 255 here, so a fully opaque outline shows as 255.
    QCOMPARE(slider->value(), 255);
    slider->setValue(0);
    QCOMPARE(m_window->item()->outlineOpacity(), 0);
    QVERIFY2(near(pixelAt(QPointF(90, 50)), Background), qPrintable(pixelAt(QPointF(90, 50)).name()));
    QVERIFY(near(pixelAt(QPointF(152, 50)), ArrowBlue)); // the head is filled, not outlined
}

void TestToolsStudio::saveAsWritesTheEditedShape()
{
    m_window->findChild<QSpinBox *>(QStringLiteral("outlineWidth"))->setValue(2);
    // Set on the item directly, without the handle, so saving has to take the position from the
    // item. (150, 60) is inside the point's limits (x 100..185, y 30..70) and is therefore not
    // clamped.
    m_window->item()->setAdjustablePointPos(0, QPointF(150, 60));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edited.svg"));
    QVERIFY(m_window->saveTo(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The constructor takes the SVG text, not a path. A newly opened arrow reports an
    // outlineWidth() of 0, so the 2 expected below can only come from what was saved.
    const TinySvgItem reloaded(QString::fromUtf8(file.readAll()));
    QCOMPARE(reloaded.outlineWidth(), 2);
    QCOMPARE(reloaded.adjustablePointPos(0), QPointF(150, 60));

    // A failed write is not reported as saved.
    QVERIFY(!m_window->saveTo(QStringLiteral("/dev/full")));
    // The two failures differ: /dev/full can be opened but refuses the data, whereas a file in a
    // folder that doesn't exist cannot even be created.
    QVERIFY(!m_window->saveTo(dir.filePath(QStringLiteral("missing/edited.svg"))));
}

void TestToolsStudio::exportFramesWritesFiles()
{
    QTemporaryDir dir;
    // Triggering the action must return with the dialog open, so that it can be found among the
    // window's children and filled in.
    m_window->findChild<QAction *>(QStringLiteral("exportFrames"))->trigger();
    auto *dialog = m_window->findChild<ExportDialog *>();
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>(QStringLiteral("folder"))->setText(dir.path());
    dialog->findChild<QSpinBox *>(QStringLiteral("frameCount"))->setValue(3);
    dialog->accept();

    // Three frames are numbered from 0 to 2 with four digits, and the sheet is written beside
    // them. The absence of number 0003, checked next, rules out one frame too many.
    for (const char *name : {"arrow-point-0000.png", "arrow-point-0002.png", "arrow-point-sheet.png"})
        QVERIFY2(QFile::exists(dir.filePath(QLatin1String(name))), name);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("arrow-point-0003.png"))));
    // The last frame is the end of the playback: the whole arrow.
    const QImage last(dir.filePath(QStringLiteral("arrow-point-0002.png")));
    // The frame has the document's own size of 200 by 100, so image pixels and document
    // coordinates coincide and (90, 50) is again on the shaft.
    QCOMPARE(last.size(), QSize(200, 100));
    QVERIFY(near(last.pixelColor(90, 50), ArrowBlue));
}

void TestToolsStudio::dropOpensAFile()
{
    // Both events only point to this object, so it has to outlive them.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(shape("colour-fade"))});
    QWidget *viewport = m_window->view()->viewport();
    const QPoint centre = viewport->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // In a real drag, a refused enter event means no drop follows. Sending the drop directly would
    // hide that, so acceptance is checked by itself.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);

    // The arrow is 200 by 100, so a 120 by 120 rectangle shows that the item was replaced. The
    // empty handle list shows that the arrow's handle went with it.
    QCOMPARE(m_window->item()->boundingRect(), QRectF(0, 0, 120, 120));
    QVERIFY(m_window->handles().isEmpty());
    QVERIFY(m_window->windowTitle().contains(QLatin1String("colour-fade.svg")));
}

void TestToolsStudio::playAdvancesTheClock()
{
    // The shape opens at its full view, so without going back to 0 the check for a time above 0
    // could pass without any playback.
    m_window->findChild<QSlider *>(QStringLiteral("timeline"))->setValue(0);
    auto *play = m_window->findChild<QToolButton *>(QStringLiteral("play"));
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(m_window->isPlaying());
    // Retries while running the event loop, which the playback needs to advance; a plain check
    // would see the clock still at 0.
    QTRY_VERIFY(m_window->currentTime() > 0);
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(!m_window->isPlaying());
}

void TestToolsStudio::controlsShowTheShapesOwnValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("outline");
    // Opacities are scaled to 0..255 and rounded: .5 gives 127.5, expected as 128, and 0.25 gives
    // 63.75, expected as 64.
    QTest::addColumn<int>("fillOpacity");
    QTest::addColumn<int>("outlineOpacity");
    // The width is shown in whole units, so 2.6px is expected as 3.
    QTest::addColumn<int>("outlineWidth");

    QFile arrow(shape("arrow-point"));
    QVERIFY(arrow.open(QIODevice::ReadOnly));
    // Opacities on the svg element; a width wider than the item saves (OUTLINE_WIDTH_MAX).
    QTest::newRow("arrow") << arrow.readAll() << ArrowBlue << ArrowBlue << 255 << 255 << 6;
    QFile badge(shape("gradient-badge"));
    QVERIFY(badge.open(QIODevice::ReadOnly));
    // Fill on the svg element (the item applies it); outline and width on the circle only.
    QTest::newRow("gradient badge") << badge.readAll() << QColor(0x2f, 0x7d, 0xe1) << QColor(0x0d, 0x2b, 0x52) << 255
                                    << 255 << 4;
    // The first fill is "none", which is no colour to show.
    QTest::newRow("values on elements") << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
        <path d="M0,0 L20,20" fill="none" stroke="#ff8800" stroke-width="2.6px" stroke-opacity="0.25"/>
        <rect width="10" height="10" fill="#00aa00" fill-opacity=".5"/></svg>)")
                                        << QColor(0x00, 0xaa, 0x00) << QColor(0xff, 0x88, 0x00) << 128 << 64 << 3;
    // Without a stroke the outline button shows no colour, which is an invalid QColor and not
    // black; only the fill starts out black.
    QTest::newRow("nothing declared: SVG initial values")
        << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20"><rect width="10" height="10"/></svg>)")
        << QColor(Qt::black) << QColor() << 255 << 255 << 1;
}

void TestToolsStudio::controlsShowTheShapesOwnValues()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    // The arrow from init() is still open at this point, so the controls have to drop its values
    // and take those of the new file.
    QVERIFY(m_window->openFile(writeShape(dir, QStringLiteral("shape.svg"), text)));

    QTEST(m_window->findChild<ColourButton *>(QStringLiteral("fillColour"))->color(), "fill");
    QTEST(m_window->findChild<ColourButton *>(QStringLiteral("outlineColour"))->color(), "outline");
    QTEST(m_window->findChild<QSlider *>(QStringLiteral("fillOpacity"))->value(), "fillOpacity");
    QTEST(m_window->findChild<QSlider *>(QStringLiteral("outlineOpacity"))->value(), "outlineOpacity");
    auto *width = m_window->findChild<QSpinBox *>(QStringLiteral("outlineWidth"));
    QTEST(width->value(), "outlineWidth");
    // Shown, not applied: the item holds no width override until the user sets one.
    QCOMPARE(m_window->item()->outlineWidth(), 0);
    // Going one below the shown value makes sure the spin box really changes and signals it; in
    // the arrow row 6 becomes 5.
    width->setValue(width->value() - 1);
    QCOMPARE(m_window->item()->outlineWidth(), width->value());
}

void TestToolsStudio::playbackShowsTheShapesLengthUntilSet()
{
    auto *playback = m_window->findChild<QSpinBox *>(QStringLiteral("playback"));
    auto *speed = m_window->findChild<QDoubleSpinBox *>(QStringLiteral("speed"));
    // Valid only until another shape is opened, because opening makes a new item. After openFile()
    // the test therefore asks the window again.
    TinySvgItem *item = m_window->item();
    // The arrow plays 1.5 s and holds the full view for a second.
    QCOMPARE(item->duration(), 0);
    QCOMPARE(playback->value(), item->playbackEndTime());
    QCOMPARE(playback->value(), 2500);
    // The speed shortens the play but not the hold: 1500 / 2 + 1000 = 1750.
    speed->setValue(2);
    QCOMPARE(playback->value(), item->playbackEndTime());
    QCOMPARE(playback->value(), 1750);
    // Refreshing the spin box must not feed its value back to the item, or the computed length
    // would become a fixed one.
    QCOMPARE(item->duration(), 0);

    // Once set, the length is the user's: applied, kept across speed changes and the next shape.
    playback->setValue(5000);
    QCOMPARE(item->duration(), 5000);
    // With no length set, speed 1 would bring back 2500; the user's 5000 has to win.
    speed->setValue(1);
    QCOMPARE(playback->value(), 5000);
    QVERIFY(m_window->openFile(shape("colour-fade")));
    QCOMPARE(m_window->item()->duration(), 5000);
}

void TestToolsStudio::fileActionsNeedAShape()
{
    QTemporaryDir dir;
    // The start tag is never closed, so the text is not well-formed XML and loading fails.
    const QString broken = writeShape(dir, QStringLiteral("broken.svg"), "<svg xmlns='http://www.w3.org/2000/svg'");
    auto enabled = [](const StudioWindow &window) {
        return std::make_pair(window.findChild<QAction *>(QStringLiteral("saveAs"))->isEnabled(),
                              window.findChild<QAction *>(QStringLiteral("exportFrames"))->isEnabled());
    };
    // A second window that has never had a shape, unlike m_window, which has the arrow from
    // init().
    StudioWindow fresh;
    QCOMPARE(enabled(fresh), std::make_pair(false, false));
    QVERIFY(!fresh.openFile(broken));
    QCOMPARE(enabled(fresh), std::make_pair(false, false));
    QVERIFY(!fresh.item());

    // A failed load keeps the open shape, which can still be saved and exported.
    QCOMPARE(enabled(*m_window), std::make_pair(true, true));
    QVERIFY(!m_window->openFile(broken));
    QCOMPARE(enabled(*m_window), std::make_pair(true, true));
    QCOMPARE(m_window->item()->boundingRect(), QRectF(0, 0, 200, 100));
}

void TestToolsStudio::viewFramesTheDocument()
{
    // The arrow leaves its document's edges empty: a frame there is the border.
    QCOMPARE(m_window->documentBorder()->rect(), QRectF(0, 0, 200, 100));
    // One point on each side of the document; the arrow reaches none of them, so a differing pixel
    // comes from the border.
    for (const QPointF &edge : {QPointF(0, 80), QPointF(200, 80), QPointF(100, 0), QPointF(100, 100)})
        QVERIFY2(differsNear(edge, Background), qPrintable(QStringLiteral("%1, %2").arg(edge.x()).arg(edge.y())));
    // Eight units inside the left edge there is plain background, so what was found on the edge is
    // a line and not a filled area.
    QVERIFY(!differsNear(QPointF(8, 80), Background));
}

void TestToolsStudio::selectedPointShowsItsDragRectangle()
{
    // The arrow's head may go x 100..185, y 30..70.
    QWidget *viewport = m_window->view()->viewport();
    // On the rectangle's left side, and 12 units above the shaft at y 50, so the arrow doesn't
    // colour it. The check before the click confirms that it starts as background.
    const QPointF leftEdge(100, 38);
    QVERIFY(!m_window->dragRectangle()->isVisible());
    QVERIFY(!differsNear(leftEdge, Background));

    click(viewport, viewportPoint(QPointF(160, 50)));
    QVERIFY(m_window->handles().constFirst()->isSelected());
    QVERIFY(m_window->dragRectangle()->isVisible());
    // Position and size follow from the limits: 185 - 100 = 85 wide and 70 - 30 = 40 high.
    QCOMPARE(m_window->dragRectangle()->rect(), QRectF(100, 30, 85, 40));
    QVERIFY(differsNear(leftEdge, Background, 3));
    QCOMPARE(m_window->item()->adjustablePointPos(0), QPointF(160, 50)); // a click moves nothing

    // An empty part of the scene: clicking there clears the selection, and the rectangle has to
    // disappear with it.
    click(viewport, viewportPoint(QPointF(60, 80)));
    QVERIFY(!m_window->dragRectangle()->isVisible());
    QVERIFY(!differsNear(leftEdge, Background));
}

void TestToolsStudio::backgroundChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QColor>("square"); // viewport pixels 0..7
    QTest::addColumn<QColor>("next");   // pixels 8..15

    const QColor dark(0x27, 0x27, 0x2a);
    QTest::newRow("light") << QStringLiteral("Light") << Background << Background;
    QTest::newRow("dark") << QStringLiteral("Dark") << dark << dark;
    QTest::newRow("checker") << QStringLiteral("Checker") << QColor(0xd4, 0xd4, 0xd8) << QColor(Qt::white);
}

void TestToolsStudio::backgroundChoice()
{
    QFETCH(QString, choice);
    QFETCH(QColor, square);
    QFETCH(QColor, next);
    auto *background = m_window->findChild<QComboBox *>(QStringLiteral("background"));
    QVERIFY(background);
    background->setCurrentIndex(background->findText(choice));

    const QImage image = screenshot();
    const int ratio = qRound(image.devicePixelRatio());
    // The tolerance of 4 is needed because the default of 24 would accept white for the light
    // background.
    QVERIFY2(near(image.pixelColor(QPoint(3, 3) * ratio), square, 4), qPrintable(image.pixelColor(3 * ratio, 3 * ratio).name()));
    QVERIFY(near(image.pixelColor(QPoint(11, 3) * ratio), next, 4));
    // (11, 11) is diagonal to (3, 3), so in a checker of 8-pixel squares it has the first colour
    // again. The positions are viewport pixels, so the pattern has to start at the viewport's
    // corner, not at the scene's origin.
    QVERIFY(near(image.pixelColor(QPoint(11, 11) * ratio), square, 4));
    // The shape is drawn over any background.
    QVERIFY(near(pixelAt(QPointF(90, 50)), ArrowBlue));
}

void TestToolsStudio::warningsPanelListsWhatTheCheckerReports_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expectWarnings");
    QTest::addColumn<QString>("timing");

    // The rows hold only paths, and the tests read the files after this function has returned.
    // Being static keeps the folder until the program ends.
    static QTemporaryDir dir;
    const QString standard = QStringLiteral("default");
    QTest::newRow("arrow, no warnings") << shape("arrow-point") << false << standard;
    QTest::newRow("clip shape") << shape("clip-reveal") << true << standard;
    // Switched after opening: the panel follows the model of the reloaded shape.
    QTest::newRow("conclusion, browser timing") << shape("chained-sequence") << true << QStringLiteral("browser");
    QTest::newRow("restart and set") << writeShape(dir, QStringLiteral("warned.svg"),
                                                   R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">
  <rect width="40" height="40" fill="#0000ff">
    <animate attributeName="x" from="0" to="10" dur="1s" restart="never"/>
    <set attributeName="y" to="5" dur="1s"/>
  </rect>
</svg>
)") << true << standard;
}

void TestToolsStudio::warningsPanelListsWhatTheCheckerReports()
{
    QFETCH(QString, path);
    QFETCH(bool, expectWarnings);
    QFETCH(QString, timing);
    QProcess check;
    // The checker's JSON for the same file and timing model is the reference, so the panel is held
    // to the checker's result and not to a list written down here.
    check.start(QStringLiteral(TINYSVG_CHECK_BINARY), {QStringLiteral("--json"), QStringLiteral("--timing"), timing, path});
    QVERIFY(check.waitForFinished(30000));
    // Warnings alone don't make the checker fail: rows that expect some need exit code 0 too.
    QCOMPARE(check.exitCode(), 0);
    const QJsonArray expected = QJsonDocument::fromJson(check.readAllStandardOutput()).object()
                                    .value(QStringLiteral("warnings")).toArray();
    // Without this, output that didn't parse would give an empty list and could match an empty
    // panel.
    QCOMPARE(!expected.isEmpty(), expectWarnings);

    QVERIFY(m_window->openFile(path));
    if (timing == QLatin1String("browser"))
        m_window->findChild<QAction *>(QStringLiteral("browserTiming"))->trigger();
    auto *panel = m_window->findChild<QListWidget *>(QStringLiteral("warnings"));
    QVERIFY(panel);
    QCOMPARE(panel->count(), expected.size());
    for (int i = 0; i < panel->count(); ++i) {
        const QJsonObject warning = expected.at(i).toObject();
        const QListWidgetItem *entry = panel->item(i);
        // Each entry carries the warning's code under Qt::UserRole and its line under the role
        // after it. Entries are compared by index, so the order has to match the checker's as
        // well.
        QCOMPARE(entry->data(Qt::UserRole).toString(), warning.value(QStringLiteral("code")).toString());
        QCOMPARE(entry->data(Qt::UserRole + 1).toInt(), warning.value(QStringLiteral("line")).toInt());
        // Only the end of the text is compared, which leaves the panel free to put something in
        // front of the message.
        QVERIFY(entry->text().endsWith(warning.value(QStringLiteral("message")).toString()));
    }
    const QString title = m_window->findChild<QLabel *>(QStringLiteral("warningsTitle"))->text();
    QVERIFY2(title.contains(expected.isEmpty() ? QStringLiteral("no warnings")
                                               : QStringLiteral("(%1)").arg(expected.size())),
             qPrintable(title));
}

void TestToolsStudio::controlsRecolourWebFiles()
{
    // A web file takes its fill from a style sheet and its outline from
    // currentColor: in the browser model the controls show those colours and
    // the pickers recolour them.
    const QByteArray text = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
        <style>.f { fill: #00aa00 }</style>
        <g color="#ff8800" stroke="currentColor" stroke-width="10"><rect class="f" x="20" y="20" width="60" height="60"/></g>
        </svg>)";
    QTemporaryDir dir;
    // Switched before opening, so the web file is loaded in the browser model from the start.
    m_window->findChild<QAction *>(QStringLiteral("browserTiming"))->trigger();
    QVERIFY(m_window->openFile(writeShape(dir, QStringLiteral("web.svg"), text)));
    QCOMPARE(m_window->item()->timingModel(), TimingModel::Browser);
    auto *fill = m_window->findChild<ColourButton *>(QStringLiteral("fillColour"));
    auto *outline = m_window->findChild<ColourButton *>(QStringLiteral("outlineColour"));
    QCOMPARE(fill->color(), QColor(0x00, 0xaa, 0x00));
    QCOMPARE(outline->color(), QColor(0xff, 0x88, 0x00));

    // Relies, like the fill colour test, on the click returning with the button's dialog open.
    const auto pick = [](ColourButton *button, const QColor &colour) {
        QTest::mouseClick(button, Qt::LeftButton);
        button->dialog()->setCurrentColor(colour);
        button->dialog()->accept();
    };
    pick(fill, QColor(0xff, 0x00, 0x00));
    pick(outline, QColor(0x00, 0x00, 0xff));
    // (50, 50) is the middle of the square, which spans 20 to 80. (20, 50) is on its left edge,
    // where the 10-wide outline covers x 15 to 25.
    QVERIFY2(near(pixelAt(QPointF(50, 50)), Qt::red), qPrintable(pixelAt(QPointF(50, 50)).name()));
    QVERIFY2(near(pixelAt(QPointF(20, 50)), Qt::blue), qPrintable(pixelAt(QPointF(20, 50)).name()));
}

void TestToolsStudio::browserTimingReloadsTheShape()
{
    auto *browserTiming = m_window->findChild<QAction *>(QStringLiteral("browserTiming"));
    auto *timeline = m_window->findChild<QSlider *>(QStringLiteral("timeline"));
    auto *playback = m_window->findChild<QSpinBox *>(QStringLiteral("playback"));
    auto *speed = m_window->findChild<QDoubleSpinBox *>(QStringLiteral("speed"));
    QVERIFY(browserTiming && browserTiming->isCheckable() && !browserTiming->isChecked());
    speed->setValue(2);
    // The arrow plays 1.5 s: at speed 2 the default model ends at 0.75 s + the 1 s hold.
    QCOMPARE(timeline->maximum(), 1750);

    // Kept only to compare addresses; it must not be dereferenced after the reload, which replaces
    // the item.
    const TinySvgItem *before = m_window->item();
    browserTiming->trigger();
    TinySvgItem *item = m_window->item();
    QVERIFY(item != before); // a new item, as opening makes one
    QCOMPARE(item->timingModel(), TimingModel::Browser);
    // The new item has to be given the speed from the control again, or it would play at its own
    // default.
    QCOMPARE(item->animationSpeed(), 2.0);
    // No hold: the timeline ends with the document, at its duration over the speed.
    QCOMPARE(timeline->maximum(), item->documentDuration() / 2);
    // 1500 / 2 = 750, which is the 1750 from before without the 1000 of hold.
    QCOMPARE(timeline->maximum(), 750);
    QVERIFY(!playback->isEnabled());
    // The handles belong to the item's points, so the reload has to end with exactly one, not with
    // the old one beside a new one.
    QCOMPARE(m_window->handles().size(), 1);
    QVERIFY2(near(pixelAt(QPointF(152, 50)), ArrowBlue), qPrintable(pixelAt(QPointF(152, 50)).name()));

    // The next shape opens in the chosen model; switching back restores the default clock.
    QVERIFY(m_window->openFile(shape("colour-fade")));
    QCOMPARE(m_window->item()->timingModel(), TimingModel::Browser);
    browserTiming->trigger();
    QCOMPARE(m_window->item()->timingModel(), TimingModel::Default);
    QVERIFY(playback->isEnabled());
    QCOMPARE(timeline->maximum(), m_window->item()->playbackEndTime());
    QCOMPARE(timeline->maximum(), 2000);
}

namespace {

// Outcome of one run of the program. The exit code stays -1 if the program didn't start, timed out
// or crashed, which matches none of the statuses the tests expect.
struct StudioRun
{
    int exitCode = -1;
    QByteArray err;
};

// The studio program itself, on the offscreen platform, as a script runs it.
StudioRun runStudio(const QStringList &arguments)
{
    QProcess studio;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to a copy of this process's environment, so the child keeps everything else it needs
    // to start.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    studio.setProcessEnvironment(environment);
    studio.start(QStringLiteral(TINYSVG_STUDIO_BINARY), arguments);
    StudioRun run;
    // A program that cannot be started also ends up here, since waitForFinished() then returns
    // false.
    if (!studio.waitForFinished(60000) || studio.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = studio.exitCode();
    run.err = studio.readAllStandardError();
    return run;
}

} // namespace

void TestToolsStudio::screenshotWritesTheWindow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("studio.png"));
    const StudioRun run = runStudio({shape("arrow-point"), QStringLiteral("--screenshot"), path});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    const QImage shot(path);
    // An image that cannot be read has width 0, so a missing or damaged file fails here, before
    // any pixels are counted.
    QVERIFY(shot.width() > 400 && shot.height() > 300);
    // The arrow is drawn: far more blue than the two colour swatches hold.
    int blue = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            blue += near(shot.pixelColor(x, y), ArrowBlue) ? 1 : 0;
    }
    QVERIFY2(blue > 2000, qPrintable(QString::number(blue)));
}

void TestToolsStudio::commandLineFailuresAreErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each kind of failure has its own exit status, so a script can tell an unreadable file (3)
    // from one that is not a shape (4) or a screenshot that cannot be written (6).
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("message");
    const QString missing = QDir::temp().filePath(QStringLiteral("tinysvg-studio-no-such-shape.svg"));
    QTest::newRow("missing file") << QStringList{missing} << 3 << QByteArray("cannot read");
    QTest::newRow("file that is not XML")
        << QStringList{QStringLiteral(TINYSVG_SHAPES_DIR "/../../CMakeLists.txt")} << 4 << QByteArray();
    QTest::newRow("screenshot into a missing folder")
        << QStringList{shape("arrow-point"), QStringLiteral("--screenshot"),
                       QDir::temp().filePath(QStringLiteral("tinysvg-no-such-folder/shot.png"))}
        << 6 << QByteArray("cannot write");
    // A format without a writer gives status 2, not the 6 of a failed write, so the two cases must
    // stay distinct.
    QTest::newRow("screenshot format nobody writes")
        << QStringList{shape("arrow-point"), QStringLiteral("--screenshot"), QStringLiteral("shot.svgz")} << 2
        << QByteArray("no image writer");
}

void TestToolsStudio::commandLineFailuresAreErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, message);
    const StudioRun run = runStudio(arguments);
    QCOMPARE(run.exitCode, status);
    // One line on standard error, under the program's own name (tinysvg-studio-qt6 in a Qt 6 build).
    const QByteArray name = QFileInfo(QStringLiteral(TINYSVG_STUDIO_BINARY)).fileName().toUtf8();
    // Exactly one newline is allowed, so a further message from the renderer or from Qt on
    // standard error fails the test too.
    QVERIFY2(run.err.startsWith(name + ": ") && run.err.count('\n') == 1 && run.err.contains(message),
             run.err.constData());
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it.
QTEST_MAIN(TestToolsStudio)
#include "tst_toolsstudio.moc"
