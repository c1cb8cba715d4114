// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CLIPPLANS_H
#define TINYSVG_CLIPPLANS_H

#include "rendering/clipsitetree.h"

#include <QByteArray>
#include <QDomDocument>
#include <QPainterPath>
#include <QStringList>
#include <QVector>

#include <cstddef>
#include <optional>

//! One step of drawing a frame whose every clip is geometry (ClipCompositor).
struct ClipStep
{
    enum class Kind { Text, Clip, Restore };
    Kind kind = Kind::Text;
    QByteArray text; //!< Text: drawn by the renderer
    QVector<QPainterPath> regions; //!< Clip: intersected, in the root's user space
};

//! What becomes of a clip site when its frame's steps are planned.
enum class ClipOutcome { Split, HoldsFrame, Empty };

struct ClipCandidate
{
    int index = 0; //!< in the site tree
    ClipOutcome outcome = ClipOutcome::Split;
};

/*!
    The steps of a frame with what they depend on of its clip paths: a frame
    whose text differs only inside its clip paths (ClipSkeleton) has the same
    steps while each site comes out as it did, its regions measured anew.
*/
struct ClipPlanShape
{
    QDomDocument dom; //!< the frame with its uses replaced
    std::optional<ClipSiteTree> tree; //!< of dom
    QVector<ClipCandidate> candidates; //!< the outermost frame's clip sites, in order
    bool nested = false; //!< a layer has clip sites of its own: the shape is not kept
    QStringList clipIds; //!< the id of every clipPath element of dom, in document order
    QVector<ClipStep> steps;
};

/*!
    Plan shapes kept on each thread, found by hash of the frame's text
    without its clip paths' content (ClipSkeleton::rest). At most Size
    shapes and Bytes bytes of their texts; the one used longest ago leaves
    first, and a shape above a quarter of the bytes is not kept.
*/
class ClipPlans
{
public:
    static constexpr std::size_t Size = 32;
    static constexpr qint64 Bytes = qint64(4) << 20;

    //! The shape kept for \a rest, or null; valid until the next keep() or clear().
    static const ClipPlanShape *find(const QByteArray &rest);
    static void keep(const QByteArray &rest, ClipPlanShape shape);
    static void clear();
};

#endif // TINYSVG_CLIPPLANS_H
