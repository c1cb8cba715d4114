#include "colourbutton.h"
#include "exportdialog.h"
#include "pointhandle.h"
#include "sampleshape.h"
#include "shapeview.h"
#include "studiowindow.h"

#include <tinysvg/tinysvgitem.h>

#include <QColorDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QAction>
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

private:
    QImage screenshot() const;
    QColor pixelAt(const QPointF &scenePoint) const;
    QPoint viewportPoint(const QPointF &scenePoint) const;

    std::unique_ptr<StudioWindow> m_window;
};

namespace {

const QColor ArrowBlue(0x1d, 0x4e, 0xd8);
const QColor Background(0xf4, 0xf4, 0xf5);

bool near(QColor actual, QColor expected, int tolerance = 24)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

void TestToolsStudio::init()
{
    m_window = std::make_unique<StudioWindow>();
    m_window->resize(900, 560);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openFile(shape("arrow-point")));
    QCoreApplication::processEvents();
}

void TestToolsStudio::cleanup()
{
    m_window.reset();
}

QImage TestToolsStudio::screenshot() const
{
    return m_window->view()->viewport()->grab().toImage();
}

QPoint TestToolsStudio::viewportPoint(const QPointF &scenePoint) const
{
    return m_window->view()->mapFromScene(scenePoint);
}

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
    QVERIFY2(near(pixelAt(QPointF(90, 50)), ArrowBlue), qPrintable(pixelAt(QPointF(90, 50)).name()));
    QVERIFY2(near(pixelAt(QPointF(152, 50)), ArrowBlue), qPrintable(pixelAt(QPointF(152, 50)).name()));
    QVERIFY(near(pixelAt(QPointF(90, 80)), Background));
}

void TestToolsStudio::timelineMovesTheClock()
{
    auto *timeline = m_window->findChild<QSlider *>(QStringLiteral("timeline"));
    QVERIFY(timeline);
    QVERIFY(timeline->maximum() >= 1500);
    // At 0 the arrow has not begun to grow: no shaft in the middle.
    timeline->setValue(0);
    QCOMPARE(m_window->item()->currentTime(), 0);
    QVERIFY2(near(pixelAt(QPointF(90, 50)), Background), qPrintable(pixelAt(QPointF(90, 50)).name()));
    timeline->setValue(1500);
    QVERIFY(near(pixelAt(QPointF(90, 50)), ArrowBlue));
}

void TestToolsStudio::draggingAHandleMovesThePoint()
{
    PointHandle *handle = m_window->handles().constFirst();
    QWidget *viewport = m_window->view()->viewport();
    const QPoint from = viewportPoint(QPointF(160, 50));
    const QPoint to = viewportPoint(QPointF(120, 35));
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);

    const QPointF moved = m_window->item()->adjustablePointPos(0);
    QVERIFY2(std::hypot(moved.x() - 120, moved.y() - 35) < 1.5,
             qPrintable(QStringLiteral("%1, %2").arg(moved.x()).arg(moved.y())));
    // The document keeps two decimals of the handle's position.
    QVERIFY(std::hypot(handle->pos().x() - moved.x(), handle->pos().y() - moved.y()) < 0.01);
    // The head went with the point; where it was, there is background now.
    QVERIFY2(near(pixelAt(QPointF(112, 35)), ArrowBlue), qPrintable(pixelAt(QPointF(112, 35)).name()));
    QVERIFY(near(pixelAt(QPointF(152, 50)), Background));

    // The handle stops at the point's limits (minX 100): the point follows it there.
    const QPoint farLeft = viewportPoint(QPointF(40, 35));
    sendMouse(viewport, QEvent::MouseButtonPress, to, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, farLeft, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, farLeft, Qt::NoButton);
    QCOMPARE(m_window->item()->adjustablePointPos(0).x(), 100.0);
}

void TestToolsStudio::fillColourPickerRecolours()
{
    auto *button = m_window->findChild<ColourButton *>(QStringLiteral("fillColour"));
    QVERIFY(button);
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
    QCOMPARE(slider->value(), 255);
    slider->setValue(0);
    QCOMPARE(m_window->item()->outlineOpacity(), 0);
    QVERIFY2(near(pixelAt(QPointF(90, 50)), Background), qPrintable(pixelAt(QPointF(90, 50)).name()));
    QVERIFY(near(pixelAt(QPointF(152, 50)), ArrowBlue)); // the head is filled, not outlined
}

void TestToolsStudio::saveAsWritesTheEditedShape()
{
    m_window->findChild<QSpinBox *>(QStringLiteral("outlineWidth"))->setValue(2);
    m_window->item()->setAdjustablePointPos(0, QPointF(150, 60));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edited.svg"));
    QVERIFY(m_window->saveTo(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const TinySvgItem reloaded(QString::fromUtf8(file.readAll()));
    QCOMPARE(reloaded.outlineWidth(), 2);
    QCOMPARE(reloaded.adjustablePointPos(0), QPointF(150, 60));
}

void TestToolsStudio::exportFramesWritesFiles()
{
    QTemporaryDir dir;
    m_window->findChild<QAction *>(QStringLiteral("exportFrames"))->trigger();
    auto *dialog = m_window->findChild<ExportDialog *>();
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>(QStringLiteral("folder"))->setText(dir.path());
    dialog->findChild<QSpinBox *>(QStringLiteral("frameCount"))->setValue(3);
    dialog->accept();

    for (const char *name : {"arrow-point-0000.png", "arrow-point-0002.png", "arrow-point-sheet.png"})
        QVERIFY2(QFile::exists(dir.filePath(QLatin1String(name))), name);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("arrow-point-0003.png"))));
    // The last frame is the end of the playback: the whole arrow.
    const QImage last(dir.filePath(QStringLiteral("arrow-point-0002.png")));
    QCOMPARE(last.size(), QSize(200, 100));
    QVERIFY(near(last.pixelColor(90, 50), ArrowBlue));
}

void TestToolsStudio::dropOpensAFile()
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(shape("colour-fade"))});
    QWidget *viewport = m_window->view()->viewport();
    const QPoint centre = viewport->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);

    QCOMPARE(m_window->item()->boundingRect(), QRectF(0, 0, 120, 120));
    QVERIFY(m_window->handles().isEmpty());
    QVERIFY(m_window->windowTitle().contains(QLatin1String("colour-fade.svg")));
}

void TestToolsStudio::playAdvancesTheClock()
{
    m_window->findChild<QSlider *>(QStringLiteral("timeline"))->setValue(0);
    auto *play = m_window->findChild<QToolButton *>(QStringLiteral("play"));
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(m_window->isPlaying());
    QTRY_VERIFY(m_window->currentTime() > 0);
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(!m_window->isPlaying());
}

QTEST_MAIN(TestToolsStudio)
#include "tst_toolsstudio.moc"
