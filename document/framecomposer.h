// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMECOMPOSER_H
#define TINYSVG_FRAMECOMPOSER_H

#include <QString>

#include <memory>

class AnimatableAttribute;
class QDomNode;
class SvgDocument;

/*!
    Composes the static frame of one document time.
*/
class FrameComposer
{
public:
    static void composeFrame(SvgDocument &document, int t);
    static bool applyDefsVisibility(SvgDocument &document, const QDomNode &root,
                                    const std::shared_ptr<AnimatableAttribute> &attribute,
                                    const QString &text);
};

#endif // TINYSVG_FRAMECOMPOSER_H
