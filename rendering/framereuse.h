// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMEREUSE_H
#define TINYSVG_FRAMEREUSE_H

#include "document/framecomposer.h"
#include "document/rendererreading.h"

#include <QByteArray>
#include <QDomElement>
#include <QVector>

class QDomDocument;
class SvgDocument;

/*!
    What FrameRenderer may keep from one frame to the next, read from a
    document, its DOM lowered once and the frames written from it.

    \code
        document changed      -> animatesLoweredAttribute? lower every frame : lower once
        values written        -> valuesReadByTheAnalysis: Nothing / Transforms -> one
                                 sanitiser verdict holds (transforms checked again)
        same text, new time   -> rendererIntervals: the renderer document is drawn
                                 again where no animation of its own began or ended
    \endcode
*/
class FrameReuse
{
public:
    //! What the sanitiser's analysis reads of values that change from frame to frame.
    enum class ValuesRead { Nothing, Transforms, More };

    //! The interval in which the renderer plays each of its own animations in \a text.
    static QVector<RendererReading::AnimationTiming> rendererIntervals(const QByteArray &text);
    //! What the analysis reads of the values frames write into \a targets; \a transforms
    //! and \a groups receive the transform attributes' places and their target groups.
    static ValuesRead valuesReadByTheAnalysis(const SvgDocument &document, const FrameComposer::Targets &targets,
                                              QVector<QDomElement> &transforms, QVector<int> &groups);
    //! The index of each of \a elements among the elements of \a dom in document order.
    static QVector<int> elementIndices(const QDomDocument &dom, const QVector<QDomElement> &elements);
    //! The live renderer animations (animateTransform, animateColor) in \a frame.
    static int rendererAnimationCount(const QByteArray &frame);
    //! Whether an animation of \a document writes an attribute that lowering reads.
    static bool animatesLoweredAttribute(const SvgDocument &document, const QDomDocument &dom);
    //! The element of each of \a document's adjustable points in \a dom (null where missing).
    static QVector<QDomElement> pointElements(const SvgDocument &document, const QDomDocument &dom);
    //! Whether lowering kept \a before points in \a dom, those of \a places among them.
    static bool keepsPoints(const QDomDocument &dom, const QVector<QDomElement> &places, int before);
    //! What the analysis reads of the point references in \a dom; \a transforms
    //! receives the elements of the transform attributes that hold one.
    static ValuesRead referencesReadByTheAnalysis(const QDomDocument &dom, QVector<QDomElement> &transforms);
};

#endif // TINYSVG_FRAMEREUSE_H
