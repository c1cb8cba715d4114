// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CONDITIONALTIMING_H
#define TINYSVG_CONDITIONALTIMING_H

class SvgDocument;

/*!
    Resolves begins that refer to other animations (id.begin, id.end with an
    optional offset) into absolute times, and finds the conclusion.
*/
class ConditionalTiming
{
public:
    //! Rewrites every syncbase begin of animate, animateColor and animateTransform as "<n>ms".
    static void fixConditionalTiming(SvgDocument &document);
    //! Sets the document's conclusionDuration from the animation with id "CONCLUSION".
    static void findConclusion(SvgDocument &document);
};

#endif // TINYSVG_CONDITIONALTIMING_H
