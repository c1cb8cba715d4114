#include "rendering/filtercompositor.h"

#include "document/rendererreading.h"
#include "dom/styledeclarations.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "platform/qtcompat.h"
#include "rendering/clipgeometry.h"
#include "rendering/clipsitetree.h"
#include "rendering/filtereffect.h"
#include "rendering/filterpixels.h"
#include "rendering/layerdocuments.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

const QString FilterProperty = QStringLiteral("filter");
const QString OpacityProperty = QStringLiteral("opacity");
const QString ClipPathProperty = QStringLiteral("clip-path");

// Removes \a name from \a element's attributes and style.
void removeProperty(QDomElement element, const QString &name)
{
    element.removeAttribute(name);
    if (!element.hasAttribute(SvgNames::StyleAttribute))
        return;
    QStringList kept;
    for (const QString &declaration : element.attribute(SvgNames::StyleAttribute).split(QLatin1Char(';'))) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (!(colon > 0 && declaration.left(colon).trimmed() == name) && !declaration.trimmed().isEmpty())
            kept.append(declaration);
    }
    element.setAttribute(SvgNames::StyleAttribute, kept.join(QLatin1Char(';')));
}

// The view box of the root (else its width and height) scaled onto \a
// bounds, as the renderer maps it.
bool rootMapping(const QDomElement &root, const QRectF &bounds, QTransform *mapping, QSizeF *viewport)
{
    const QString text = root.attribute(SvgNames::ViewBoxAttribute);
    const QChar *s = text.constData();
    QVector<double> box = RendererReading::readNumberList(s);
    if (!root.hasAttribute(SvgNames::ViewBoxAttribute)) {
        // No view box: the document's width and height in user units are its box.
        const auto size = [&root](const QString &name) {
            QString value = root.attribute(name).trimmed();
            if (value.endsWith(QLatin1String("px")))
                value.chop(2);
            bool ok = false;
            const double v = value.toDouble(&ok);
            return ok ? v : 0.0;
        };
        box = {0, 0, size(SvgNames::WidthAttribute), size(SvgNames::HeightAttribute)};
    }
    if (box.size() != 4 || !(box.at(2) > 0) || !(box.at(3) > 0) || root.hasAttribute(SvgNames::TransformAttribute))
        return false;
    const double sx = bounds.width() / box.at(2);
    const double sy = bounds.height() / box.at(3);
    *mapping = QTransform(sx, 0, 0, sy, bounds.x() - box.at(0) * sx, bounds.y() - box.at(1) * sy);
    *viewport = QSizeF(box.at(2), box.at(3));
    return true;
}

// The filter element that \a element's filter names, or null.
QDomElement filterOf(const QDomElement &element, const ClipSiteTree &tree)
{
    const QString value = StyleDeclarations::property(element, FilterProperty);
    if (value.isEmpty() || value == QLatin1String("none"))
        return QDomElement();
    const QString id = ClipGeometry::urlReference(value);
    if (id.isEmpty() || !value.startsWith(QLatin1String("url(")) || !value.endsWith(QLatin1Char(')')))
        return QDomElement(); // CSS filter functions, or a list of them
    const int target = tree.byId.value(id, -1);
    if (target < 0 || SvgNames::localName(tree.elements.at(target).tagName()) != SvgNames::FilterTag)
        return QDomElement();
    return tree.elements.at(target);
}

double opacityOf(const QDomElement &element)
{
    const QString text = StyleDeclarations::property(element, OpacityProperty);
    if (text.isEmpty())
        return 1;
    bool ok = false;
    double v = text.endsWith(QLatin1Char('%')) ? text.chopped(1).toDouble(&ok) / 100 : text.toDouble(&ok);
    return ok && std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1;
}

void stripIds(QDomElement element)
{
    for (QDomElement e : TreeWalker::elements(element))
        e.removeAttribute(SvgNames::IdAttribute);
}

/*
    Replaces drawn uses of content that holds a filtered element by copies of
    that content (a group with the use's attributes and its x and y as a
    translation), so that the filtered elements stand where they are drawn;
    within CopyBudget element copies, beyond which uses stay.
*/
void expandUses(QDomDocument &dom)
{
    int copies = 0;
    for (int round = 0; round < 8; ++round) {
        const ClipSiteTree tree(dom);
        QVector<int> pending;
        for (int i = 0; i < tree.elements.size(); ++i) {
            if (!tree.drawn.at(i) || SvgNames::localName(tree.elements.at(i).tagName()) != SvgNames::UseTag)
                continue;
            const int target = tree.byId.value(ClipGeometry::reference(tree.elements.at(i)), -1);
            if (target < 0 || (target <= i && tree.last.at(target) >= i))
                continue; // a use inside what it shows
            bool holds = false;
            for (int k = target; k <= tree.last.at(target) && !holds; ++k)
                holds = !StyleDeclarations::property(tree.elements.at(k), FilterProperty).isEmpty();
            if (holds)
                pending.append(i);
        }
        // Each copy holds a site at least: past MaxSites the frame is drawn unfiltered anyway.
        if (pending.isEmpty() || pending.size() > FilterCompositor::MaxSites)
            return;
        for (const int i : qAsConst(pending)) {
            QDomElement use = tree.elements.at(i);
            const int target = tree.byId.value(ClipGeometry::reference(use));
            copies += tree.last.at(target) - target + 1;
            if (copies > FilterCompositor::CopyBudget)
                return;
            QDomElement group = dom.createElement(SvgNames::GroupTag);
            const QDomNamedNodeMap attributes = use.attributes();
            for (int a = 0; a < attributes.size(); ++a) {
                const QString name = attributes.item(a).nodeName();
                if (name != QLatin1String("x") && name != QLatin1String("y") && name != QLatin1String("width")
                    && name != QLatin1String("height") && name != SvgNames::XlinkHrefAttribute
                    && name != SvgNames::HrefAttribute && name != SvgNames::IdAttribute)
                    group.setAttribute(name, attributes.item(a).nodeValue());
            }
            QDomElement content = tree.elements.at(target).cloneNode(true).toElement();
            stripIds(content);
            const double x = use.attribute(QStringLiteral("x")).toDouble();
            const double y = use.attribute(QStringLiteral("y")).toDouble();
            if ((x != 0 || y != 0) && std::isfinite(x) && std::isfinite(y)) {
                QDomElement offset = dom.createElement(SvgNames::GroupTag);
                offset.setAttribute(SvgNames::TransformAttribute, QStringLiteral("translate(%1 %2)")
                                                                      .arg(x, 0, 'g', 17)
                                                                      .arg(y, 0, 'g', 17));
                offset.appendChild(content);
                group.appendChild(offset);
            } else {
                group.appendChild(content);
            }
            use.parentNode().replaceChild(group, use);
        }
    }
}

class Compositor
{
public:
    Compositor(QPainter *painter, const QRectF &bounds, const FilterCompositor::DrawText &drawText)
        : m_painter(painter), m_bounds(bounds), m_drawText(drawText)
    {
        m_visible = painter->deviceTransform().mapRect(bounds).toAlignedRect();
        if (painter->device()->devType() != QInternal::Picture)
            m_visible &= QRect(0, 0, painter->device()->width(), painter->device()->height());
    }

    void drawRange(const QDomDocument &dom, const ClipSiteTree &tree, int first, int lastIndex)
    {
        if (LayerDocuments::drawsAnything(tree, first, lastIndex))
            m_drawText(LayerDocuments::keepRange(dom, tree, first, lastIndex).toByteArray(-1), m_painter);
    }

    // Draws site \a site as if it had no filter (what it holds may have).
    void drawUnfiltered(const QDomDocument &dom, const ClipSiteTree &tree, int site)
    {
        QDomElement kept;
        QDomDocument layer = LayerDocuments::keepRange(dom, tree, site, tree.last.at(site), &kept);
        removeProperty(kept, FilterProperty);
        m_drawText(layer.toByteArray(-1), m_painter);
    }

    // Draws site \a site filtered by \a effect; false when it cannot be (then nothing is drawn).
    bool drawSite(const QDomDocument &dom, const ClipSiteTree &tree, int site, const FilterEffect &effect,
                  const QTransform &rootToDevice, const QSizeF &viewport)
    {
        const QDomElement original = tree.elements.at(site);
        // The site's user space on the device: its transforms and its ancestors'.
        QTransform toDevice = rootToDevice;
        for (int i = site; i > 0; i = tree.parent.at(i)) {
            const QDomElement element = tree.elements.at(i);
            const QString local = SvgNames::localName(element.tagName());
            // A nested document places its content otherwise (the lowering
            // makes groups of them), and a styled transform is not read.
            if (local == QLatin1String("svg") || ClipGeometry::hasStyledTransform(element))
                return false;
            toDevice = ClipGeometry::transformOf(element) * toDevice;
        }
        if (!toDevice.isInvertible())
            return true; // nothing to see
        QDomElement kept;
        QDomDocument layerDom = LayerDocuments::keepRange(dom, tree, site, tree.last.at(site), &kept);
        // The site's opacity, and its ancestors', apply to what the filter
        // made, once (as a browser composites a group): the layer is drawn opaque.
        double opacity = 1;
        for (QDomNode node = kept; node.isElement(); node = node.parentNode()) {
            opacity *= opacityOf(node.toElement());
            removeProperty(node.toElement(), OpacityProperty);
        }
        removeProperty(kept, FilterProperty);
        // A clip path cuts what the filter made, not what it reads: the
        // layer is drawn uncut and the clip's coverage applied after.
        // (Clip paths in bounding-box units keep cutting the layer.)
        QDomDocument coverageDom;
        QDomElement coverageSite;
        const QString clipValue = StyleDeclarations::property(kept, ClipPathProperty);
        const int clipIndex = tree.byId.value(ClipGeometry::urlReference(clipValue), -1);
        if (clipIndex >= 0
            && tree.elements.at(clipIndex).attribute(SvgNames::ClipPathUnitsAttribute).trimmed()
                != QLatin1String("objectBoundingBox")) {
            coverageDom = layerDom.cloneNode(true).toDocument();
            const int keptIndex = ClipSiteTree(layerDom).elements.indexOf(kept);
            coverageSite = ClipSiteTree(coverageDom).elements.value(keptIndex);
            removeProperty(kept, ClipPathProperty);
        }
        const QByteArray layerText = layerDom.toByteArray(-1);
        if (effect.isEmpty())
            return true;

        QRectF box;
        const auto lookup = [&tree](const QString &id) {
            const int index = tree.byId.value(id, -1);
            return index < 0 ? QDomElement() : tree.elements.at(index);
        };
        if (!ClipGeometry::boundingBox(original, lookup, &box)) {
            // Not geometry (text, images): the box of what it draws on the frame.
            if (!effect.needsBoundingBox()) {
                box = QRectF();
            } else {
                if (qint64(m_visible.width()) * m_visible.height() > FilterCompositor::MaxLayerPixels)
                    return false;
                const QImage picture = drawLayer(layerText, m_visible);
                const QRect drawn = alphaBounds(picture);
                if (drawn.isEmpty())
                    return true;
                const QRectF onDevice = QRectF(drawn).translated(m_visible.topLeft());
                box = toDevice.inverted().mapRect(onDevice);
            }
        }
        if (effect.needsBoundingBox() && (box.width() <= 0 || box.height() <= 0))
            return true; // an empty region
        const QRectF region = effect.region(box, viewport);
        if (!(region.width() > 0) || !(region.height() > 0))
            return true;
        const QPolygonF regionOnDevice = FilterEffect::onDevice(region, toDevice);
        const double reach = effect.reach(toDevice, box);
        if (!(reach <= FilterCompositor::MaxReach))
            return false;
        const int margin = int(std::ceil(reach)) + 1;
        const QRectF extent = regionOnDevice.boundingRect();
        if (!std::isfinite(extent.width()) || !std::isfinite(extent.height()))
            return false;
        const QRectF limit = QRectF(m_visible.adjusted(-margin, -margin, margin, margin));
        const QRect area = (extent & limit).toAlignedRect();
        if (area.isEmpty())
            return true;
        if (qint64(area.width()) * area.height() > FilterCompositor::MaxLayerPixels)
            return false;
        // The region within the area: the rasteriser takes no clip of a billion pixels.
        const QPolygonF cut = regionOnDevice.intersected(QPolygonF(QRectF(area)));
        const QImage source = drawLayer(layerText, area);
        QImage result = effect.apply(source, area, toDevice, box, cut);
        if (!coverageSite.isNull()) {
            // The clipped element stands in as its filter region, filled.
            QDomElement cover = coverageDom.createElement(SvgNames::GroupTag);
            cover.setAttribute(ClipPathProperty, clipValue);
            const QString transform = coverageSite.attribute(SvgNames::TransformAttribute);
            if (!transform.isEmpty())
                cover.setAttribute(SvgNames::TransformAttribute, transform);
            QDomElement rect = coverageDom.createElement(QStringLiteral("rect"));
            rect.setAttribute(QStringLiteral("x"), QString::number(region.x(), 'g', 12));
            rect.setAttribute(QStringLiteral("y"), QString::number(region.y(), 'g', 12));
            rect.setAttribute(SvgNames::WidthAttribute, QString::number(region.width(), 'g', 12));
            rect.setAttribute(SvgNames::HeightAttribute, QString::number(region.height(), 'g', 12));
            cover.appendChild(rect);
            coverageSite.parentNode().replaceChild(cover, coverageSite);
            const QImage coverage = drawLayer(coverageDom.toByteArray(-1), area);
            QPainter masking(&result);
            masking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            masking.drawImage(0, 0, coverage);
        }
        m_painter->save();
        m_painter->resetTransform();
        QPainterPath clip;
        clip.addPolygon(cut);
        m_painter->setClipPath(clip, Qt::IntersectClip);
        m_painter->setOpacity(m_painter->opacity() * opacity);
        m_painter->drawImage(area.topLeft(), result);
        m_painter->restore();
        return true;
    }

    const QRect &visible() const { return m_visible; }

private:
    // \a text drawn into an image over \a area of the device.
    QImage drawLayer(const QByteArray &text, const QRect &area) const
    {
        QImage image = FilterPixels::blank(area.size());
        QPainter painter(&image);
        painter.setRenderHints(m_painter->renderHints());
        painter.setTransform(m_painter->deviceTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
        m_drawText(text, &painter);
        return image;
    }

    static QRect alphaBounds(const QImage &image)
    {
        int left = image.width(), top = image.height(), right = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(line[x]) == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }

    QPainter *m_painter;
    QRectF m_bounds;
    const FilterCompositor::DrawText &m_drawText;
    QRect m_visible;
};

} // namespace

QString FilterCompositor::unsupportedReason(const QDomElement &element, const Lookup &lookup)
{
    const QString value = StyleDeclarations::property(element, FilterProperty);
    if (value.isEmpty() || value == QLatin1String("none"))
        return QString();
    if (!value.startsWith(QLatin1String("url(")) || !value.endsWith(QLatin1Char(')')))
        return QStringLiteral("CSS filter functions (\"%1\") are not drawn").arg(value);
    const QDomElement filter = lookup(ClipGeometry::urlReference(value));
    if (filter.isNull() || SvgNames::localName(filter.tagName()) != SvgNames::FilterTag)
        return QString();
    const FilterEffect effect(filter);
    if (!effect.isSupported())
        return effect.unsupportedReason();
    // The sites are drawn in the root's mapping, which a transform of its own would move.
    if (element.ownerDocument().documentElement().hasAttribute(SvgNames::TransformAttribute))
        return QStringLiteral("filters are not drawn in a document whose root svg element has a transform");
    // At the document's own size a user unit is a pixel; in bounding-box
    // units the box is not known here, and the reach is not judged.
    const double reach = effect.reach(QTransform(), QRectF(0, 0, 1, 1));
    if (!(reach <= MaxReach))
        return QStringLiteral("its blurs and offsets carry content %1 pixels, beyond %2 at the document's own size")
            .arg(reach, 0, 'g', 6)
            .arg(MaxReach);
    return QString();
}

bool FilterCompositor::mayFilter(const QByteArray &frame)
{
    return frame.contains("filter") && frame.contains("url(");
}

bool FilterCompositor::draw(const QByteArray &frame, QPainter *painter, const QRectF &bounds, const DrawText &drawText)
{
    QDomDocument dom;
    if (!QtCompat::setContent(dom, frame, false))
        return false;
    expandUses(dom);
    const ClipSiteTree tree(dom);
    QTransform mapping;
    QSizeF viewport;
    if (!rootMapping(dom.documentElement(), bounds, &mapping, &viewport))
        return false;
    // The outermost sites whose filters can be drawn.
    QVector<int> sites;
    QVector<FilterEffect> effects;
    for (int i = 1; i < tree.elements.size(); ++i) {
        if (!tree.drawn.at(i))
            continue;
        const QDomElement filter = filterOf(tree.elements.at(i), tree);
        if (filter.isNull())
            continue;
        FilterEffect effect(filter);
        if (!effect.isSupported())
            continue;
        sites.append(i);
        effects.append(effect);
        i = tree.last.at(i);
    }
    if (sites.isEmpty() || sites.size() > MaxSites)
        return false;
    Compositor compositor(painter, bounds, drawText);
    if (compositor.visible().isEmpty())
        return false;
    const QTransform rootToDevice = mapping * painter->deviceTransform();
    int next = 1;
    for (int s = 0; s < sites.size(); ++s) {
        const int site = sites.at(s);
        compositor.drawRange(dom, tree, next, site - 1);
        if (!compositor.drawSite(dom, tree, site, effects.at(s), rootToDevice, viewport))
            compositor.drawUnfiltered(dom, tree, site);
        next = tree.last.at(site) + 1;
    }
    compositor.drawRange(dom, tree, next, tree.elements.size() - 1);
    return true;
}
