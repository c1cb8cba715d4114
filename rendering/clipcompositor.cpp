#include "rendering/clipcompositor.h"

#include "rendering/clipsitetree.h"

#include "document/rendererreading.h"
#include "dom/svgnames.h"
#include "platform/qtcompat.h"
#include "rendering/clipgeometry.h"
#include "rendering/clipplans.h"
#include "rendering/clipskeleton.h"
#include "rendering/layercache.h"
#include "rendering/layerdocuments.h"
#include "rendering/layersessions.h"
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
#include <deque>
#include <optional>

const QString ClipCompositor::ViewportAttribute = QStringLiteral("tinysvg-viewport");

namespace {

using namespace LayerDocuments;
using Step = ClipStep;
using Outcome = ClipOutcome;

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
              const ClipSiteTree *built = nullptr, ClipPlanShape *shape = nullptr) const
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
            const Outcome outcome = outcomeOf(regions, rootToDevice);
            if (shape && depth == 0)
                shape->candidates.append({i, outcome});
            else if (shape)
                shape->nested = true;
            if (outcome == Outcome::HoldsFrame)
                continue;
            // An empty region shows nothing of the site: it stays a site
            // without regions, and its layer is not drawn.
            if (outcome == Outcome::Empty)
                regions.clear();
            sites.append(i);
            siteRegions.append(regions);
            i = tree.last.at(i);
        }
        if (sites.isEmpty()) {
            // The layer is drawn as text only: a layer's copy is read no more,
            // the whole frame's is kept with the steps.
            QDomDocument layer = depth == 0 ? dom.cloneNode(true).toDocument() : dom;
            steps.append({Step::Kind::Text, ClipSkeleton::layerText(layer, m_frame), {}});
            return true;
        }
        int next = 1;
        for (int s = 0; s < sites.size(); ++s) {
            const int site = sites.at(s);
            if (drawsAnything(tree, next, site - 1)) {
                QDomDocument layer = keepRange(dom, tree, next, site - 1);
                steps.append({Step::Kind::Text, ClipSkeleton::layerText(layer, m_frame), {}});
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
            if (!plan(layerDom, rootToDevice, steps, depth + 1, nullptr, shape))
                return false;
            steps.append({Step::Kind::Restore, QByteArray(), {}});
        }
        if (drawsAnything(tree, next, tree.elements.size() - 1)) {
            QDomDocument layer = keepRange(dom, tree, next, tree.elements.size() - 1);
            steps.append({Step::Kind::Text, ClipSkeleton::layerText(layer, m_frame), {}});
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
                    if (!ClipGeometry::fitsPixelRange(box) || QRectF(box.toAlignedRect()) != box)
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

    /*!
        The steps of \a shape for a frame whose clip paths are \a clips (by
        id): false unless every site comes out as it did.
    */
    bool replan(const ClipPlanShape &shape, const QHash<QString, QDomElement> &clips, const QTransform &rootToDevice,
                QVector<Step> &steps) const
    {
        QVector<QVector<QPainterPath>> split;
        for (const ClipCandidate &candidate : shape.candidates) {
            QVector<QPainterPath> regions;
            if (!regionsOf(*shape.tree, candidate.index, &regions, &clips))
                return false;
            const Outcome outcome = outcomeOf(regions, rootToDevice);
            if (outcome != candidate.outcome)
                return false;
            if (outcome == Outcome::Split)
                split.append(regions);
        }
        steps = shape.steps;
        int next = 0;
        for (Step &step : steps) {
            if (step.kind != Step::Kind::Clip)
                continue;
            if (next == split.size())
                return false;
            step.regions = split.at(next++);
        }
        return next == split.size();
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
    static bool regionsOf(const ClipSiteTree &tree, int site, QVector<QPainterPath> *regions,
                          const QHash<QString, QDomElement> *clips = nullptr)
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
            // Clip paths given apart from the tree take the place of its own.
            const auto byId = [&tree, clips](const QString &id) {
                if (clips) {
                    const auto given = clips->constFind(id);
                    if (given != clips->cend())
                        return given.value();
                }
                const int index = tree.byId.value(id, -1);
                return index < 0 ? QDomElement() : tree.elements.at(index);
            };
            QDomElement clipPath = tree.clipPath(element);
            if (clips && !clipPath.isNull())
                clipPath = clips->value(clipPath.attribute(SvgNames::IdAttribute), clipPath);
            if (!ClipGeometry::clipRegions(clipPath, byId, regions, element))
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

    Outcome outcomeOf(const QVector<QPainterPath> &regions, const QTransform &rootToDevice) const
    {
        if (holdsFrame(regions, rootToDevice))
            return Outcome::HoldsFrame;
        if (std::any_of(regions.cbegin(), regions.cend(), [](const QPainterPath &r) { return r.isEmpty(); }))
            return Outcome::Empty;
        return Outcome::Split;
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
        ClipGeometry::appendCoverage(maskDom, region, clipPath, viewport);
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
            // The frame found last goes first.
            std::rotate(planned.begin(), it, it + 1);
            compositor.run(planned.front().steps, planned.front().rootMapping, painter);
            return;
        }
    }
    const auto remember = [](Planned entry) {
        qint64 size = entry.frame.size();
        for (const Step &step : qAsConst(entry.steps))
            size += step.text.size();
        if (size > PlanCacheBytes)
            return;
        planned.push_front(std::move(entry));
        if (planned.size() > PlanCacheSize)
            planned.pop_back();
    };

    // A frame whose clip paths alone differ from a frame planned before
    // takes that frame's steps, with its regions measured anew.
    const ClipSkeleton skeleton = frame.contains("<clipPath") ? ClipSkeleton::of(frame) : ClipSkeleton();
    if (const ClipPlanShape *shape = skeleton.valid ? ClipPlans::find(skeleton.rest) : nullptr) {
        QVector<QDomDocument> documents;
        QHash<QString, QDomElement> clips;
        QStringList ids;
        Planned entry{frame, bounds, device, compositor.deviceRect(), QTransform(), {}};
        if (skeleton.readClipPaths(&documents, &clips, &ids) && ids == shape->clipIds
            && ClipGeometry::rootMapping(shape->dom.documentElement(), bounds, &entry.rootMapping)
            && compositor.replan(*shape, clips, entry.rootMapping * device, entry.steps)) {
            compositor.run(entry.steps, entry.rootMapping, painter);
            remember(std::move(entry));
            return;
        }
    }

    QDomDocument dom;
    std::optional<ClipSiteTree> tree;
    if (!QtCompat::setContent(dom, frame, false) || !expandUses(dom, &tree)) {
        drawText(frame, painter);
        return;
    }
    const int sites = tree->drawnSiteCount();
    if (sites == 0 || sites > MaxSites) {
        drawText(frame, painter);
        return;
    }
    Planned entry{frame, bounds, device, compositor.deviceRect(), QTransform(), {}};
    const bool mapped = ClipGeometry::rootMapping(dom.documentElement(), bounds, &entry.rootMapping);
    if (mapped)
        compositor.setRootMapping(entry.rootMapping);
    // Masks and group opacity are drawn into images: no steps to plan.
    const bool effects = tree->drawsEffects();
    ClipPlanShape shape;
    if (mapped && !effects
        && compositor.plan(dom, entry.rootMapping * device, entry.steps, 0, &*tree, skeleton.valid ? &shape : nullptr)) {
        compositor.run(entry.steps, entry.rootMapping, painter);
        // The shape is kept where the layers' texts leave the clip paths out.
        const bool clipsLeftOut = std::none_of(entry.steps.cbegin(), entry.steps.cend(), [](const Step &step) {
            return step.text.contains("<clipPath");
        });
        if (skeleton.valid && !shape.nested && clipsLeftOut) {
            shape.clipIds = tree->clipPathIds();
            shape.dom = dom;
            shape.tree = std::move(tree);
            shape.steps = entry.steps;
            ClipPlans::keep(skeleton.rest, std::move(shape));
        }
        remember(std::move(entry));
        return;
    }
    compositor.draw(dom, painter, 0, &*tree);
}
