// A host that knows the library only through its installed package.
#include <tinysvg/svgitem.h>
#include <tinysvg/svgrenderer.h>
#include <tinysvg/stylingobject.h>
#include <tinysvg/tinysvgdiagnostic.h>
#include <tinysvg/tinysvgitem.h>
#include <tinysvg/tinysvgsource.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGraphicsScene scene;
    auto *item = new TinySvgItem(QStringLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
        "<rect width='10' height='10' fill='#00ff00'/></svg>"));
    scene.addItem(item);
    StylingObject style;
    item->setStylingObject(&style);

    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10));
    painter.end();

    const bool drawn = image.pixelColor(5, 5) == QColor(0, 255, 0);
    const bool typed = item->type() == QGraphicsItem::UserType + 1;
    // The diagnostics are exported: a shape without fault loads and has none.
    const QList<TinySvgDiagnostic> diagnostics = item->diagnostics();
    const bool diagnosed = item->loadVerdict().isLoaded() && diagnostics.isEmpty()
        && TinySvgLoadVerdict(TinySvgLoadVerdict::NoViewBox).message(QStringLiteral("s.svg")).startsWith("s.svg");
    // Loading from bytes with the tools' decoding, a parent, self-repaint and points by id.
    TinySvgItem *loaded = TinySvgItem::fromData(
        "<?xml version='1.0' encoding='ISO-8859-1'?><svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
        "<adjustablePoint id='p' posX='1' posY='1'/><title>Caf\xe9</title></svg>",
        TimingModel::Browser, item);
    loaded->setAutoUpdate(true);
    const bool hosted = loaded->parentItem() == item && loaded->loadVerdict().isLoaded() && loaded->autoUpdate()
        && loaded->adjustablePointIndex(QStringLiteral("p")) == 0
        && TinySvgSource::fromData("Caf\xe9").status() == TinySvgSource::NotText;
    return drawn && typed && diagnosed && hosted && !SvgRenderer::isSupported() ? 0 : 1;
}
