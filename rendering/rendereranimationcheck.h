// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_RENDERERANIMATIONCHECK_H
#define TINYSVG_RENDERERANIMATIONCHECK_H

#include "rendering/frameanalysis.h"

/*!
    The faults of the animations that Qt's renderer plays itself
    (animateTransform, animateColor), as FrameAnalysis reads a frame: values
    it cannot take and cycle counts its arithmetic overflows.
    \code
        <animateTransform type="scale" values="1 1 1"/>        values: too many per keyframe
        <animateColor begin="0s" dur="1ms" repeatCount="indefinite"/>
            at time t: t / 1 ms cycles; from 2^30 ms on the count overflows
    \endcode
*/
class RendererAnimationCheck
{
public:
    using Attributes = FrameAnalysis::Attributes;
    using Element = FrameAnalysis::Element;

    //! Marks \a element, an animateTransform with \a attributes drawn at \a time,
    //! with its fault, or bounds the matrix entries it can produce.
    static void inspectAnimateTransform(Element &element, const Attributes &attributes, int time);
    //! Whether the renderer's count of cycles at \a time leaves the int range.
    static bool cyclesOverflow(const Attributes &attributes, int time);
    //! The earliest time at which cyclesOverflow() holds (INT_MAX: never).
    static int firstCycleFault(const Attributes &attributes);
};

#endif // TINYSVG_RENDERERANIMATIONCHECK_H
