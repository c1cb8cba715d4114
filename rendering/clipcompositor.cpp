#include "rendering/clipcompositor.h"

#include "rendering/clipsitetree.h"

#include "document/rendererreading.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "platform/qtcompat.h"
#include "rendering/clipgeometry.h"
#include "rendering/layercache.h"
#include "rendering/layersessions.h"
#include "rendering/layerdocuments.h"
#include "rendering/maskcompositor.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

const QString ClipCompositor::ViewportAttribute = QStringLiteral("tinysvg-viewport");

namespace {

using namespace LayerDocuments;

// Whether every edge of \a rect is finite and well inside the int range of
// device pixels.
bool fitsPixelRange(const QRectF &rect)
{
    constexpr double Limit = 1 << 30;
    const auto inRange = [](double v) { return std::isfinite(v) && std::abs(v) < Limit; };
    return inRange(rect.left()) && inRange(rect.top()) && inRange(rect.right()) && inRange(rect.bottom());
}


// What a site's region covers: the viewport rectangle, or the clip path's
// shapes as opaque geometry, under the clip path's own transform.
void appendClipGeometry(QDomDocument &mask, QDomElement site, const QDomElement &clipPath, const QString &viewport)
{
    if (clipPath.isNull()) {
        const QStringList box = viewport.split(QLatin1Char(' '));
        QDomElement rect = mask.createElement(QStringLiteral("rect"));
        rect.setAttribute(QStringLiteral("x"), box.value(0));
        rect.setAttribute(QStringLiteral("y"), box.value(1));
        rect.setAttribute(SvgNames::WidthAttribute, box.value(2));
        rect.setAttribute(SvgNames::HeightAttribute, box.value(3));
        rect.setAttribute(SvgNames::FillProperty, QStringLiteral("#000000"));
        site.appendChild(rect);
        return;
    }
    QDomElement group = mask.createElement(SvgNames::GroupTag);
    if (clipPath.hasAttribute(SvgNames::TransformAttribute))
        group.setAttribute(SvgNames::TransformAttribute, clipPath.attribute(SvgNames::TransformAttribute));
    const QString rule = clipPath.attribute(SvgNames::ClipRuleProperty, QStringLiteral("nonzero"));
    for (QDomElement child = clipPath.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (ClipSiteTree::isAnimation(SvgNames::localName(child.tagName())))
            continue;
        QDomElement shape = mask.importNode(child, true).toElement();
        stripIds(shape);
        shape.removeAttribute(SvgNames::StyleAttribute);
        shape.setAttribute(SvgNames::FillProperty, QStringLiteral("#000000"));
        shape.setAttribute(SvgNames::FillOpacityProperty, QStringLiteral("1"));
        shape.setAttribute(SvgNames::StrokeProperty, QStringLiteral("none"));
        shape.setAttribute(SvgNames::OpacityProperty, QStringLiteral("1"));
        shape.setAttribute(QStringLiteral("fill-rule"), child.attribute(SvgNames::ClipRuleProperty, rule));
        group.appendChild(shape);
    }
    site.appendChild(group);
}


// A layer's copy of the frame keeps every definition, clip paths among them,
// though nothing the renderer draws of the layer reads a clip path. Clip
// paths in definitions that nothing refers to but clip-path properties (no
// id inside them, no style sheet, their own id named only by clip-path
// attributes of \a frame) are left out of the layer's text: the renderer draws
// it alike, and a layer under a clip whose geometry changes keeps one text.
QByteArray layerText(QDomDocument &layer, const QByteArray &frame)
{
    QVector<QDomElement> unused;
    const QVector<QDomElement> elements = TreeWalker::elements(layer.documentElement());
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement &element = elements.at(i);
        if (SvgNames::localName(element.tagName()) != SvgNames::ClipPathTag)
            continue;
        bool inDefinitions = false;
        for (QDomElement up = element.parentNode().toElement(); !up.isNull() && !inDefinitions;
             up = up.parentNode().toElement())
            inDefinitions = SvgNames::localName(up.tagName()) == SvgNames::DefsTag;
        bool named = false;
        const QVector<QDomElement> inside = TreeWalker::elements(element);
        for (int k = 1; k < inside.size() && !named; ++k)
            named = inside.at(k).hasAttribute(SvgNames::IdAttribute)
                || SvgNames::localName(inside.at(k).tagName()) == SvgNames::StyleTag;
        const QByteArray id = element.attribute(SvgNames::IdAttribute).toUtf8();
        const bool clipsOnly = id.isEmpty()
            || frame.count(QByteArray("#") + id) == frame.count(QByteArray("clip-path=\"url(#") + id + QByteArray(")\""));
        if (inDefinitions && !named && clipsOnly)
            unused.append(element);
        i += inside.size() - 1;
    }
    for (QDomElement &element : unused)
        element.parentNode().removeChild(element);
    return textOf(layer);
}

// One step of drawing a frame whose every clip is geometry.
struct Step
{
    enum class Kind { Text, Clip, Restore };
    Kind kind = Kind::Text;
    QByteArray text; //!< Text: drawn by the renderer
    QVector<QPainterPath> regions; //!< Clip: intersected, in the root's user space
};

// How the renderer maps the root's view box onto the frame's bounds: scaled
// to fill them on both axes. False without a usable view box.
bool rootMapping(const QDomElement &root, const QRectF &bounds, QTransform *mapping)
{
    const QString text = root.attribute(SvgNames::ViewBoxAttribute);
    const QChar *s = text.constData();
    const QVector<double> box = RendererReading::readNumberList(s);
    if (box.size() != 4 || !(box.at(2) > 0) || !(box.at(3) > 0) || root.hasAttribute(SvgNames::TransformAttribute))
        return false;
    const double sx = bounds.width() / box.at(2);
    const double sy = bounds.height() / box.at(3);
    *mapping = QTransform(sx, 0, 0, sy, bounds.x() - box.at(0) * sx, bounds.y() - box.at(1) * sy);
    return true;
}

class Compositor
{
public:
    Compositor(const QByteArray &frame, QPainter *painter, const QRectF &bounds,
               const ClipCompositor::DrawText &drawText)
        : m_drawText(drawText)
        , m_frame(frame)
        , m_bounds(bounds)
    {
        // Layers are drawn in device pixels over the frame's bounds (a
        // picture records them in its own coordinates, without a device size).
        m_deviceRect = painter->deviceTransform().mapRect(bounds).toAlignedRect();
        if (painter->device()->devType() != QInternal::Picture)
            m_deviceRect &= QRect(0, 0, painter->device()->width(), painter->device()->height());
        m_transform = painter->deviceTransform() * QTransform::fromTranslate(-m_deviceRect.x(), -m_deviceRect.y());
    }

    //! Whether layers of the frame's size can be drawn.
    bool canCompose() const
    {
        return !m_deviceRect.isEmpty()
            && qint64(m_deviceRect.width()) * m_deviceRect.height() <= ClipCompositor::MaxLayerPixels;
    }

    /*!
        The steps that draw \a dom with its clips set on the painter as
        geometry; false when a clip is not geometry (the frame is then
        masked). Clips whose regions hold the whole frame are left out, and
        their sites are not split off.
    */
    bool plan(const QDomDocument &dom, const QTransform &rootToDevice, QVector<Step> &steps, int depth = 0,
              const ClipSiteTree *built = nullptr) const
    {
        std::optional<ClipSiteTree> own;
        if (!built)
            built = &own.emplace(dom);
        const ClipSiteTree &tree = *built;
        if (tree.animatesByReference || depth > MaxDepth)
            return false;
        QVector<int> sites;
        QVector<QVector<QPainterPath>> siteRegions;
        for (int i = 1; i < tree.elements.size(); ++i) {
            if (!tree.drawn.at(i) || !tree.site.at(i))
                continue;
            if (tree.effect.at(i))
                return false; // masks and group opacity are drawn into layer images
            QVector<QPainterPath> regions;
            if (!regionsOf(tree, i, &regions))
                return false;
            if (holdsFrame(regions, rootToDevice))
                continue;
            // An empty region shows nothing of the site: it stays a site
            // without regions, and its layer is not drawn.
            if (std::any_of(regions.cbegin(), regions.cend(), [](const QPainterPath &r) { return r.isEmpty(); }))
                regions.clear();
            sites.append(i);
            siteRegions.append(regions);
            i = tree.last.at(i);
        }
        if (sites.isEmpty()) {
            // The layer is drawn as text only: its document is read no more.
            QDomDocument layer = dom;
            steps.append({Step::Kind::Text, layerText(layer, m_frame), {}});
            return true;
        }
        int next = 1;
        for (int s = 0; s < sites.size(); ++s) {
            const int site = sites.at(s);
            if (drawsAnything(tree, next, site - 1)) {
                QDomDocument layer = keepRange(dom, tree, next, site - 1);
                steps.append({Step::Kind::Text, layerText(layer, m_frame), {}});
            }
            next = tree.last.at(site) + 1;
            if (siteRegions.at(s).isEmpty())
                continue;
            QDomElement content;
            const QDomDocument layerDom = keepRange(dom, tree, site, tree.last.at(site), &content);
            content.removeAttribute(content.hasAttribute(ClipCompositor::ViewportAttribute)
                                        ? ClipCompositor::ViewportAttribute
                                        : SvgNames::ClipPathProperty);
            steps.append({Step::Kind::Clip, QByteArray(), siteRegions.at(s)});
            if (!plan(layerDom, rootToDevice, steps, depth + 1))
                return false;
            steps.append({Step::Kind::Restore, QByteArray(), {}});
        }
        if (drawsAnything(tree, next, tree.elements.size() - 1)) {
            QDomDocument layer = keepRange(dom, tree, next, tree.elements.size() - 1);
            steps.append({Step::Kind::Text, layerText(layer, m_frame), {}});
        }
        return true;
    }

    //! Draws planned steps, their regions mapped by \a rootMapping into the painter's coordinates.
    void run(const QVector<Step> &steps, const QTransform &rootMapping, QPainter *painter) const
    {
        for (const Step &step : steps) {
            switch (step.kind) {
            case Step::Kind::Text:
                drawLayerText(step.text, painter);
                break;
            case Step::Kind::Clip:
            {
                painter->save();
                // The clip's edges are anti-aliased; the layer is drawn with the painter's own hints.
                const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
                painter->setRenderHint(QPainter::Antialiasing);
                for (const QPainterPath &region : step.regions) {
                    QPainterPath clip = rootMapping.map(region);
                    // The raster engine takes a path that is a rectangle for a
                    // clip of whole pixels; a second subpath (empty) keeps a
                    // rectangle with edges between pixels anti-aliased.
                    // A box beyond the int range is not one of whole pixels:
                    // Qt 6's toAlignedRect saturates there, and the width of
                    // the saturated QRect overflows.
                    const QRectF box = painter->deviceTransform().mapRect(clip.boundingRect());
                    if (!fitsPixelRange(box) || QRectF(box.toAlignedRect()) != box)
                        clip.moveTo(clip.currentPosition());
                    painter->setClipPath(clip, Qt::IntersectClip);
                }
                painter->setRenderHint(QPainter::Antialiasing, antialiased);
                break;
            }
            case Step::Kind::Restore:
                painter->restore();
                break;
            }
        }
    }

    QRect deviceRect() const { return m_deviceRect; }

    //! Draws a layer's text, from the renderer document kept for it when there is one.
    void drawLayerText(const QByteArray &text, QPainter *painter) const
    {
        if (!LayerSessions::draw(text, painter, m_bounds))
            m_drawText(text, painter);
    }
    //! Sets how the root's user space maps onto the painter's coordinates.
    void setRootMapping(const QTransform &mapping)
    {
        m_rootMapping = mapping;
        m_rootKnown = true;
    }

    void draw(const QDomDocument &dom, QPainter *painter, int depth = 0, const ClipSiteTree *built = nullptr)
    {
        std::optional<ClipSiteTree> own;
        if (!built)
            built = &own.emplace(dom);
        const ClipSiteTree &tree = *built;
        QVector<int> sites;
        for (int i = 1; i < tree.elements.size(); ++i) {
            if (tree.drawn.at(i) && tree.site.at(i)) {
                sites.append(i);
                i = tree.last.at(i);
            }
        }
        if (sites.isEmpty() || depth > MaxDepth || sites.size() > ClipCompositor::MaxSites) {
            drawLayerText(textOf(dom), painter);
            return;
        }
        int next = 1;
        for (const int site : qAsConst(sites)) {
            if (drawsAnything(tree, next, site - 1))
                drawLayerText(textOf(keepRange(dom, tree, next, site - 1)), painter);
            drawSite(dom, tree, site, painter, depth);
            next = tree.last.at(site) + 1;
        }
        if (drawsAnything(tree, next, tree.elements.size() - 1))
            drawLayerText(textOf(keepRange(dom, tree, next, tree.elements.size() - 1)), painter);
    }

private:
    static constexpr int MaxDepth = 32;

    /*!
        The regions of a site as geometry in the root's user space: its
        viewport or clip path under its own and its ancestors' transforms,
        none of them animated.
    */
    static bool regionsOf(const ClipSiteTree &tree, int site, QVector<QPainterPath> *regions)
    {
        const QDomElement element = tree.elements.at(site);
        if (element.hasAttribute(ClipCompositor::ViewportAttribute)) {
            const QString text = element.attribute(ClipCompositor::ViewportAttribute);
            const QChar *s = text.constData();
            const QVector<double> box = RendererReading::readNumberList(s);
            if (box.size() != 4)
                return false;
            QPainterPath viewport;
            viewport.addRect(box.at(0), box.at(1), box.at(2), box.at(3));
            *regions = {viewport};
        } else {
            const auto byId = [&tree](const QString &id) {
                const int index = tree.byId.value(id, -1);
                return index < 0 ? QDomElement() : tree.elements.at(index);
            };
            if (!ClipGeometry::clipRegions(tree.clipPath(element), byId, regions, element))
                return false;
        }
        QTransform toRoot;
        for (int e = site; e > 0; e = tree.parent.at(e)) {
            const QDomElement ancestor = tree.elements.at(e);
            const QString local = SvgNames::localName(ancestor.tagName());
            if (ClipGeometry::isAnimated(ancestor) || ClipGeometry::hasStyledTransform(ancestor)
                || (e != site && local != QLatin1String("g") && local != QLatin1String("a")
                    && local != QLatin1String("switch")))
                return false;
            toRoot = toRoot * ClipGeometry::transformOf(ancestor);
        }
        for (QPainterPath &region : *regions)
            region = toRoot.map(region);
        return true;
    }

    // Whether every region holds the whole frame: such a clip cuts nothing.
    bool holdsFrame(const QVector<QPainterPath> &regions, const QTransform &rootToDevice) const
    {
        for (const QPainterPath &region : regions) {
            if (!rootToDevice.map(region).contains(QRectF(m_deviceRect)))
                return false;
        }
        return true;
    }

    QImage layerImage() const
    {
        QImage image(m_deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }

    void drawSite(const QDomDocument &dom, const ClipSiteTree &tree, int site, QPainter *painter, int depth)
    {
        if (!tree.elements.at(site).hasAttribute(ClipCompositor::ViewportAttribute)
            && tree.clipPath(tree.elements.at(site)).isNull()) {
            drawEffects(dom, tree, site, painter, depth);
            return;
        }
        const QDomElement clipPath = tree.site.at(site) && !tree.elements.at(site).hasAttribute(
                                                                 ClipCompositor::ViewportAttribute)
            ? tree.clipPath(tree.elements.at(site))
            : QDomElement();

        // The site's content, its own clip left out (nested sites compose).
        QDomElement content;
        QDomDocument layerDom = keepRange(dom, tree, site, tree.last.at(site), &content);
        content.removeAttribute(clipPath.isNull() ? ClipCompositor::ViewportAttribute : SvgNames::ClipPathProperty);
        QImage layer = layerImage();
        {
            QPainter layerPainter(&layer);
            layerPainter.setRenderHints(painter->renderHints());
            layerPainter.setTransform(m_transform);
            draw(layerDom, &layerPainter, depth + 1);
        }

        // The clip path's own clip path (and so on) cuts the region further.
        QVector<QDomElement> chain = {clipPath};
        for (QDomElement link = clipPath; !link.isNull() && chain.size() < ClipGeometry::MaxChain;) {
            link = tree.clipPath(link);
            if (link.isNull() || link.attribute(SvgNames::ClipPathUnitsAttribute) == QLatin1String("objectBoundingBox"))
                break;
            chain.append(link);
        }
        if (clipPath.isNull())
            chain = {QDomElement()};
        else if (clipPath.attribute(SvgNames::ClipPathUnitsAttribute) == QLatin1String("objectBoundingBox"))
            chain.clear(); // bounding-box units are composed as geometry only: here the layer is drawn uncut
        for (const QDomElement &clip : qAsConst(chain))
            applyMask(dom, tree, site, clip, painter->renderHints(), &layer);
        painter->save();
        painter->resetTransform();
        painter->drawImage(m_deviceRect.topLeft(), layer);
        painter->restore();
    }

    // Masks \a layer by the region of \a clipPath (or the site's viewport).
    void applyMask(const QDomDocument &dom, const ClipSiteTree &tree, int site, const QDomElement &clipPath,
                   QPainter::RenderHints hints, QImage *layer) const
    {
        // The region under the same transforms: only the site's ancestors and
        // the site itself, with their transforms and animations.
        QDomElement region;
        QDomDocument maskDom = keepRange(dom, tree, site, site, &region);
        for (QDomElement e = region; !e.isNull(); e = e.parentNode().toElement()) {
            e.removeAttribute(SvgNames::OpacityProperty);
            e.removeAttribute(SvgNames::StyleAttribute);
        }
        // The site becomes a group that keeps only its transform (and its
        // animations), so that the geometry can be its child.
        const QString viewport = region.attribute(ClipCompositor::ViewportAttribute);
        const QDomNamedNodeMap attributes = region.attributes();
        QStringList names;
        for (int i = 0; i < attributes.size(); ++i)
            names.append(attributes.item(i).nodeName());
        for (const QString &name : qAsConst(names)) {
            if (name != QLatin1String("transform"))
                region.removeAttribute(name);
        }
        region.setTagName(SvgNames::GroupTag);
        appendClipGeometry(maskDom, region, clipPath, viewport);
        QImage mask = layerImage();
        {
            QPainter maskPainter(&mask);
            maskPainter.setRenderHints(hints);
            maskPainter.setTransform(m_transform);
            drawLayerText(textOf(maskDom), &maskPainter);
        }
        QPainter layerPainter(layer);
        layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        layerPainter.drawImage(0, 0, mask);
    }

    /*!
        \a dom drawn into a layer image, cut to \a clip (layer pixels) when it
        is not empty, through LayerCache where it has no sites of its own.
    */
    QImage drawnLayer(const QDomDocument &dom, const ClipSiteTree *built, QPainter::RenderHints hints, int depth,
                      const QPainterPath &clip = QPainterPath())
    {
        std::optional<ClipSiteTree> own;
        if (!built)
            built = &own.emplace(dom);
        bool sites = false;
        for (int i = 1; i < built->elements.size() && !sites; ++i)
            sites = built->drawn.at(i) && built->site.at(i);
        // A layer without sites of its own may be kept for the next frames.
        LayerCache::Key key;
        bool keep = !sites;
        if (keep) {
            key = {textOf(dom), m_bounds, m_transform, m_deviceRect.size(), hints, clip};
            keep = LayerCache::mayKeep(key.size, key.text);
        }
        if (keep) {
            const QImage found = LayerCache::find(key);
            if (!found.isNull())
                return found;
        }
        QImage image = layerImage();
        {
            QPainter layerPainter(&image);
            layerPainter.setRenderHints(hints);
            if (!clip.isEmpty())
                layerPainter.setClipPath(clip);
            layerPainter.setTransform(m_transform);
            if (keep)
                drawLayerText(key.text, &layerPainter);
            else
                draw(dom, &layerPainter, depth + 1, built);
        }
        if (keep)
            LayerCache::keep(std::move(key), image);
        return image;
    }

    // Draws an effect site: its layer, cut by its mask, at its opacity.
    void drawEffects(const QDomDocument &dom, const ClipSiteTree &tree, int site, QPainter *painter, int depth)
    {
        const QDomElement element = tree.elements.at(site);
        QDomElement content;
        QDomDocument layerDom = keepRange(dom, tree, site, tree.last.at(site), &content);
        MaskCompositor::detach(content);
        MaskCompositor::dropUnusedMasks(layerDom);
        const double opacity = MaskCompositor::opacityOf(element);
        QImage layer = drawnLayer(layerDom, nullptr, painter->renderHints(), depth);
        const QDomElement mask = MaskCompositor::maskOf(tree, site);
        const QString maskId = mask.attribute(SvgNames::IdAttribute);
        // A mask drawn while its own content is drawn closes a cycle: it masks nothing.
        if (!mask.isNull() && !m_activeMasks.contains(maskId) && m_masksLeft > 0) {
            --m_masksLeft;
            // The layer's copy of the frame, drawn now, holds the site and its
            // ancestors: the mask's content takes the place of the site's.
            MaskCompositor::MaskLayer maskLayer = MaskCompositor::maskLayer(layerDom, content, tree, site, mask);
            if (maskLayer.empty)
                return;
            QImage maskImage;
            std::optional<ClipSiteTree> maskTree;
            if (expandUses(maskLayer.dom, &maskTree)) {
                const QPainterPath clip = m_rootKnown
                    ? MaskCompositor::regionClip(maskLayer, m_rootMapping * m_transform, layer.size())
                    : QPainterPath();
                m_activeMasks.append(maskId);
                maskImage = drawnLayer(maskLayer.dom, &*maskTree, painter->renderHints(), depth, clip);
                m_activeMasks.removeLast();
            } else {
                maskImage = layerImage();
            }
            MaskCompositor::applyCoverage(maskImage, maskLayer.luminance, &layer);
        }
        painter->save();
        painter->resetTransform();
        painter->setOpacity(painter->opacity() * opacity);
        painter->drawImage(m_deviceRect.topLeft(), layer);
        painter->restore();
    }

    const ClipCompositor::DrawText &m_drawText;
    const QByteArray &m_frame; //!< the whole frame's text
    QRectF m_bounds;
    QRect m_deviceRect;
    QTransform m_transform;
    QTransform m_rootMapping;
    bool m_rootKnown = false;
    QStringList m_activeMasks; //!< masks whose content is being drawn, outermost first
    int m_masksLeft = MaskCompositor::MaxMasks;
};

int siteCount(const ClipSiteTree &tree)
{
    int count = 0;
    for (int i = 0; i < tree.elements.size(); ++i)
        count += tree.drawn.at(i) && tree.site.at(i);
    return count;
}

} // namespace

bool ClipCompositor::mayClip(const QByteArray &frame)
{
    return frame.contains(ViewportAttribute.toLatin1()) || frame.contains("clip-path") || MaskCompositor::mayMask(frame);
}

void ClipCompositor::draw(const QByteArray &frame, QPainter *painter, const QRectF &bounds, const DrawText &drawText)
{
    Compositor compositor(frame, painter, bounds, drawText);
    if (!compositor.canCompose()) {
        drawText(frame, painter);
        return;
    }
    // Frames drawn again (a still frame, one the renderer animates itself)
    // reuse their steps while they go to the same place on the device.
    struct Planned
    {
        QByteArray frame;
        QRectF bounds;
        QTransform device;
        QRect deviceRect;
        QTransform rootMapping;
        QVector<Step> steps;
    };
    static thread_local std::deque<Planned> planned;
    const QTransform device = painter->deviceTransform();
    for (auto it = planned.begin(); it != planned.end(); ++it) {
        if (it->frame == frame && it->bounds == bounds && it->device == device
            && it->deviceRect == compositor.deviceRect()) {
            compositor.run(it->steps, it->rootMapping, painter);
            return;
        }
    }

    QDomDocument dom;
    std::optional<ClipSiteTree> tree;
    if (!QtCompat::setContent(dom, frame, false) || !expandUses(dom, &tree)) {
        drawText(frame, painter);
        return;
    }
    const int sites = siteCount(*tree);
    if (sites == 0 || sites > MaxSites) {
        drawText(frame, painter);
        return;
    }
    Planned entry{frame, bounds, device, compositor.deviceRect(), QTransform(), {}};
    const bool mapped = rootMapping(dom.documentElement(), bounds, &entry.rootMapping);
    if (mapped)
        compositor.setRootMapping(entry.rootMapping);
    // Masks and group opacity are drawn into images: no steps to plan.
    bool effects = false;
    for (int i = 0; i < tree->elements.size(); ++i)
        effects = effects || (tree->drawn.at(i) && tree->effect.at(i));
    if (mapped && !effects && compositor.plan(dom, entry.rootMapping * device, entry.steps, 0, &*tree)) {
        compositor.run(entry.steps, entry.rootMapping, painter);
        qint64 size = entry.frame.size();
        for (const Step &step : qAsConst(entry.steps))
            size += step.text.size();
        if (size <= PlanCacheBytes) {
            planned.push_front(std::move(entry));
            if (planned.size() > PlanCacheSize)
                planned.pop_back();
        }
        return;
    }
    compositor.draw(dom, painter, 0, &*tree);
}
