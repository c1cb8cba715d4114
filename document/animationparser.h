// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ANIMATIONPARSER_H
#define TINYSVG_ANIMATIONPARSER_H

class SvgDocument;

/*!
    Turns every animate element of a document into an animated attribute.
*/
class AnimationParser
{
public:
    //! Appends the parsed attributes to the document; \a maxEnd receives their latest end (ms).
    static void parseAnimations(SvgDocument &document, int &maxEnd);
};

#endif // TINYSVG_ANIMATIONPARSER_H
