#include "document/animationparser.h"

#include "document/svgdocument.h"

void AnimationParser::parseAnimations(SvgDocument &document, int &maxEnd)
{
    Q_UNUSED(document)
    maxEnd = 0;
}
